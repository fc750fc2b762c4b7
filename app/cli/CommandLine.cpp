/*
 * Runs the program's list, compare, info and rows commands and its help and version requests, and
 * turns their outcome into an exit status. Control goes from RunCommandLine through RunCommand to
 * a Run function found in the Commands table, which parses its arguments against an option table
 * and writes through the streams in TCommandLineIO. Failures travel upwards as exceptions and
 * become a message and a status in RunCommandLine; info also catches them for each file so that
 * the rest are still described. Engine messages are ANSI and are converted to UTF-8 when printed,
 * while EUsage and EReported carry text that is printed unconverted.
 */
#include "app/cli/CommandLine.h"

#include "app/cli/CommandErrors.h"
#include "app/cli/CommandOptions.h"
#include "app/cli/CommandOutput.h"
#include "app/cli/FileInfo.h"
#include "app/cli/ProgressLine.h"
#include "app/reports/EscapedText.h"
#include "app/reports/ReportFormats.h"
#include "app/reports/TableRows.h"
#include "compare/BlockSummary.h"
#include "compare/FileList.h"
#include "platform/CodePage.h"
#include "platform/DescriptorOutput.h"
#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/FileNameText.h"
#include "platform/FileWrite.h"
#include "platform/Signals.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <utility>

namespace parivox {

namespace {

// The command line refuses a folder it cannot read, where the window shows an empty list:
// a missing folder must not pass for one without remarks. The folder is taken as the
// comparison takes it (an empty text is the root folder).
void RequireFolder(const std::string& folder)
{
    std::string reason;
    switch (CheckFolder(IncludeTrailingPathDelimiter(folder), reason)) {
    case TFolderAccess::Readable:
        return;
    case TFolderAccess::Missing:
        throw EFileError(FormatStr("Folder \"%s\" not found", FileNameToAnsi(folder).c_str()));
    case TFolderAccess::Refused:
        break;
    }
    // Only the Refused case gets here. The reason is turned from UTF-8 into ANSI, like the
    // folder's name, because RunCommandLine decodes an engine message from ANSI as a whole when it
    // prints it.
    throw EFileError(FormatStr("Cannot open folder \"%s\". %s", FileNameToAnsi(folder).c_str(),
                               Utf8ToAnsi(reason).c_str()));
}

// An entry holds the long name, the short one or an empty text, whether a value follows, and the
// function that checks the value. RunCompare asks for its options by long name, so a name changed
// here must change there too.
constexpr TOptionSpec CompareOptions[] = {
    {"--no-check", "", false},
    {"--verdict", "", true, &CheckVerdict},
    {"--quiet", "-q", false},
    {"--output", "-o", true, &CheckOutput},
    {"--encoding", "", true, &CheckEncoding},
    {"--format", "", true, &CheckFormat},
    {"--newline", "", true, &CheckNewline},
};
constexpr TOptionSpec ListOptions[] = {{"--verbose", "-v", false}};
constexpr TOptionSpec InfoOptions[] = {{"--json", "", false}};

// A file left out because it could not be read is said on standard error, whatever the
// list or report says: a scheduled check must learn that a department is missing, where a
// file that is no export is left out in silence.
void SayUnreadable(const TExportFileVerdict& verdict, TCommandLineIO& io)
{
    // The reason is ANSI, so it becomes UTF-8 before its control bytes are escaped. The name needs
    // no such step because ShownName does both itself.
    if (verdict.Unreadable)
        io.Err << "parivox: " << ShownName(verdict.Name) << ": left out, "
               << EscapeControlBytes(AnsiToUtf8(verdict.Reason)) << '\n';
}

// Returns 0 when the result ends up without remarks and 1 otherwise. Failures leave as exceptions,
// which RunCommandLine turns into status 2, or 128 plus the signal for an interrupt.
int RunCompare(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"compare", CompareOptions, true});
    // Not const, unlike in RunRows: the report options still need the folder's name, which is
    // filled in once the operands are known to hold one.
    TOutputChoice choice = ChooseOutput(parsed, io);
    if (parsed.Operands.empty())
        throw EUsage("compare needs a FOLDER");
    RequireFolder(parsed.Operands[0]);
    TComparisonInput input;
    input.Folder = parsed.Operands[0];
    choice.Options.Folder = FileNameToUtf8(input.Folder);
    // Names given by the user keep their order and duplicates and skip CheckExportFiles, so an
    // unsuitable one is met only by the comparison. The "+ 1" is valid because an empty operand
    // list was refused above.
    input.FileNames.assign(parsed.Operands.begin() + 1, parsed.Operands.end());
    if (input.FileNames.empty()) {
        for (TExportFileVerdict& verdict : CheckExportFiles(input.Folder)) {
            // Must come before the move below, since it prints the verdict's name.
            SayUnreadable(verdict, io);
            if (verdict.Usable)
                input.FileNames.push_back(std::move(verdict.Name));
        }
        // An empty report would pass for a clean one: a scheduled check must learn that the
        // exports stopped arriving.
        if (input.FileNames.empty())
            throw EReported(FormatStr("no export files in \"%s\"\n"
                                      "parivox: \"parivox list --verbose FOLDER\" tells why each "
                                      "*.dbf file is left out",
                                      ShownName(input.Folder).c_str()));
    }
    input.CheckBarCodes = !parsed.Has("--no-check");

    // SIGINT, SIGTERM and SIGHUP cancel the run, which removes what it started; the signal
    // then ends the program as it would have, before the result's million strings are freed.
    TComparisonResult result;
    // Declared after the result, so it is destroyed before it when the function is left. Swapping
    // the two would free the result's strings first and delay the signal's effect.
    const TInterruptScope interrupts;
    // The progress line needs both a terminal on standard error and no --quiet, so a log that
    // standard error is redirected to gets none.
    TCommandLineProgress sink(io.Err, !parsed.Has("--quiet") && io.ErrIsTerminal, io.ErrColumns,
                              io.ErrTakesEscapes);
    const TClock clock = io.Clock ? io.Clock : TClock(&Now);
    try {
        result = CompareExports(input, clock, sink);
    } catch (const EInterrupted&) {
        // Caught ahead of the general handler so that a cancelled run keeps its own exception
        // type; wrapped as EReported it would end with status 2 instead of the signal's.
        throw;
    } catch (const std::exception& e) {
        CheckInterrupt(); // a read cut short by the signal says nothing of the file
        // Without a failed file there is nothing to put before the message, so the exception goes
        // on unchanged and RunCommandLine converts its text. With one, the text is converted here,
        // because EReported must already hold UTF-8.
        if (sink.FailedFile().empty())
            throw;
        throw EReported(ShownName(sink.FailedFile()) + ": " + AnsiToUtf8(e.what()));
    }
    // Filtering comes before both the report and the exit status. If it leaves no remarks, the
    // command returns 0 even though the comparison had found some.
    if (const auto verdict = parsed.Value("--verdict"))
        KeepVerdict(result, VerdictOf(*verdict));

    // Created only after the comparison has succeeded, so a failed or cancelled run never begins
    // writing the report here.
    TCommandOutput output(choice, io);
    choice.Format->StreamReport(result, choice.Options, output);
    // Finished before the status is worked out: an error raised here ends in status 2 and cannot
    // pass for a completed report.
    output.Finish();
    return result.Remarks.empty() ? 0 : 1;
}

// Returns 0 even when no file is usable, where compare fails. An unreadable file is named on
// standard error in both modes, and with --verbose also in the list itself.
int RunList(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"list", ListOptions});
    if (parsed.Operands.size() != 1)
        throw EUsage("list needs exactly one FOLDER");
    RequireFolder(parsed.Operands[0]);

    const bool verbose = parsed.Has("--verbose");
    for (const TExportFileVerdict& verdict : CheckExportFiles(parsed.Operands[0])) {
        SayUnreadable(verdict, io);
        const std::string name = ShownName(verdict.Name);
        if (!verbose) {
            if (verdict.Usable)
                io.Out << name << '\n';
        } else if (verdict.Usable) {
            io.Out << name << ": listed\n";
        } else if (!verdict.MissingField.empty()) {
            // A missing field takes precedence over the general reason. A file lacking KOD gives a
            // line such as "a.dbf: left out, no field KOD".
            io.Out << name << ": left out, no field " << EscapeControlBytes(verdict.MissingField)
                   << '\n';
        } else {
            io.Out << name << ": left out, " << EscapeControlBytes(AnsiToUtf8(verdict.Reason))
                   << '\n';
        }
    }
    FinishOutput(io.Out);
    return 0;
}

// Each file is tried on its own, so a bad one does not keep the later ones from being described;
// one failure is enough for status 2 at the end.
int RunInfo(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"info", InfoOptions});
    if (parsed.Operands.empty())
        throw EUsage("info needs a FILE");

    const bool json = parsed.Has("--json");
    bool failed = false;
    for (const std::string& file : parsed.Operands) {
        try {
            TFileInfo info = DescribeFile(file);
            if (json) {
                WriteInfoJson(io.Out, info);
            } else {
                // Only the text form replaces the name with its printable one; for JSON the record
                // is passed on as DescribeFile filled it.
                info.File = ShownName(file);
                WriteInfoText(io.Out, info);
            }
        } catch (const std::exception& e) {
            failed = true;
            // In JSON mode the error goes to standard output in the file's place, so a reader
            // finds an object for it there. In text mode it goes to standard error, apart from the
            // descriptions.
            if (json)
                WriteInfoErrorJson(io.Out, file, e.what());
            else
                io.Err << "parivox: " << ShownName(file) << ": " << AnsiToUtf8(e.what()) << '\n';
        }
    }
    FinishOutput(io.Out);
    return failed ? 2 : 0;
}

// The filter has no check function here: a bad expression shows up as EFilterError inside RunRows,
// which reports it as a usage error.
constexpr TOptionSpec RowsOptions[] = {
    {"--filter", "", true},
    {"--deleted", "", false},
    {"--output", "-o", true, &CheckOutput},
    {"--encoding", "", true, &CheckEncoding},
    {"--format", "", true, &CheckFormat},
    {"--newline", "", true, &CheckNewline},
};

// The try block spans the walk as well as the opening, because rows are still being read while
// WriteRows runs. A table error halfway through is therefore also reported with the file's name.
int RunRows(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"rows", RowsOptions});
    if (parsed.Operands.size() != 1)
        throw EUsage("rows needs exactly one FILE");
    const TOutputChoice choice = ChooseOutput(parsed, io);
    const std::string& file = parsed.Operands[0];
    try {
        // Built before the TCommandOutput, so an error raised here leaves before any output is
        // begun. The filter is converted from UTF-8 to ANSI first.
        TTableRowsWalk rows(file, Utf8ToAnsi(parsed.Value("--filter").value_or("")),
                            parsed.Has("--deleted"));
        // Written as the rows are walked, none held (text and the workbook walk twice).
        TCommandOutput output(choice, io);
        choice.Format->WriteRows(rows, choice.Options, output);
        output.Finish();
    } catch (const EFilterError& e) {
        // Becoming EUsage adds the usage hint to the message, and the text is converted here
        // because RunCommandLine prints usage errors without conversion.
        throw EUsage(AnsiToUtf8(e.Message()));
    } catch (const ETableRowsError& e) {
        throw EReported(ShownName(file) + ": " + AnsiToUtf8(e.what()));
    }
    return 0;
}

struct TCommand {
    std::string_view Name;
    // Receives all arguments with the command's own name still first, and returns the exit status.
    int (*Run)(const std::vector<std::string>& args, TCommandLineIO& io);
};

// Both RunCommand and IsCommandLineCommand search this table, so an entry added here is recognised
// and run. It also stops that word from opening the window on a folder of the same name, unless
// "--" precedes it.
constexpr TCommand Commands[]
    = {{"list", &RunList}, {"compare", &RunCompare}, {"info", &RunInfo}, {"rows", &RunRows}};

} // namespace

namespace {

// The usage's words of each form, from the forms table: "--format" lists every form with what
// it is, "--encoding" the forms that also take the window's code page.
std::string FormsUsage()
{
    // Each option's text is wrapped after 83 columns, its lines under the text's first column.
    const auto option = [](std::string_view name, const std::string& text) {
        constexpr std::size_t Width = 83;
        const std::string indent(23, ' ');
        std::string lines = "      " + std::string(name);
        // Pads the name to the text column, but would also cut a longer one: after the six leading
        // blanks a name has room for 17 characters, and "--encoding ENC" takes 14.
        lines.resize(indent.size(), ' ');
        std::size_t lineStart = 0;
        bool lineEmpty = true;
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = std::min(text.find(' ', at), text.size());
            const std::string_view word(text.data() + at, end - at);
            // The 1 counts the blank before the word. On a line of 78 characters a 4-letter word
            // gives 83 and stays, while a 5-letter one gives 84 and wraps. A line's first word is
            // never wrapped, however long.
            if (!lineEmpty && lines.size() - lineStart + 1 + word.size() > Width) {
                lines += '\n';
                // Taken after the line break and before the indent, so the indent counts towards
                // the width and the break does not.
                lineStart = lines.size();
                lines += indent;
            } else if (!lineEmpty) {
                lines += ' ';
            }
            lines += word;
            lineEmpty = false;
            // Steps over the blank; after the last word this lies past the end of the text, which
            // ends the loop.
            at = end + 1;
        }
        return lines + '\n';
    };
    std::string forms, cp1251;
    const std::span<const TReportFormat> formats = ReportFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const TReportFormat& format = formats[i];
        // Three forms a, b and c read "a, b, or c".
        if (i > 0)
            forms += i + 1 == formats.size() ? ", or " : ", ";
        forms += format.Name;
        if (!format.Usage.empty())
            forms += " (" + std::string(format.Usage) + ")";
        if (format.AllowsCp1251)
            cp1251 += (cp1251.empty() ? "" : " and ") + std::string(format.Name);
    }
    return option("--format FORM", forms)
           + option("--encoding ENC",
                    "utf-8 (default) or cp1251 (the window's bytes; " + cp1251 + ")");
}

} // namespace

// The forms come from their table through FormsUsage, but commands and the other options are
// written out by hand, so a change to the option tables or to Commands needs its lines changed
// here too.
std::string CommandLineUsage()
{
    return std::string(
               "Usage:\n"
               "  parivox                 start the window\n"
               "  parivox [--] FOLDER     start the window on FOLDER (-- when its name begins with -)\n"
               "  parivox list [--verbose] FOLDER\n"
               "      Print the export files of FOLDER the comparison can use, one per line, in the\n"
               "      window's order: *.dbf entries that open and carry the fields ISDEL, CATEGORY,\n"
               "      KOD, NAME, ISMAIN and KEYNUMBER. --verbose prints every *.dbf entry with its\n"
               "      verdict (listed, or why it is left out).\n"
               "  parivox compare [--no-check] [--verdict VERDICT] [--format FORM] [--encoding ENC]\n"
               "                  [--newline NL] [--output FILE] [--quiet] FOLDER [NAME ...]\n"
               "      Compare the named files of FOLDER in the given order (all usable files when\n"
               "      none is named) and write the report.\n"
               "      --no-check       report only barcodes with differing names, not the EAN check\n"
               "      --verdict VERDICT\n"
               "                       keep only the blocks of differing names judged\n"
               "                       different_articles (another quantity, grade or word) or\n"
               "                       same_article (one article written differently), and the\n"
               "                       EAN remarks\n")
           + FormsUsage()
           + "      --newline NL     lf or crlf; text ends lines in LF in UTF-8 and in CR LF in\n"
             "                       cp1251, csv in CR LF\n"
             "      --output FILE    write the report to FILE (replaced only when complete;\n"
             "                       - is standard output)\n"
             "      --quiet          no progress line on standard error\n"
             "      Exit status: 0 no remark, 1 remarks, 2 failure (message on standard error,\n"
             "      also when FOLDER holds no usable export file); SIGINT, SIGTERM or SIGHUP end\n"
             "      the run with the signal, leaving FILE as it was.\n"
             "  parivox rows [--filter EXPR] [--deleted] [--format FORM] [--encoding ENC]\n"
             "               [--newline NL] [--output FILE] FILE\n"
             "      Every row the table reads of the DBF file FILE, each field as the table's\n"
             "      text. --filter keeps the rows where FIELD OP VALUE holds (OP one of >=, <=,\n"
             "      <>, >, <, =; = on text means \"contains\"); --deleted shows rows flagged\n"
             "      deleted too. FORM, ENC, NL and FILE as for compare. Exit status 2 when FILE\n"
             "      cannot be read.\n"
             "  parivox info [--json] FILE ...\n"
             "      What the table reads of each file: version, last update, header record count,\n"
             "      rows loaded, deleted rows, code page, memo flag and the fields (name, type\n"
             "      letter, width, decimals). --json prints one JSON object per file, or the file\n"
             "      and its error. Exit status 2 when any file cannot be opened.\n"
             "  parivox --help          this text (also: parivox help, parivox COMMAND --help)\n"
             "  parivox --version       the program's version\n"
             "A missing or unreadable FOLDER is a failure (status 2) for list and compare.\n";
}

// Ends in its own line break, so RunCommandLine adds none after it.
const char* const UsageHint = "Try 'parivox --help' for more information.\n";

const char* const ProgramVersion = PARIVOX_VERSION;

// Decides from the first argument alone: "list", "-x" and "--version" give true; "-", "--", an
// empty text and an ordinary folder name give false.
bool IsCommandLineCommand(std::string_view firstArgument)
{
    // Any option selects the command line, so that a mistyped one is reported as such
    // instead of being opened as the window's folder; "--" and "-" are the window's.
    const bool option
        = firstArgument.size() > 1 && firstArgument[0] == '-' && firstArgument != "--";
    // "help" is named here because it is neither an option nor an entry of Commands.
    if (option || firstArgument == "help")
        return true;
    for (const TCommand& command : Commands)
        if (firstArgument == command.Name)
            return true;
    return false;
}

namespace {

// The command in `args`; a help asked for is written here, so that its output is checked too.
int RunCommand(const std::vector<std::string>& args, TCommandLineIO& io)
{
    try {
        if (args.empty())
            throw EUsage("no command given");
        const std::string& command = args[0];
        // The commands run inside this try block, so a help request raised while one parses its
        // arguments is answered below just like a plain --help.
        for (const TCommand& known : Commands)
            if (command == known.Name)
                return known.Run(args, io);
        if (command == "--help" || command == "-h" || command == "help")
            throw THelpRequest{};
        if (command == "--version") {
            if (args.size() > 1)
                throw EUsage("--version takes no arguments");
            io.Out << "parivox " << ProgramVersion << '\n';
            FinishOutput(io.Out);
            return 0;
        }
        // Anything left that begins with a dash is called an option, the rest a command. An empty
        // argument falls through to the latter, the test for emptiness guarding the index.
        if (!command.empty() && command[0] == '-')
            throw EUsage(FormatStr("unknown option '%s'", command.c_str()));
        throw EUsage(FormatStr("unknown command '%s'", command.c_str()));
    } catch (const THelpRequest&) {
        // Asked for: on standard output, and a success.
        io.Out << CommandLineUsage();
    }
    // Reached only after the help text, since the other paths return or throw.
    FinishOutput(io.Out);
    return 0;
}

} // namespace

// The handlers go from the specific to the general. EReported is a std::exception whose text is
// already UTF-8, so it must be caught before the last handler, which would decode it a second time
// as ANSI. An interrupt returns 128 plus the signal's number, 130 for SIGINT.
int RunCommandLine(const std::vector<std::string>& args, TCommandLineIO& io)
{
    try {
        return RunCommand(args, io);
    } catch (const EUsage& e) {
        io.Err << "parivox: " << e.Message() << '\n' << UsageHint << std::flush;
        return 2;
    } catch (const EInterrupted& e) {
        // Only where the signal did not end the program when it was delivered again.
        return 128 + e.Signal();
    } catch (const EReported& e) {
        io.Err << "parivox: " << e.what() << '\n' << std::flush;
        return 2;
    } catch (const std::exception& e) {
        // The message the window's error box would show; engine messages are ANSI.
        io.Err << "parivox: " << AnsiToUtf8(e.what()) << '\n' << std::flush;
        return 2;
    }
}

} // namespace parivox

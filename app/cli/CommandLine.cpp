#include "app/cli/CommandLine.h"

#include "app/cli/FileInfo.h"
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

class EUsage : public Exception {
public:
    using Exception::Exception;
};

// --help given anywhere before "--".
struct THelpRequest {};

// A failure whose message (UTF-8) is complete as it stands, after the program's name.
class EReported : public std::exception {
public:
    explicit EReported(std::string utf8) : FText(std::move(utf8)) {}
    const char* what() const noexcept override { return FText.c_str(); }

private:
    std::string FText;
};

// A file or folder name as the command line prints it, in lists and messages alike: UTF-8
// as given, a name that is no UTF-8 read as code page 1251, control bytes escaped.
std::string ShownName(const std::string& name)
{
    return EscapeControlBytes(FileNameToUtf8(name));
}

// Raises when what was written to `out` did not all reach its file: a report cut short must
// not pass for a complete one.
void FinishOutput(std::ostream& out)
{
    out.flush();
    if (out)
        return;
    const auto* descriptor = dynamic_cast<const TDescriptorOutput*>(out.rdbuf());
    const int error = descriptor && descriptor->Error() != 0 ? descriptor->Error() : EIO;
    if (error == EINTR)
        CheckInterrupt();
    throw EReported("cannot write the report: " + SystemErrorText(error));
}

// The progress line: the step and `file` (ANSI, an ANSI byte a character) and the
// percentage, as UTF-8 in fewer than
// `columns` characters (the last column left free, where a terminal would wrap); a step too
// long for them is cut, with "…" at the cut.
std::string ProgressLine(const std::string& step, const std::string& file, int percent, int columns)
{
    const std::string tail = file + FormatStr(" %3d%%", percent);
    const std::size_t room = static_cast<std::size_t>(columns > 1 ? columns - 1 : 1);
    if (step.size() + tail.size() <= room)
        return AnsiToUtf8(step + tail);
    if (tail.size() + 1 >= room)
        return AnsiToUtf8(tail.substr(0, room));
    return AnsiToUtf8(step.substr(0, room - tail.size() - 1)) + "…" + AnsiToUtf8(tail);
}

// The comparison's progress on the command line: a one-line display on a terminal (the step,
// which file of how many, the percentage, cut to the terminal's width and redrawn at most ten
// times a second so that a walk over millions of rows is not slowed by it), a noted
// interruption as the cancel, and the file that failed.
class TCommandLineProgress : public TProgressSink {
public:
    TCommandLineProgress(std::ostream& err, bool shown, int columns, bool escapes)
        : FErr(err), FShown(shown), FColumns(columns > 0 ? columns : 80), FEscapes(escapes)
    {
    }

    void SetStepText(const std::string& ansi) override
    {
        FStep = ansi;
        FStepChanged = true;
        if (!ansi.starts_with(FReadingPrefix))
            FFile.clear(); // the files are read; the report is being made
    }

    void FileOpened(std::size_t number, std::size_t count) override
    {
        // In the step's language.
        FFile = Utf8ToAnsi(FormatStr("  файл %zu из %zu", number, count));
        FFileNumber = number;
        FFileCount = count;
    }

    void SetPercent(double percent) override
    {
        FPercent = FFile.empty() ? percent : RunPercent(FFileNumber, FFileCount, percent);
        if (!FShown || (++FCalls % 1024 != 0 && !FStepChanged))
            return;
        FStepChanged = false;
        const auto now = std::chrono::steady_clock::now();
        if (FDrawn && now - FLastDraw < std::chrono::milliseconds(100))
            return;
        FLastDraw = now;
        FDrawn = true;
        Draw(ProgressLine(FStep, FFile, static_cast<int>(FPercent), FColumns));
    }

    void CheckCancel() override { CheckInterrupt(); }

    void FileFailed(const std::string& fileName) override { FFailedFile = fileName; }

    void Stop() override
    {
        if (FDrawn) {
            Draw({});
            if (!FEscapes)
                FErr << '\r' << std::flush;
        }
        FDrawn = false;
    }

    const std::string& FailedFile() const noexcept { return FFailedFile; }

private:
    // Puts `line` in place of the one shown: erased to its end by an escape sequence, or,
    // where the terminal would print that, overwritten by blanks as far as the last line went.
    void Draw(const std::string& line)
    {
        if (FEscapes) {
            FErr << "\r\x1b[K" << line << std::flush;
            return;
        }
        // Characters, not bytes: the line is UTF-8.
        std::size_t width = 0;
        for (const char c : line)
            width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        FErr << '\r' << line << std::string(FWidth > width ? FWidth - width : 0, ' ') << std::flush;
        FWidth = width;
    }

    std::ostream& FErr;
    const bool FShown;
    const int FColumns;
    const bool FEscapes;
    std::size_t FWidth = 0; // of the line shown, in characters
    std::string FStep;
    std::string FFile; // "  файл N из M" (ANSI) while the files are read
    std::size_t FFileNumber = 0;
    std::size_t FFileCount = 0;
    const std::string FReadingPrefix = ReadingStepText({});
    bool FStepChanged = false;
    double FPercent = 0;
    unsigned FCalls = 0;
    bool FDrawn = false;
    std::chrono::steady_clock::time_point FLastDraw;
    std::string FFailedFile;
};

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
    throw EFileError(FormatStr("Cannot open folder \"%s\". %s", FileNameToAnsi(folder).c_str(),
                               Utf8ToAnsi(reason).c_str()));
}

// An option a command takes: its long and short spelling and whether a value follows it,
// as the next argument or after "=". A value is checked where it is met, so that of two
// faults the first one given is reported.
struct TOptionSpec {
    std::string_view Long;
    std::string_view Short; // empty: none
    bool TakesValue = false;
    void (*Check)(const std::string& value) = nullptr; // raises EUsage for a bad value
};

struct TCommandSpec {
    std::string_view Name;
    std::span<const TOptionSpec> Options;
    bool LoneDashIsOperand = false; // "-" is an operand (compare's folder), not an option
};

// The options met, in the order given, and the operands.
struct TParsedCommand {
    std::vector<std::pair<std::string_view, std::string>> Options; // long name, value
    std::vector<std::string> Operands;

    bool Has(std::string_view name) const
    {
        for (const auto& option : Options)
            if (option.first == name)
                return true;
        return false;
    }
    // The last value given for `name`, if any.
    std::optional<std::string> Value(std::string_view name) const
    {
        std::optional<std::string> value;
        for (const auto& option : Options)
            if (option.first == name)
                value = option.second;
        return value;
    }
};

// "--name VALUE" or "--name=VALUE" at args[i] for `spelling`; true when it matched.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view spelling,
               std::string& value)
{
    const std::string& arg = args[i];
    if (arg == spelling) {
        if (i + 1 >= args.size())
            throw EUsage(FormatStr("option %s needs a value", arg.c_str()));
        value = args[++i];
        return true;
    }
    if (arg.size() > spelling.size() && arg.starts_with(spelling) && arg[spelling.size()] == '=') {
        value = arg.substr(spelling.size() + 1);
        return true;
    }
    return false;
}

// The arguments after the command's name (args[0]). --help and -h are every command's; "--"
// ends the options.
TParsedCommand ParseCommand(const std::vector<std::string>& args, const TCommandSpec& command)
{
    TParsedCommand parsed;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-'
            || (arg == "-" && command.LoneDashIsOperand)) {
            parsed.Operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h")
            throw THelpRequest{};
        const TOptionSpec* matched = nullptr;
        std::string value;
        for (const TOptionSpec& option : command.Options) {
            const bool found
                = option.TakesValue
                      ? TakeValue(args, i, option.Long, value)
                            || (!option.Short.empty() && TakeValue(args, i, option.Short, value))
                      : arg == option.Long || (!option.Short.empty() && arg == option.Short);
            if (found) {
                matched = &option;
                break;
            }
        }
        if (!matched)
            throw EUsage(FormatStr("unknown option '%s' for %s", arg.c_str(),
                                   std::string(command.Name).c_str()));
        if (matched->Check)
            matched->Check(value);
        parsed.Options.emplace_back(matched->Long, std::move(value));
    }
    return parsed;
}

// Whether --encoding names UTF-8 (true) or the window's code page (false).
bool EncodingIsUtf8(const std::string& name)
{
    if (name == "utf-8" || name == "utf8" || name == "UTF-8")
        return true;
    if (name == "cp1251" || name == "windows-1251")
        return false;
    throw EUsage(FormatStr("unknown encoding '%s' (utf-8 or cp1251)", name.c_str()));
}

void CheckOutput(const std::string& value)
{
    if (value.empty())
        throw EUsage("option --output needs a file name");
}

void CheckEncoding(const std::string& value)
{
    EncodingIsUtf8(value);
}

void CheckFormat(const std::string& value)
{
    if (!FindReportFormat(value))
        throw EUsage(
            FormatStr("unknown format '%s' (%s)", value.c_str(), ReportFormatNames().c_str()));
}

TNewline NewlineOf(const std::string& value)
{
    if (value == "lf")
        return TNewline::Lf;
    if (value == "crlf")
        return TNewline::CrLf;
    throw EUsage(FormatStr("unknown newline '%s' (lf or crlf)", value.c_str()));
}

void CheckNewline(const std::string& value)
{
    NewlineOf(value);
}

TNameVerdict VerdictOf(const std::string& value)
{
    for (const TNameVerdict verdict : {TNameVerdict::SameArticle, TNameVerdict::DifferentArticles})
        if (value == VerdictName(verdict))
            return verdict;
    throw EUsage(
        FormatStr("unknown verdict '%s' (different_articles or same_article)", value.c_str()));
}

void CheckVerdict(const std::string& value)
{
    VerdictOf(value);
}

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

// Where and in which form a command writes: --format, --encoding, --newline and --output.
struct TOutputChoice {
    const TReportFormat* Format = nullptr;
    TReportOptions Options;
    std::string Output; // empty: standard output
};

TOutputChoice ChooseOutput(const TParsedCommand& parsed, const TCommandLineIO& io)
{
    TOutputChoice choice;
    choice.Options.Utf8 = EncodingIsUtf8(parsed.Value("--encoding").value_or("utf-8"));
    if (const auto newline = parsed.Value("--newline"))
        choice.Options.Newline = NewlineOf(*newline);
    choice.Format = FindReportFormat(parsed.Value("--format").value_or("text"));
    const std::string name(choice.Format->Name);
    if (!choice.Options.Utf8 && !choice.Format->AllowsCp1251)
        throw EUsage(FormatStr("the %s form is written in UTF-8 only", name.c_str()));
    // "-" is standard output, as for every other tool.
    choice.Output = parsed.Value("--output").value_or("");
    if (choice.Output == "-")
        choice.Output.clear();
    // A mistyped folder is told at once, not after a comparison of minutes.
    if (!choice.Output.empty())
        CheckTargetFolder(choice.Output);
    if (choice.Format->Binary && choice.Output.empty() && io.OutIsTerminal)
        throw EUsage(FormatStr("the %s form is no text for a terminal: give --output FILE or "
                               "send it through a pipe",
                               name.c_str()));
    return choice;
}

// A command's output as it is made: to standard output, or to the file chosen, which is
// replaced only once complete (Finish); left unfinished, the file stays as it was.
class TCommandOutput final : public TByteSink {
public:
    TCommandOutput(const TOutputChoice& choice, TCommandLineIO& io) : FOut(io.Out)
    {
        if (!choice.Output.empty()) {
            FFile.emplace(choice.Output);
            return;
        }
        // A console shows the text the bytes stand for, in whichever encoding they are.
        if (auto* descriptor = dynamic_cast<TDescriptorOutput*>(io.Out.rdbuf()))
            descriptor->SetAnsiText(!choice.Options.Utf8);
    }

    void Write(std::string_view bytes) override
    {
        if (FFile) {
            FFile->Write(bytes);
            return;
        }
        FOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!FOut)
            FinishOutput(FOut); // a closed pipe ends the writing at once
    }

    void Finish()
    {
        if (FFile)
            FFile->Commit();
        else
            FinishOutput(FOut);
    }

private:
    std::ostream& FOut;
    std::optional<TFileReplacement> FFile;
};

// A file left out because it could not be read is said on standard error, whatever the
// list or report says: a scheduled check must learn that a department is missing, where a
// file that is no export is left out in silence.
void SayUnreadable(const TExportFileVerdict& verdict, TCommandLineIO& io)
{
    if (verdict.Unreadable)
        io.Err << "parivox: " << ShownName(verdict.Name) << ": left out, "
               << EscapeControlBytes(AnsiToUtf8(verdict.Reason)) << '\n';
}

int RunCompare(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"compare", CompareOptions, true});
    TOutputChoice choice = ChooseOutput(parsed, io);
    if (parsed.Operands.empty())
        throw EUsage("compare needs a FOLDER");
    RequireFolder(parsed.Operands[0]);
    TComparisonInput input;
    input.Folder = parsed.Operands[0];
    choice.Options.Folder = FileNameToUtf8(input.Folder);
    input.FileNames.assign(parsed.Operands.begin() + 1, parsed.Operands.end());
    if (input.FileNames.empty()) {
        for (TExportFileVerdict& verdict : CheckExportFiles(input.Folder)) {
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
    const TInterruptScope interrupts;
    TCommandLineProgress sink(io.Err, !parsed.Has("--quiet") && io.ErrIsTerminal, io.ErrColumns,
                              io.ErrTakesEscapes);
    const TClock clock = io.Clock ? io.Clock : TClock(&Now);
    try {
        result = CompareExports(input, clock, sink);
    } catch (const EInterrupted&) {
        throw;
    } catch (const std::exception& e) {
        CheckInterrupt(); // a read cut short by the signal says nothing of the file
        if (sink.FailedFile().empty())
            throw;
        throw EReported(ShownName(sink.FailedFile()) + ": " + AnsiToUtf8(e.what()));
    }
    if (const auto verdict = parsed.Value("--verdict"))
        KeepVerdict(result, VerdictOf(*verdict));

    TCommandOutput output(choice, io);
    choice.Format->StreamReport(result, choice.Options, output);
    output.Finish();
    return result.Remarks.empty() ? 0 : 1;
}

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
                info.File = ShownName(file);
                WriteInfoText(io.Out, info);
            }
        } catch (const std::exception& e) {
            failed = true;
            if (json)
                WriteInfoErrorJson(io.Out, file, e.what());
            else
                io.Err << "parivox: " << ShownName(file) << ": " << AnsiToUtf8(e.what()) << '\n';
        }
    }
    FinishOutput(io.Out);
    return failed ? 2 : 0;
}

constexpr TOptionSpec RowsOptions[] = {
    {"--filter", "", true},
    {"--deleted", "", false},
    {"--output", "-o", true, &CheckOutput},
    {"--encoding", "", true, &CheckEncoding},
    {"--format", "", true, &CheckFormat},
    {"--newline", "", true, &CheckNewline},
};

int RunRows(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"rows", RowsOptions});
    if (parsed.Operands.size() != 1)
        throw EUsage("rows needs exactly one FILE");
    const TOutputChoice choice = ChooseOutput(parsed, io);
    const std::string& file = parsed.Operands[0];
    try {
        TTableRowsWalk rows(file, Utf8ToAnsi(parsed.Value("--filter").value_or("")),
                            parsed.Has("--deleted"));
        // Written as the rows are walked, none held (text and the workbook walk twice).
        TCommandOutput output(choice, io);
        choice.Format->WriteRows(rows, choice.Options, output);
        output.Finish();
    } catch (const EFilterError& e) {
        throw EUsage(AnsiToUtf8(e.Message()));
    } catch (const ETableRowsError& e) {
        throw EReported(ShownName(file) + ": " + AnsiToUtf8(e.what()));
    }
    return 0;
}

struct TCommand {
    std::string_view Name;
    int (*Run)(const std::vector<std::string>& args, TCommandLineIO& io);
};

constexpr TCommand Commands[]
    = {{"list", &RunList}, {"compare", &RunCompare}, {"info", &RunInfo}, {"rows", &RunRows}};

} // namespace

const char* const CommandLineUsage
    = "Usage:\n"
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
      "                       EAN remarks\n"
      "      --format FORM    text (default, the window's report), csv (one line per\n"
      "                       reported row, RFC 4180, with a header line), json, or xlsx\n"
      "                       (a workbook for a spreadsheet; not to a terminal)\n"
      "      --encoding ENC   utf-8 (default) or cp1251 (the window's bytes; text and csv)\n"
      "      --newline NL     lf or crlf; text ends lines in LF in UTF-8 and in CR LF in\n"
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

const char* const UsageHint = "Try 'parivox --help' for more information.\n";

const char* const ProgramVersion = PARIVOX_VERSION;

bool IsCommandLineCommand(std::string_view firstArgument)
{
    // Any option selects the command line, so that a mistyped one is reported as such
    // instead of being opened as the window's folder; "--" and "-" are the window's.
    const bool option
        = firstArgument.size() > 1 && firstArgument[0] == '-' && firstArgument != "--";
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
        if (!command.empty() && command[0] == '-')
            throw EUsage(FormatStr("unknown option '%s'", command.c_str()));
        throw EUsage(FormatStr("unknown command '%s'", command.c_str()));
    } catch (const THelpRequest&) {
        // Asked for: on standard output, and a success.
        io.Out << CommandLineUsage;
    }
    FinishOutput(io.Out);
    return 0;
}

} // namespace

double RunPercent(std::size_t number, std::size_t count, double filePercent)
{
    if (count == 0 || number == 0)
        return filePercent;
    return (static_cast<double>(number - 1) * 100.0 + filePercent) / static_cast<double>(count);
}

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

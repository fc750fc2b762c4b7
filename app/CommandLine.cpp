/*
 * Turns an argument list into one of three commands, runs it against the streams in TCommandLineIO
 * and returns the process exit status. RunCommandLine picks the handler by args[0]; the handler
 * passes the whole list to ParseCommand, which checks it against a static option table and yields
 * options and operands. Handlers then do their work and write the results. Faults and help
 * requests travel as exceptions to the handlers at the end of RunCommandLine, which choose the
 * stream and the status. Paths and arguments are handled as UTF-8 while engine messages and report
 * lines are ANSI, so text is converted where the two meet.
 */
#include "app/CommandLine.h"

#include "app/FileInfo.h"
#include "app/ReportWriters.h"
#include "compare/FileList.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileWrite.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <utility>

namespace parivox {

namespace {

// A fault in the arguments themselves. It has its own type so that RunCommandLine can print the
// usage text after the message, which other failures do not get.
class EUsage : public Exception {
public:
    using Exception::Exception;
};

// --help given anywhere before "--".
struct THelpRequest {};

// The text is copied into a string at once, because strerror may reuse its buffer on a later call.
std::string SystemReason(int error)
{
    return std::strerror(error);
}

// A one-line progress display on a terminal: the step and the percentage, redrawn at most
// ten times a second so that a walk over millions of rows is not slowed by it.
class TTerminalProgress : public TProgressSink {
public:
    explicit TTerminalProgress(std::ostream& err) : FErr(err) {}

    // Only records the text; drawing is left to the next SetPercent, so a step set for each
    // barcode costs no output of its own.
    void SetStepText(const std::string& ansi) override
    {
        FStep = ansi;
        FStepChanged = true;
    }

    void SetPercent(double percent) override
    {
        FPercent = percent;
        // The counter advances on every call, as it stands left of the &&. With the step unchanged
        // only calls 1024, 2048 and so on go further, which keeps even the clock reading out of
        // most rows; a new step goes on to the clock at once.
        if (++FCalls % 1024 != 0 && !FStepChanged)
            return;
        FStepChanged = false;
        const auto now = std::chrono::steady_clock::now();
        // The flag is already cleared here, so a new step arriving within 100 ms of the last draw
        // is not drawn now; its text stays in FStep and appears with the next draw. FShown lets
        // the first draw through, when FLastDraw holds no real time yet.
        if (FShown && now - FLastDraw < std::chrono::milliseconds(100))
            return;
        FLastDraw = now;
        FShown = true;
        // Sixteen bytes hold any int: a space, up to 11 characters, the percent sign and the NUL
        // make 14. The cast drops the fraction, so 99.9 shows as 99%.
        char percentText[16];
        std::snprintf(percentText, sizeof percentText, " %3d%%", static_cast<int>(FPercent));
        // Carriage return and "erase to end of line" come first, so that a shorter text leaves no
        // tail of the longer one before it.
        FErr << "\r\x1b[K" << AnsiToUtf8(FStep) << percentText << std::flush;
    }

    void Stop() override
    {
        // Erases the line only if one was drawn, so a short run leaves no escape codes behind and
        // a second Stop does nothing.
        if (FShown)
            FErr << "\r\x1b[K" << std::flush;
        FShown = false;
    }

private:
    std::ostream& FErr;
    std::string FStep;
    bool FStepChanged = false;
    double FPercent = 0;
    unsigned FCalls = 0;
    bool FShown = false;
    std::chrono::steady_clock::time_point FLastDraw;
};

// The command line refuses a folder it cannot read, where the window shows an empty list:
// a missing folder must not pass for one without remarks. The folder is taken as the
// comparison takes it (an empty text is the root folder).
void RequireFolder(const std::string& folder)
{
    const std::string path = IncludeTrailingPathDelimiter(folder);
    // The directory is opened only as a test; unique_ptr closes it on return and does not call
    // closedir for a null pointer.
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (dir)
        return;
    // Saved before anything else runs, since the conversions and allocations below may change
    // errno.
    const int error = errno;
    // The messages are built in ANSI because RunCommandLine converts the text of such exceptions
    // back to UTF-8 when printing it.
    if (error == ENOENT)
        throw EFileError(FormatStr("Folder \"%s\" not found", Utf8ToAnsi(folder).c_str()));
    throw EFileError(FormatStr("Cannot open folder \"%s\". %s", Utf8ToAnsi(folder).c_str(),
                               Utf8ToAnsi(SystemReason(error)).c_str()));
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

// Options only refers to its table, so the table must outlive the parsing; the ones used here are
// static.
struct TCommandSpec {
    std::string_view Name;
    std::span<const TOptionSpec> Options;
    bool LoneDashIsOperand = false; // "-" is an operand (compare's folder), not an option
};

// The options met, in the order given, and the operands.
struct TParsedCommand {
    // The names are views of the option table's literals, not of the arguments, and so stay valid
    // after the TCommandSpec is gone. A flag is stored with an empty value.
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
        // The scan runs to the end so that a repeated option overrides the earlier one: "--format
        // csv --format json" gives json.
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
        // The next argument is taken whatever it looks like, even if it begins with a dash.
        value = args[++i];
        return true;
    }
    // The size test must come first, as it keeps the index after it in range. For "--format=csv"
    // and the 8-character spelling, arg[8] is '=' and the value starts at 9. "--output=" matches
    // with an empty value, and "-oFILE" does not match.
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
        // The empty test guards arg[0]. Operands and options may be mixed freely; after "--"
        // everything is an operand, "--help" included. A lone dash that the command does not
        // accept falls through and is reported as an unknown option.
        if (optionsEnded || arg.empty() || arg[0] != '-'
            || (arg == "-" && command.LoneDashIsOperand)) {
            parsed.Operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Arguments are judged from left to right, so "--help --bad" shows the help while "--bad
        // --help" reports the bad option.
        if (arg == "--help" || arg == "-h")
            throw THelpRequest{};
        const TOptionSpec* matched = nullptr;
        std::string value;
        for (const TOptionSpec& option : command.Options) {
            // A flag must match exactly, so "--quiet=1" is an unknown option.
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
        // Runs for every occurrence, so a bad value is refused even if a later one would override
        // it.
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

// RunCompare takes an empty output name to mean standard output, so an empty value such as
// "--output=" has to be refused here.
void CheckOutput(const std::string& value)
{
    if (value.empty())
        throw EUsage("option --output needs a file name");
}

// Called only for the exception it raises on an unknown name; RunCompare asks again for the
// answer.
void CheckEncoding(const std::string& value)
{
    EncodingIsUtf8(value);
}

void CheckFormat(const std::string& value)
{
    if (value != "text" && value != "csv" && value != "json")
        throw EUsage(FormatStr("unknown format '%s' (text, csv or json)", value.c_str()));
}

constexpr TOptionSpec CompareOptions[] = {
    {"--no-check", "", false},
    {"--quiet", "-q", false},
    {"--output", "-o", true, &CheckOutput},
    {"--encoding", "", true, &CheckEncoding},
    {"--format", "", true, &CheckFormat},
};
constexpr TOptionSpec ListOptions[] = {{"--verbose", "-v", false}};
constexpr TOptionSpec InfoOptions[] = {{"--json", "", false}};

// The first operand is the folder, the rest are file names compared in the order given. Returns 0
// without remarks and 1 with them; failures leave as exceptions and become 2 in RunCommandLine.
int RunCompare(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"compare", CompareOptions, true});
    const bool utf8 = EncodingIsUtf8(parsed.Value("--encoding").value_or("utf-8"));
    const std::string format = parsed.Value("--format").value_or("text");
    // This depends on two options, so it can be tested only after parsing, on the values that won.
    if (format == "json" && !utf8)
        throw EUsage("JSON is written in UTF-8 only");
    const std::string output = parsed.Value("--output").value_or("");
    if (parsed.Operands.empty())
        throw EUsage("compare needs a FOLDER");
    // Checked before files are listed or compared, so that a missing folder ends in an error and
    // not in an empty report.
    RequireFolder(parsed.Operands[0]);
    TComparisonInput input;
    input.Folder = parsed.Operands[0];
    input.FileNames.assign(parsed.Operands.begin() + 1, parsed.Operands.end());
    if (input.FileNames.empty())
        input.FileNames = ListExportFiles(input.Folder);
    input.CheckBarCodes = !parsed.Has("--no-check");

    // The base class's methods do nothing, so a plain TProgressSink serves as the silent sink.
    // Both sinks live in this function because `sink` is only a reference to one of them.
    TProgressSink quiet;
    TTerminalProgress terminal(io.Err);
    // Progress needs a terminal on standard error; otherwise its escape codes would end up in a
    // log or pipe.
    TProgressSink& sink = (parsed.Has("--quiet") || !io.ErrIsTerminal) ? quiet : terminal;
    // A caller may supply its own clock, which makes the report's times predictable; without one
    // the current time is used.
    const TClock clock = io.Clock ? io.Clock : TClock(&Now);
    const TComparisonResult result = CompareFiles(input, clock, sink);

    std::string text;
    if (format == "csv") {
        text = ReportCsv(result, utf8);
    } else if (format == "json") {
        text = ReportJson(result);
    } else {
        for (const std::string& line : ReportLines(result)) {
            // Report lines are ANSI, so the cp1251 output takes their bytes unchanged and only
            // UTF-8 needs a conversion.
            text += utf8 ? AnsiToUtf8(line) : line;
            text += "\r\n";
        }
    }
    // The report is complete in memory before the first byte goes out, so a failure while
    // comparing or formatting leaves no partial output.
    if (output.empty())
        io.Out.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
    else
        WriteWholeFile(output, text);
    return result.Remarks.empty() ? 0 : 1;
}

// Files that are left out do not affect the status: it is 0 even if nothing is listed.
int RunList(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"list", ListOptions});
    if (parsed.Operands.size() != 1)
        throw EUsage("list needs exactly one FOLDER");
    RequireFolder(parsed.Operands[0]);

    const bool verbose = parsed.Has("--verbose");
    for (const TExportFileVerdict& verdict : CheckExportFiles(parsed.Operands[0])) {
        if (!verbose) {
            if (verdict.Usable)
                io.Out << verdict.Name << '\n';
        } else if (verdict.Usable) {
            io.Out << verdict.Name << ": listed\n";
        } else if (!verdict.MissingField.empty()) {
            // A missing field is named in preference to the general reason. Only Reason is
            // converted, being an ANSI message.
            io.Out << verdict.Name << ": left out, no field " << verdict.MissingField << '\n';
        } else {
            io.Out << verdict.Name << ": left out, " << AnsiToUtf8(verdict.Reason) << '\n';
        }
    }
    io.Out.flush();
    return 0;
}

// A file that fails does not stop the others; it only turns the final status into 2.
int RunInfo(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TParsedCommand parsed = ParseCommand(args, {"info", InfoOptions});
    if (parsed.Operands.empty())
        throw EUsage("info needs a FILE");

    const bool json = parsed.Has("--json");
    bool failed = false;
    for (const std::string& file : parsed.Operands) {
        // The try is inside the loop so that each file succeeds or fails by itself.
        try {
            const TFileInfo info = DescribeFile(file);
            if (json)
                WriteInfoJson(io.Out, info);
            else
                WriteInfoText(io.Out, info);
        } catch (const std::exception& e) {
            failed = true;
            // With --json the error goes to standard output among the other results, so a reader
            // of that stream learns of each failed file; as text it goes to standard error.
            if (json)
                WriteInfoErrorJson(io.Out, file, e.what());
            else
                io.Err << file << ": " << AnsiToUtf8(e.what()) << '\n';
        }
    }
    io.Out.flush();
    return failed ? 2 : 0;
}

// Run receives the whole argument list with the command's name still at args[0], which is why
// ParseCommand starts at index 1.
struct TCommand {
    std::string_view Name;
    int (*Run)(const std::vector<std::string>& args, TCommandLineIO& io);
};

// Read by both IsCommandLineCommand and RunCommandLine, so an entry added here is recognised and
// dispatched together.
constexpr TCommand Commands[] = {{"list", &RunList}, {"compare", &RunCompare}, {"info", &RunInfo}};

} // namespace

// Written by hand, not built from the option tables: a change to CompareOptions, ListOptions or
// InfoOptions must be repeated here.
const char* const CommandLineUsage
    = "Usage:\n"
      "  parivox                 start the window\n"
      "  parivox [--] FOLDER     start the window on FOLDER (-- when its name begins with -)\n"
      "  parivox list [--verbose] FOLDER\n"
      "      Print the export files of FOLDER the comparison can use, one per line, in the\n"
      "      window's order: *.dbf entries that open and carry the fields ISDEL, CATEGORY,\n"
      "      KOD, NAME, ISMAIN and KEYNUMBER. --verbose prints every *.dbf entry with its\n"
      "      verdict (listed, or why it is left out).\n"
      "  parivox compare [--no-check] [--format text|csv|json] [--encoding utf-8|cp1251]\n"
      "                  [--output FILE] [--quiet] FOLDER [NAME ...]\n"
      "      Compare the named files of FOLDER in the given order (all usable files when\n"
      "      none is named) and write the report, lines ending in CR LF.\n"
      "      --no-check       report only barcodes with differing names, not the EAN check\n"
      "      --format FORM    text (default, the window's report), csv (one line per\n"
      "                       reported row, RFC 4180, with a header line) or json\n"
      "      --encoding ENC   utf-8 (default) or cp1251 (the window's bytes); JSON is\n"
      "                       always UTF-8\n"
      "      --output FILE    write the report to FILE (replaced only when complete)\n"
      "      --quiet          no progress line on standard error\n"
      "      Exit status: 0 no remark, 1 remarks, 2 failure (message on standard error).\n"
      "  parivox info [--json] FILE ...\n"
      "      What the table reads of each file: version, last update, header record count,\n"
      "      rows loaded, deleted rows, code page, memo flag and the fields (name, type\n"
      "      letter, width, decimals). --json prints one JSON object per file, or the file\n"
      "      and its error. Exit status 2 when any file cannot be opened.\n"
      "  parivox --help          this text (also: parivox help, parivox COMMAND --help)\n"
      "  parivox --version       the program's version\n"
      "A missing or unreadable FOLDER is a failure (status 2) for list and compare.\n";

const char* const ProgramVersion = PARIVOX_VERSION;

// A command's name wins over a folder of the same name: "list" selects the command line, and such
// a folder is reached with "--" before it.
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

// args holds no program name; args[0] is the command. The handlers below turn the exceptions into
// a status, and EUsage stands before std::exception because the first matching handler is taken.
int RunCommandLine(const std::vector<std::string>& args, TCommandLineIO& io)
{
    try {
        if (args.empty())
            throw EUsage("no command given");
        const std::string& command = args[0];
        for (const TCommand& known : Commands)
            if (command == known.Name)
                return known.Run(args, io);
        // Only the first argument counts here, so "help" followed by anything still prints the
        // help, while --version refuses further arguments.
        if (command == "--help" || command == "-h" || command == "help")
            throw THelpRequest{};
        if (command == "--version") {
            if (args.size() > 1)
                throw EUsage("--version takes no arguments");
            io.Out << "parivox " << ProgramVersion << '\n' << std::flush;
            return 0;
        }
        if (!command.empty() && command[0] == '-')
            throw EUsage(FormatStr("unknown option '%s'", command.c_str()));
        throw EUsage(FormatStr("unknown command '%s'", command.c_str()));
    } catch (const THelpRequest&) {
        // Asked for: on standard output, and a success.
        io.Out << CommandLineUsage << std::flush;
        return 0;
    } catch (const EUsage& e) {
        // Printed without conversion, unlike the messages below, because it is made of literals
        // and of arguments as they were typed.
        io.Err << "parivox: " << e.Message() << '\n' << CommandLineUsage << std::flush;
        return 2;
    } catch (const std::exception& e) {
        // The message the window's error box would show; engine messages are ANSI.
        io.Err << AnsiToUtf8(e.what()) << '\n' << std::flush;
        return 2;
    }
}

} // namespace parivox

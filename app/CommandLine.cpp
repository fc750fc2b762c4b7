#include "CommandLine.h"

#include "compare/FileList.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileWrite.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <memory>
#include <ostream>

namespace parivox {

namespace {

class EUsage : public Exception {
public:
    using Exception::Exception;
};

// --help given anywhere before "--".
struct THelpRequest {};

std::string SystemReason(int error)
{
    return std::strerror(error);
}

// A one-line progress display on a terminal: the step and the percentage, redrawn at most
// ten times a second so that a walk over millions of rows is not slowed by it.
class TTerminalProgress : public TProgressSink {
public:
    explicit TTerminalProgress(std::ostream& err) : FErr(err) {}

    void SetStepText(const std::string& ansi) override
    {
        FStep = ansi;
        FStepChanged = true;
    }

    void SetPercent(double percent) override
    {
        FPercent = percent;
        if (++FCalls % 1024 != 0 && !FStepChanged)
            return;
        FStepChanged = false;
        const auto now = std::chrono::steady_clock::now();
        if (FShown && now - FLastDraw < std::chrono::milliseconds(100))
            return;
        FLastDraw = now;
        FShown = true;
        char percentText[16];
        std::snprintf(percentText, sizeof percentText, " %3d%%", static_cast<int>(FPercent));
        FErr << "\r\x1b[K" << AnsiToUtf8(FStep) << percentText << std::flush;
    }

    void Stop() override
    {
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
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (dir)
        return;
    const int error = errno;
    if (error == ENOENT)
        throw EFileError(FormatStr("Folder \"%s\" not found", Utf8ToAnsi(folder).c_str()));
    throw EFileError(FormatStr("Cannot open folder \"%s\". %s", Utf8ToAnsi(folder).c_str(),
                               Utf8ToAnsi(SystemReason(error)).c_str()));
}

struct TCompareOptions {
    bool Check = true;
    bool Utf8 = true;
    bool Quiet = false;
    std::string Output;
    std::vector<std::string> Positional;
};

// Takes "--name VALUE" or "--name=VALUE" at args[i]; true when it matched.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
               std::string& value)
{
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size())
            throw EUsage(FormatStr("option %s needs a value", arg.c_str()));
        value = args[++i];
        return true;
    }
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0
        && arg[name.size()] == '=') {
        value = arg.substr(name.size() + 1);
        return true;
    }
    return false;
}

TCompareOptions ParseCompare(const std::vector<std::string>& args)
{
    TCompareOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string value;
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            throw THelpRequest{};
        } else if (arg == "--no-check") {
            options.Check = false;
        } else if (arg == "--quiet" || arg == "-q") {
            options.Quiet = true;
        } else if (TakeValue(args, i, "--output", value) || TakeValue(args, i, "-o", value)) {
            if (value.empty())
                throw EUsage("option --output needs a file name");
            options.Output = value;
        } else if (TakeValue(args, i, "--encoding", value)) {
            if (value == "utf-8" || value == "utf8" || value == "UTF-8")
                options.Utf8 = true;
            else if (value == "cp1251" || value == "windows-1251")
                options.Utf8 = false;
            else
                throw EUsage(FormatStr("unknown encoding '%s' (utf-8 or cp1251)", value.c_str()));
        } else {
            throw EUsage(FormatStr("unknown option '%s' for compare", arg.c_str()));
        }
    }
    if (options.Positional.empty())
        throw EUsage("compare needs a FOLDER");
    return options;
}

int RunCompare(const std::vector<std::string>& args, TCommandLineIO& io)
{
    const TCompareOptions options = ParseCompare(args);
    RequireFolder(options.Positional[0]);
    TComparisonInput input;
    input.Folder = options.Positional[0];
    input.FileNames.assign(options.Positional.begin() + 1, options.Positional.end());
    if (input.FileNames.empty())
        input.FileNames = ListExportFiles(input.Folder);
    input.CheckBarCodes = options.Check;

    TProgressSink quiet;
    TTerminalProgress terminal(io.Err);
    TProgressSink& sink = (options.Quiet || !io.ErrIsTerminal) ? quiet : terminal;
    const TClock clock = io.Clock ? io.Clock : TClock(&Now);
    const TComparisonReport report = RunComparison(input, clock, sink);

    std::string text;
    for (const std::string& line : report.Lines) {
        text += options.Utf8 ? AnsiToUtf8(line) : line;
        text += "\r\n";
    }
    if (options.Output.empty())
        io.Out.write(text.data(), static_cast<std::streamsize>(text.size())).flush();
    else
        WriteWholeFile(options.Output, text);
    return report.RemarkCount == 0 ? 0 : 1;
}

int RunList(const std::vector<std::string>& args, TCommandLineIO& io)
{
    bool verbose = false;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-')
            positional.push_back(arg);
        else if (arg == "--")
            optionsEnded = true;
        else if (arg == "--help" || arg == "-h")
            throw THelpRequest{};
        else if (arg == "--verbose" || arg == "-v")
            verbose = true;
        else
            throw EUsage(FormatStr("unknown option '%s' for list", arg.c_str()));
    }
    if (positional.size() != 1)
        throw EUsage("list needs exactly one FOLDER");
    RequireFolder(positional[0]);

    for (const TExportFileVerdict& verdict : CheckExportFiles(positional[0])) {
        if (!verbose) {
            if (verdict.Usable)
                io.Out << verdict.Name << '\n';
        } else if (verdict.Usable) {
            io.Out << verdict.Name << ": listed\n";
        } else if (!verdict.MissingField.empty()) {
            io.Out << verdict.Name << ": left out, no field " << verdict.MissingField << '\n';
        } else {
            io.Out << verdict.Name << ": left out, " << AnsiToUtf8(verdict.Reason) << '\n';
        }
    }
    io.Out.flush();
    return 0;
}

// The letter a field type is written with in a DBF header (numbers show as N whatever their
// decimals; the reader keeps the type, not the letter).
char TypeLetter(TFieldType type)
{
    switch (type) {
    case ftString: return 'C';
    case ftInteger:
    case ftFloat: return 'N';
    case ftBoolean: return 'L';
    case ftDate: return 'D';
    case ftMemo: return 'M';
    case ftBlob: return 'B';
    case ftDBaseOle: return 'G';
    default: return '?';
    }
}

// JSON string of ANSI text.
std::string JsonText(const std::string& ansi)
{
    std::string json = "\"";
    for (const char c : AnsiToUtf8(ansi)) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (u < 0x20) {
            json += FormatStr("\\u%04x", u);
        } else {
            json += c;
        }
    }
    return json + '"';
}

int RunInfo(const std::vector<std::string>& args, TCommandLineIO& io)
{
    bool json = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-')
            files.push_back(arg);
        else if (arg == "--")
            optionsEnded = true;
        else if (arg == "--help" || arg == "-h")
            throw THelpRequest{};
        else if (arg == "--json")
            json = true;
        else
            throw EUsage(FormatStr("unknown option '%s' for info", arg.c_str()));
    }
    if (files.empty())
        throw EUsage("info needs a FILE");

    bool failed = false;
    for (const std::string& file : files) {
        const std::string fileJson = JsonText(Utf8ToAnsi(file));
        try {
            TMemDBFTable table;
            table.SetFileName(file);
            table.OpenDataset();
            const TDBFStructure& s = table.Structure();
            const int year = s.Year <= 50 ? s.Year + 2000 : s.Year + 1900;
            const TDBFFieldList empty;
            const TDBFFieldList& fields = s.Fields ? *s.Fields : empty;
            if (json) {
                io.Out << "{\"file\":" << fileJson
                       << ",\"version\":" << JsonText(table.VersionName()) << ",\"lastUpdate\":\""
                       << FormatStr("%04d-%02d-%02d", year, s.Month, s.Day)
                       << "\",\"headerRecordCount\":" << s.HeaderRecordCount
                       << ",\"rows\":" << table.RecordTotal() << ",\"deleted\":" << s.DeletedCount
                       << ",\"codePage\":" << s.CodePage
                       << ",\"hasMemo\":" << (s.HasMemo ? "true" : "false") << ",\"fields\":[";
                for (std::size_t f = 0; f < fields.size(); ++f)
                    io.Out << (f ? "," : "") << "{\"name\":" << JsonText(fields[f].Name)
                           << ",\"type\":\"" << TypeLetter(fields[f].FieldType)
                           << "\",\"width\":" << fields[f].Width
                           << ",\"decimals\":" << static_cast<int>(fields[f].Decimals) << '}';
                io.Out << "]}\n";
            } else {
                io.Out << file << "\n  version: " << AnsiToUtf8(table.VersionName())
                       << "\n  last update: " << AnsiToUtf8(table.LastUpdate())
                       << "\n  header record count: " << s.HeaderRecordCount
                       << "\n  rows loaded: " << table.RecordTotal()
                       << "\n  deleted rows: " << s.DeletedCount << "\n  code page: " << s.CodePage
                       << "\n  memo: " << (s.HasMemo ? "yes" : "no") << "\n  fields:\n";
                for (const TDBFFieldInfo& f : fields)
                    io.Out << "    " << AnsiToUtf8(f.Name) << ' ' << TypeLetter(f.FieldType) << ' '
                           << f.Width << ' ' << static_cast<int>(f.Decimals) << '\n';
            }
        } catch (const std::exception& e) {
            failed = true;
            if (json)
                io.Out << "{\"file\":" << fileJson << ",\"error\":" << JsonText(e.what()) << "}\n";
            else
                io.Err << file << ": " << AnsiToUtf8(e.what()) << '\n';
        }
    }
    io.Out.flush();
    return failed ? 2 : 0;
}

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
      "  parivox compare [--no-check] [--encoding utf-8|cp1251] [--output FILE] [--quiet]\n"
      "                  FOLDER [NAME ...]\n"
      "      Compare the named files of FOLDER in the given order (all usable files when\n"
      "      none is named) and write the report, lines ending in CR LF.\n"
      "      --no-check       report only barcodes with differing names, not the EAN check\n"
      "      --encoding ENC   utf-8 (default) or cp1251 (the window's bytes)\n"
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

bool IsCommandLineCommand(std::string_view firstArgument)
{
    // Any option selects the command line, so that a mistyped one is reported as such
    // instead of being opened as the window's folder; "--" and "-" are the window's.
    const bool option = firstArgument.size() > 1 && firstArgument[0] == '-'
        && firstArgument != "--";
    return option || firstArgument == "list" || firstArgument == "compare"
        || firstArgument == "info" || firstArgument == "help";
}

int RunCommandLine(const std::vector<std::string>& args, TCommandLineIO& io)
{
    try {
        if (args.empty())
            throw EUsage("no command given");
        const std::string& command = args[0];
        if (command == "list")
            return RunList(args, io);
        if (command == "compare")
            return RunCompare(args, io);
        if (command == "info")
            return RunInfo(args, io);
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
        io.Err << "parivox: " << e.Message() << '\n' << CommandLineUsage << std::flush;
        return 2;
    } catch (const std::exception& e) {
        // The message the window's error box would show; engine messages are ANSI.
        io.Err << AnsiToUtf8(e.what()) << '\n' << std::flush;
        return 2;
    }
}

} // namespace parivox

#include "app/cli/CommandLine.h"

#include "app/cli/WindowDisplay.h"
#include "app/cli/WindowLaunch.h"
#include "platform/CodePage.h"
#include "platform/DescriptorOutput.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/SignalCounter.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

namespace parivox {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::WriteExport(Dir.File("a.dbf"), {{"7", "Молоко"}, {"2001234567893", "Хлеб"}});
        test::WriteExport(Dir.File("b.dbf"), {{"7", "Кефир"}});
        test::WriteExport(Dir.File("clean.dbf"), {{"2001234567893", "Хлеб"}});
        std::ofstream(Utf8Path(Dir.File("broken.dbf"))) << "no table";
    }

    int Run(std::vector<std::string> args)
    {
        Out.str("");
        Err.str("");
        TCommandLineIO io{Out, Err, false, [] { return test::At(10, 0, 0); }};
        return RunCommandLine(args, io);
    }

    test::TTempDir Dir;
    std::ostringstream Out;
    std::ostringstream Err;
};

const char* const ReportUtf8
    = "03.02.2010 10:00:00 - начало обработки\n"
      "\n"
      "[7] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:\n"
      "    \"Молоко\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category\n"
      "    \"Кефир\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category\n"
      "Штрих-код не является кодом EAN!\n"
      "\n"
      "03.02.2010 10:00:00 - обработка завершена. Всего замечаний: 1\n";

// The same lines as the window's bytes end: CR LF.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

TEST_F(CommandLineTest, CompareWritesTheReportInEitherEncoding)
{
    EXPECT_EQ(1, Run({"compare", Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(ReportUtf8, Out.str());
    EXPECT_THAT(Err.str(), IsEmpty());

    EXPECT_EQ(1, Run({"compare", "--encoding", "cp1251", Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(Utf8ToAnsi(WithCrLf(ReportUtf8)), Out.str());

    // UTF-8 ends lines as Unix tools expect, the window's code page as its saved file does;
    // --newline chooses either way.
    EXPECT_EQ(1, Run({"compare", "--newline", "crlf", Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(WithCrLf(ReportUtf8), Out.str());
    EXPECT_EQ(1,
              Run({"compare", "--encoding=cp1251", "--newline=lf", Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(Utf8ToAnsi(ReportUtf8), Out.str());

    EXPECT_EQ(0, Run({"compare", "--no-check", "--encoding=utf-8", Dir.Path(), "clean.dbf"}));
    EXPECT_THAT(Out.str(), HasSubstr("Всего замечаний: 0\n"));
}

// An output whose folder is missing or no folder is refused before the comparison starts (it
// would read no clock), as the writer would refuse it at the end.
TEST_F(CommandLineTest, AnOutputInNoFolderIsRefusedBeforeTheRun)
{
    struct Case {
        std::string Output;
        std::string Reason;
    };
    const Case cases[] = {
        {Dir.File("нет/отчёт.txt"), "No such file or directory"},
#ifdef _WIN32
        {Dir.File("a.dbf/отчёт.txt"), "No such file or directory"}, // no folder of that name
#else
        {Dir.File("a.dbf/отчёт.txt"), "Not a directory"},
#endif
    };
    for (const Case& c : cases) {
        for (const char* command : {"compare", "rows"}) {
            SCOPED_TRACE(c.Output + " " + command);
            int clockReads = 0;
            Err.str("");
            TCommandLineIO io{Out, Err, false, [&] {
                                  ++clockReads;
                                  return test::At(10, 0, 0);
                              }};
            const std::string input
                = command == std::string("compare") ? Dir.Path() : Dir.File("a.dbf");
            EXPECT_EQ(2, RunCommandLine({command, "-o", c.Output, input}, io));
            EXPECT_EQ("parivox: Cannot create file \"" + c.Output + "\". " + c.Reason + "\n",
                      Err.str());
            EXPECT_EQ(0, clockReads);
        }
    }
}

TEST_F(CommandLineTest, CompareWithoutNamesTakesTheUsableFilesInListOrder)
{
    // broken.dbf is left out as the window's list would; a, b, clean in name order.
    EXPECT_EQ(1, Run({"compare", "--quiet", Dir.Path()}));
    EXPECT_THAT(Out.str(), HasSubstr("\"Кефир\".     ФАЙЛ: \"b.dbf\""));
    EXPECT_THAT(Out.str(), HasSubstr("Всего замечаний: 1\n"));
}

TEST_F(CommandLineTest, OutputFileIsReplacedOnlyWhenTheRunCompletes)
{
    const std::string output = Dir.File("report.txt");
    EXPECT_EQ(1, Run({"compare", "--output", output, Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(ReportUtf8, ReadFile(output));
    EXPECT_THAT(Out.str(), IsEmpty());

    // A failing run leaves the earlier report and no temporary file behind.
    EXPECT_EQ(2, Run({"compare", "-o", output, Dir.Path(), "a.dbf", "broken.dbf"}));
    EXPECT_EQ(ReportUtf8, ReadFile(output));
    EXPECT_EQ("parivox: broken.dbf: Access out of range\n",
              Err.str()); // the engine's own message, as the window shows it, and the file

    const std::string fresh = Dir.File("fresh.txt");
    EXPECT_EQ(2, Run({"compare", "--output=" + fresh, Dir.Path(), "missing.dbf"}));
    EXPECT_FALSE(std::filesystem::exists(Utf8Path(fresh)));

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(Dir.Path())))
        files += entry.path().filename().string().find(".tmp") == std::string::npos ? 1 : 100;
    EXPECT_EQ(5, files); // four exports and report.txt
}

TEST_F(CommandLineTest, FailureMessagesAreUtf8)
{
    test::TExportLayout noName;
    noName.Without = "NAME";
    test::WriteExport(Dir.File("noname.dbf"), {{"1", "x"}}, noName);
    EXPECT_EQ(2, Run({"compare", Dir.Path(), "noname.dbf"}));
    EXPECT_EQ("parivox: noname.dbf: Field 'NAME' not found\n", Err.str());
    EXPECT_THAT(Out.str(), IsEmpty());

    // The path and the system's reason come out as given, converted once.
    const std::string missing = Dir.File("нет/отчёт.txt");
    EXPECT_EQ(2, Run({"compare", "--output", missing, Dir.Path(), "a.dbf"}));
    EXPECT_EQ("parivox: Cannot create file \"" + missing + "\". No such file or directory\n",
              Err.str());

    std::filesystem::create_directory(Utf8Path(Dir.File("отчёт")));
    EXPECT_EQ(2, Run({"compare", "--output", Dir.File("отчёт"), Dir.Path(), "a.dbf"}));
    EXPECT_EQ("parivox: Cannot create file \"" + Dir.File("отчёт") + "\". Is a directory\n",
              Err.str());
}

TEST_F(CommandLineTest, UsageErrorsAndHelp)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"compare"}, "compare needs a FOLDER"},
        {{"compare", "--fast", "x"}, "unknown option '--fast' for compare"},
        {{"compare", "--encoding", "koi8-r", "x"}, "unknown encoding 'koi8-r'"},
        {{"compare", "x", "--output"}, "option --output needs a value"},
        {{"list"}, "list needs exactly one FOLDER"},
        {{"list", "--all", "x"}, "unknown option '--all' for list"},
        {{"compare", "--newline", "cr", "x"}, "unknown newline 'cr' (lf or crlf)"},
        {{"compare", "--format", "pdf", "x"}, "unknown format 'pdf' (text, csv, json or xlsx)"},
        {{"compare", "--format=xlsx", "--encoding=cp1251", "x"},
         "the xlsx form is written in UTF-8 only"},
        {{"rows"}, "rows needs exactly one FILE"},
        {{"rows", "a.dbf", "b.dbf"}, "rows needs exactly one FILE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(2, Run(c.Args));
        // The message and one line pointing to the help, not the whole usage.
        EXPECT_THAT(Err.str(), StartsWith("parivox: " + c.Message));
        EXPECT_THAT(Err.str(), EndsWith("\n" + std::string(UsageHint)));
    }
}

TEST_F(CommandLineTest, HelpAndVersionAskedForGoToStandardOutputWithSuccess)
{
    const std::vector<std::string> asked[] = {
        {"--help"}, {"-h"}, {"help"}, {"compare", "--help"}, {"list", "-h"}, {"info", "--help"},
    };
    for (const std::vector<std::string>& args : asked) {
        SCOPED_TRACE(args.back());
        EXPECT_EQ(0, Run(args));
        EXPECT_THAT(Out.str(), StartsWith("Usage:"));
        EXPECT_THAT(Out.str(), HasSubstr("parivox compare [--no-check]"));
        EXPECT_THAT(Out.str(), HasSubstr("parivox --version"));
        EXPECT_THAT(Err.str(), IsEmpty());
    }
    EXPECT_EQ(0, Run({"--version"}));
    EXPECT_THAT(Out.str(), ::testing::MatchesRegex("parivox [0-9]+\\.[0-9]+(\\.[0-9]+)*\n"));
    EXPECT_THAT(Err.str(), IsEmpty());
}

// The window takes at most a folder; an option in its place is a usage error, never a folder.
TEST_F(CommandLineTest, AnOptionInPlaceOfTheWindowsFolderIsAUsageError)
{
    struct Case {
        std::vector<std::string> Args;
        std::string Message;
    };
    const Case cases[] = {
        {{"--verbose"}, "unknown option '--verbose'"},
        {{"-v", "/some/folder"}, "unknown option '-v'"},
        {{"--version", "x"}, "--version takes no arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_TRUE(IsCommandLineCommand(c.Args[0]));
        EXPECT_EQ(2, Run(c.Args));
        EXPECT_THAT(Err.str(), StartsWith("parivox: " + c.Message + "\n"));
        EXPECT_THAT(Err.str(), EndsWith("\n" + std::string(UsageHint)));
        EXPECT_THAT(Out.str(), IsEmpty());
    }
}

// The command line refuses a folder it cannot read, where the window would show an empty list:
// a missing folder must not pass for one without remarks.
TEST_F(CommandLineTest, CompareAndListRefuseAFolderThatIsNotThere)
{
    std::filesystem::create_directory(Utf8Path(Dir.File("папка")));
    struct Case {
        std::string Folder;
        std::string Message;
    };
    const Case cases[] = {
        {"/nonexistent", "Folder \"/nonexistent\" not found"},
        {Dir.File("нет"), "Folder \"" + Dir.File("нет") + "\" not found"},
        {Dir.File("папка/нет"), "Folder \"" + Dir.File("папка/нет") + "\" not found"},
        {Dir.File("a.dbf"), "Cannot open folder \"" + Dir.File("a.dbf") + "\". Not a directory"},
        {Dir.File("a.dbf/x"),
         "Cannot open folder \"" + Dir.File("a.dbf/x") + "\". Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"compare", c.Folder},
              std::vector<std::string>{"compare", "--quiet", c.Folder, "a.dbf"},
              std::vector<std::string>{"list", c.Folder},
              std::vector<std::string>{"list", "--verbose", c.Folder}}) {
            SCOPED_TRACE(args[1]);
            EXPECT_EQ(2, Run(args));
            EXPECT_EQ("parivox: " + c.Message + "\n", Err.str());
            EXPECT_THAT(Out.str(), IsEmpty());
        }
    }
    // An empty folder is there: nothing to list.
    EXPECT_EQ(0, Run({"list", Dir.File("папка")}));
    EXPECT_THAT(Out.str(), IsEmpty());
}

TEST_F(CommandLineTest, ListAndVerboseList)
{
    test::TExportLayout noKey;
    noKey.Without = "KEYNUMBER";
    test::WriteExport(Dir.File("nokey.dbf"), {}, noKey);

    EXPECT_EQ(0, Run({"list", Dir.Path()}));
    EXPECT_EQ("a.dbf\nb.dbf\nclean.dbf\n", Out.str());

    EXPECT_EQ(0, Run({"list", "--verbose", Dir.Path()}));
    const std::string text = Out.str();
    EXPECT_THAT(text, HasSubstr("a.dbf: listed\n"));
    EXPECT_THAT(text, HasSubstr("nokey.dbf: left out, no field KEYNUMBER\n"));
    EXPECT_THAT(text, HasSubstr("broken.dbf: left out, "));
}

// An export left out because it could not be read is named on standard error by `list` and
// `compare` alike, so a scheduled check learns of the missing department; broken.dbf, which
// is no export, is left out in silence. The list and the report stay as they were.
TEST_F(CommandLineTest, ExportsThatCouldNotBeReadAreNamedOnStandardError)
{
    test::ExportWriter({{"7", "Ряженка"}}).Version(0x83).WriteFile(Dir.File("held.dbf"));
    std::ofstream(Utf8Path(Dir.File("held.dbt"))) << std::string(512, '\0');
    const TFileHandle holder = TFileHandle::OpenLocked(Dir.File("held.dbt"));
    const std::string said = "parivox: held.dbf: left out, Cannot open file \""
                             + FileNameToUtf8(IncludeTrailingPathDelimiter(Dir.Path()) + "held.dbt")
                             + "\". Resource temporarily unavailable\n";

    EXPECT_EQ(0, Run({"list", Dir.Path()}));
    EXPECT_EQ("a.dbf\nb.dbf\nclean.dbf\n", Out.str());
    EXPECT_EQ(said, Err.str());
    EXPECT_EQ(0, Run({"list", "--verbose", Dir.Path()}));
    EXPECT_THAT(Out.str(), HasSubstr("held.dbf: left out, Cannot open file "));
    EXPECT_EQ(said, Err.str());
    EXPECT_EQ(1, Run({"compare", "--quiet", Dir.Path()}));
    EXPECT_EQ(ReportUtf8, Out.str());
    EXPECT_EQ(said, Err.str());
    // Named on the command line, the file fails the run as before.
    EXPECT_EQ(2, Run({"compare", "--quiet", Dir.Path(), "a.dbf", "held.dbf"}));
    EXPECT_THAT(Err.str(), StartsWith("parivox: held.dbf: Cannot open file "));
}

TEST_F(CommandLineTest, ProgressLineOnlyOnATerminalAndNotWhenQuiet)
{
    struct Case {
        bool Terminal;
        bool Quiet;
        bool Shown;
    };
    for (const Case c :
         {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        SCOPED_TRACE(c.Terminal * 10 + c.Quiet);
        std::ostringstream out, err;
        TCommandLineIO io{out, err, c.Terminal, [] { return test::At(10, 0, 0); }};
        std::vector<std::string> args{"compare", Dir.Path(), "clean.dbf"};
        if (c.Quiet)
            args.push_back("--quiet");
        EXPECT_EQ(0, RunCommandLine(args, io));
        if (c.Shown) {
            EXPECT_THAT(err.str(), HasSubstr("Построение списка штрих-кодов для файла: clean.dbf"));
            EXPECT_THAT(err.str(), ::testing::EndsWith("\r\x1b[K")); // cleared at the end
        } else {
            EXPECT_THAT(err.str(), IsEmpty());
        }
        EXPECT_THAT(out.str(), StartsWith("03.02.2010 10:00:00 - начало обработки\n"));
    }
}

// A line longer than the terminal would wrap, and the next redraw would leave its first part
// behind: every frame fits the width, the step cut where it must be.
TEST_F(CommandLineTest, ProgressLineFitsTheTerminalAndTellsWhichFileOfHowMany)
{
    const std::string name = "a-file-name-far-too-long-for-a-narrow-terminal.dbf";
    test::WriteExport(Dir.File(name), {{"2001234567893", "Хлеб"}});
    for (const int columns : {40, 80, 0}) {
        SCOPED_TRACE(columns);
        std::ostringstream out, err;
        TCommandLineIO io{out, err, true, [] { return test::At(10, 0, 0); }, false, columns};
        EXPECT_EQ(0, RunCommandLine({"compare", Dir.Path(), name}, io));
        std::vector<std::string> frames;
        std::string text = err.str();
        for (std::size_t at; (at = text.find("\r\x1b[K")) != std::string::npos;) {
            if (at > 0)
                frames.push_back(text.substr(0, at));
            text.erase(0, at + 4);
        }
        ASSERT_FALSE(frames.empty());
        EXPECT_THAT(frames.front(), HasSubstr("файл 1 из 1")); // in the step's language
        for (const std::string& frame : frames) {
            EXPECT_LT(Utf8Length(frame), static_cast<std::size_t>(columns > 0 ? columns : 80))
                << frame;
        }
        if (columns == 40) {
            EXPECT_THAT(frames.front(), HasSubstr("…  файл 1 из 1"));
        }
    }
}

// A console that refuses escape sequences would print them ("←[K" on every redraw): there the
// line is redrawn with carriage returns, each frame blanking what the longer one before it
// left, and the last frame blanked away.
TEST_F(CommandLineTest, ProgressLineWithoutEscapesWhereTheTerminalWouldPrintThem)
{
    test::WriteExport(Dir.File("a-much-longer-name-than-the-others.dbf"),
                      {{"2001234567893", "Хлеб"}});
    std::ostringstream out, err;
    TCommandLineIO io{out, err, true, [] { return test::At(10, 0, 0); }, false, 100, false};
    EXPECT_EQ(1, RunCommandLine({"compare", Dir.Path()}, io));
    const std::string text = err.str();
    EXPECT_EQ(std::string::npos, text.find('\x1b'));
    std::vector<std::string> frames;
    for (std::size_t from = 0, at; (at = text.find('\r', from)) != std::string::npos; from = at + 1)
        frames.push_back(text.substr(from, at - from));
    frames.push_back(text.substr(text.rfind('\r') + 1));
    ASSERT_GE(frames.size(), 4u);
    EXPECT_TRUE(frames.front().empty());
    EXPECT_TRUE(frames.back().empty()); // ends at the line's start
    std::size_t widest = 0;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        SCOPED_TRACE(frames[i]);
        EXPECT_LT(Utf8Length(frames[i]), 100u);
        // Each frame reaches as far as the frame before it went.
        EXPECT_GE(Utf8Length(frames[i]), Utf8Length(frames[i - 1]));
        widest = std::max(widest, Utf8Length(frames[i]));
    }
    const std::string& blanked = frames[frames.size() - 2];
    EXPECT_EQ(std::string(Utf8Length(blanked), ' '), blanked);
    EXPECT_GT(widest, 0u);
}

// While the files are read the figure is the run's: it moves on with every file rather than
// starting again at 0 with each, so 200 small files do not show 0 % throughout.
TEST(CommandLineProgress, TheFigureMovesWithTheFiles)
{
    struct Case {
        std::size_t Number, Count;
        double FilePercent, RunPercent;
    };
    const Case cases[] = {
        {1, 1, 0, 0},     {1, 1, 50, 50},   {1, 4, 100, 25},  {2, 4, 0, 25},
        {3, 4, 50, 62.5}, {4, 4, 100, 100}, {49, 200, 0, 24}, {200, 200, 99, 99.995},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Number) + " of " + std::to_string(c.Count));
        EXPECT_DOUBLE_EQ(c.RunPercent, RunPercent(c.Number, c.Count, c.FilePercent));
    }
}

TEST_F(CommandLineTest, InfoTellsWhatTheTableReads)
{
    test::TExportRow hidden{"1", "x"};
    hidden.Deleted = true;
    test::WriteExport(Dir.File("info.dbf"), {{"1", "a"}, hidden});

    EXPECT_EQ(0, Run({"info", Dir.File("info.dbf")}));
    EXPECT_THAT(Out.str(),
                HasSubstr("  version: dBase III+\n  last update: 15.01.2024\n"
                          "  header record count: 2\n  rows loaded: 2\n  deleted rows: 1\n"));
    EXPECT_THAT(Out.str(), HasSubstr("    KOD C 20 0\n"));

    // One object per line, its members in a fixed order.
    EXPECT_EQ(2, Run({"info", "--json", Dir.File("info.dbf"), Dir.File("broken.dbf")}));
    std::istringstream lines(Out.str());
    std::string info, broken, rest;
    std::getline(lines, info);
    std::getline(lines, broken);
    EXPECT_FALSE(std::getline(lines, rest));
    EXPECT_EQ(R"({"file":")" + Dir.File("info.dbf")
                  + R"(",)"
                    R"("version":"dBase III+","last_update":"2024-01-15",)"
                    R"("header_record_count":2,"rows":2,"deleted":1,"code_page":0,)"
                    R"("has_memo":false,"fields":[)"
                    R"({"name":"ISDEL","type":"N","width":1,"decimals":0},)"
                    R"({"name":"CATEGORY","type":"C","width":30,"decimals":0},)"
                    R"({"name":"KOD","type":"C","width":20,"decimals":0},)"
                    R"({"name":"NAME","type":"C","width":60,"decimals":0},)"
                    R"({"name":"ISMAIN","type":"N","width":1,"decimals":0},)"
                    R"({"name":"KEYNUMBER","type":"N","width":8,"decimals":0}]})",
              info);
    EXPECT_EQ(R"({"file":")" + Dir.File("broken.dbf") + R"(","error":"Access out of range"})",
              broken);
}

// What a script needs to tell a failure: the program, the file it happened at, the message.
TEST_F(CommandLineTest, FailuresNameTheFileTheyHappenedAt)
{
    test::TExportLayout noName;
    noName.Without = "NAME";
    test::WriteExport(Dir.File("noname.dbf"), {{"1", "x"}}, noName);
    struct Case {
        std::vector<std::string> Args;
        std::string Err;
    };
    const Case cases[] = {
        {{"compare", Dir.Path(), "broken.dbf", "a.dbf"},
         "parivox: broken.dbf: Access out of range\n"},
        // After a file read whole, the next one; within a file, that file.
        {{"compare", Dir.Path(), "a.dbf", "broken.dbf"},
         "parivox: broken.dbf: Access out of range\n"},
        {{"compare", Dir.Path(), "a.dbf", "noname.dbf"},
         "parivox: noname.dbf: Field 'NAME' not found\n"},
        {{"compare", Dir.Path(), "missing.dbf"},
         "parivox: missing.dbf: Cannot open file \"" + Dir.File("missing.dbf")
             + "\". No such file or directory\n"},
        {{"info", Dir.File("broken.dbf")},
         "parivox: " + Dir.File("broken.dbf") + ": Access out of range\n"},
        {{"compare", Dir.File("нет")}, "parivox: Folder \"" + Dir.File("нет") + "\" not found\n"},
        // Names that are no UTF-8 read as code page 1251, in the prefix and the message.
        {{"compare", Dir.Path(), "\xCF\xF0.dbf"}, "parivox: Пр.dbf: Access out of range\n"},
        {{"compare", Dir.File("\xCF\xF0")},
         "parivox: Folder \"" + Dir.File("Пр") + "\" not found\n"},
    };
    std::ofstream(Utf8Path(Dir.File("\xCF\xF0.dbf"))) << "no table";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Err);
        EXPECT_EQ(2, Run(c.Args));
        EXPECT_EQ(c.Err, Err.str());
    }
}

// An empty report would pass for a clean one, as a missing folder would.
TEST_F(CommandLineTest, CompareOnAFolderWithoutExportsIsAFailure)
{
    std::filesystem::create_directory(Utf8Path(Dir.File("пусто")));
    std::filesystem::create_directory(Utf8Path(Dir.File("bad")));
    std::ofstream(Utf8Path(Dir.File("bad/broken.dbf"))) << "no table";
    for (const std::string& folder : {Dir.File("пусто"), Dir.File("bad")}) {
        SCOPED_TRACE(folder);
        EXPECT_EQ(2, Run({"compare", folder}));
        EXPECT_EQ("parivox: no export files in \"" + folder
                      + "\"\n"
                        "parivox: \"parivox list --verbose FOLDER\" tells why each *.dbf file is "
                        "left out\n",
                  Err.str());
        EXPECT_THAT(Out.str(), IsEmpty());
    }
}

TEST_F(CommandLineTest, OutputDashIsStandardOutput)
{
    EXPECT_EQ(1, Run({"compare", "-o", "-", Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(ReportUtf8, Out.str());
    EXPECT_FALSE(std::filesystem::exists("-"));
    std::filesystem::remove("-");
}

// A report that does not reach its file is a failure with the system's reason.
TEST_F(CommandLineTest, AFailedWriteOnStandardOutputIsAFailure)
{
    const std::vector<std::string> commands[] = {
        {"compare", Dir.Path(), "a.dbf", "b.dbf"},
        {"compare", "--format", "json", Dir.Path()},
        {"list", Dir.Path()},
        {"list", "--verbose", Dir.Path()},
        {"info", Dir.File("a.dbf")},
        {"--help"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0] + " " + args[1 % args.size()]);
        const int full = test::OpenForWriting("/dev/full");
        ASSERT_LE(0, full);
        int status = 0;
        {
            TDescriptorOutput buffer(full);
            std::ostream out(&buffer);
            TCommandLineIO io{out, Err, false, [] { return test::At(10, 0, 0); }};
            Err.str("");
            status = RunCommandLine(args, io);
        }
        test::CloseDescriptor(full);
        EXPECT_EQ(2, status);
        EXPECT_EQ("parivox: cannot write the report: No space left on device\n", Err.str());
    }
}

using test::TSignalCounter;

// A signal during the run cancels it: nothing is written, no temporary file stays, and the
// signal is delivered again once the run is undone (here to the counter, by default ending the
// program); the status is the shell's for that signal.
#ifdef SIGHUP
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};
#else
constexpr int InterruptSignals[] = {SIGINT, SIGTERM}; // Windows has no hang-up signal
#endif

TEST_F(CommandLineTest, AnInterruptedRunChangesNothingAndEndsWithTheSignalsStatus)
{
    const std::string output = Dir.File("report.txt");
    std::ofstream(Utf8Path(output)) << "old";
    for (const int signal : InterruptSignals) {
        SCOPED_TRACE(signal);
        const TSignalCounter counter(signal);
        std::ostringstream out, err;
        // The clock is read as the report begins, after the files are read.
        TCommandLineIO io{out, err, false, [signal] {
                              std::raise(signal);
                              return test::At(10, 0, 0);
                          }};
        EXPECT_EQ(128 + signal,
                  RunCommandLine({"compare", "-o", output, Dir.Path(), "a.dbf", "b.dbf"}, io));
        EXPECT_EQ(1, TSignalCounter::Count);
        EXPECT_EQ("old", ReadFile(output));
        EXPECT_THAT(out.str(), IsEmpty());
        EXPECT_THAT(err.str(), IsEmpty());
        int files = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(Utf8Path(Dir.Path())))
            ++files;
        EXPECT_EQ(5, files); // four exports and report.txt
    }
}

TEST_F(CommandLineTest, TextFormsEscapeControlBytesAndShowTheHeadersTypeLetters)
{
    test::TDbfWriter()
        .Version(0x30)
        .Field("\rNAME", 'C', 10)
        .Field("PRICE", 'F', 10, 2)
        .Field("COUNT", 'N', 5, 1)
        .Field("A\\B", 'C', 2)
        .Record({"x", "1.50", "2.0", "ab"})
        .WriteFile(Dir.File("vfp.dbf"));
    EXPECT_EQ(0, Run({"info", Dir.File("vfp.dbf")}));
    // Control bytes only are escaped: a backslash stays one, as in a Windows path.
    EXPECT_THAT(Out.str(), HasSubstr("  fields:\n    \\rNAME C 10 0\n    PRICE F 10 2\n"
                                     "    COUNT N 5 1\n    A\\B C 2 0\n"));
    EXPECT_EQ(0, Run({"info", "--json", Dir.File("vfp.dbf")}));
    EXPECT_THAT(Out.str(), HasSubstr(R"({"name":"\rNAME","type":"C","width":10,"decimals":0})"));
    EXPECT_THAT(Out.str(), HasSubstr(R"("type":"F")"));

    std::ofstream(Utf8Path(Dir.File("tab\there\x01.dbf"))) << "no table";
    std::ofstream(Utf8Path(Dir.File("back\\slash.dbf"))) << "no table";
    EXPECT_EQ(0, Run({"list", "--verbose", Dir.Path()}));
    EXPECT_THAT(Out.str(), HasSubstr("tab\\there\\001.dbf: left out, "));
    EXPECT_THAT(Out.str(), HasSubstr("\nback\\slash.dbf: left out, "));
}

TEST(CommandLineCommands, OnlyCommandsLeaveTheWindow)
{
    EXPECT_TRUE(IsCommandLineCommand("list"));
    EXPECT_TRUE(IsCommandLineCommand("compare"));
    EXPECT_TRUE(IsCommandLineCommand("info"));
    EXPECT_TRUE(IsCommandLineCommand("--help"));
    EXPECT_TRUE(IsCommandLineCommand("help"));
    EXPECT_TRUE(IsCommandLineCommand("--version"));
    EXPECT_TRUE(IsCommandLineCommand("--verbose"));
    EXPECT_FALSE(IsCommandLineCommand("--")); // what follows is the window's folder
    EXPECT_FALSE(IsCommandLineCommand("-"));
    EXPECT_FALSE(IsCommandLineCommand("/home/user/exports"));
    EXPECT_FALSE(IsCommandLineCommand(""));
}

TEST(WindowDisplay, TheWindowStartsOnlyWhereQtFindsADisplay)
{
    struct Case {
        const char* Display;
        const char* Wayland;
        const char* Platform;
        bool Starts;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false},
        {"", "", "", false},
        {":0", nullptr, nullptr, true},
        {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "offscreen", true},
        {nullptr, nullptr, "vnc:size=800x600", true},
        {nullptr, nullptr, "xcb", false},
        {":0", nullptr, "xcb", true},
        {":0", nullptr, "wayland", false},
        {nullptr, "wayland-0", "wayland-egl", true},
        {nullptr, nullptr, "wayland;xcb", false},
        {":0", nullptr, "wayland;xcb", true},
        {nullptr, nullptr, "xcb;offscreen", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Display ? c.Display : "-") + " " + (c.Wayland ? c.Wayland : "-")
                     + " " + (c.Platform ? c.Platform : "-"));
        EXPECT_EQ(c.Starts, WindowHasDisplay({c.Display, c.Wayland, c.Platform}));
    }

    // Qt's -platform argument wins over the environment.
    char program[] = "parivox", folder[] = "/f", option[] = "-platform", name[] = "offscreen";
    char* argv[] = {program, folder, option, name, nullptr};
    EXPECT_STREQ("offscreen", CurrentDisplayEnvironment(4, argv).Platform);
}

// The executable itself: what main chooses and what reaches the streams and the exit status.
using test::TProgramRun;
using test::TRunEnd;
using test::TRunOutput;

// Runs the program with `args`; `unset` names variables taken out of its environment.
// `stdoutPath` replaces the file standard output is read back from.
TProgramRun RunProgram(const std::vector<std::string>& args,
                       const std::vector<std::string>& unset = {},
                       const std::string& stdoutPath = {}, TRunEnd end = TRunEnd::Wait,
                       TRunOutput output = TRunOutput::File)
{
    return test::RunProgram(test::ExePath().string(), args, unset, stdoutPath, end, output);
}

TEST(Program, HelpVersionAndUsageErrorsFollowUnixConventions)
{
    TProgramRun run = RunProgram({"--help"});
    EXPECT_EQ(0, run.Status);
    EXPECT_THAT(run.Out, StartsWith("Usage:\n"));
    EXPECT_THAT(run.Err, IsEmpty());

    run = RunProgram({"--version"});
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ(std::string("parivox ") + ProgramVersion + "\n", run.Out);

    // Not taken for the window's folder, so no display is needed to refuse it.
    run = RunProgram({"--verbose"}, {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"});
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("parivox: unknown option '--verbose'\n" + std::string(UsageHint), run.Err);
    EXPECT_THAT(run.Out, IsEmpty());

    run = RunProgram({"compare", "/nonexistent"});
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("parivox: Folder \"/nonexistent\" not found\n", run.Err);
    EXPECT_THAT(run.Out, IsEmpty());
}

TEST(Program, TheWindowWithoutADisplaySaysSoInOneLine)
{
#ifndef PARIVOX_EXE_HAS_WINDOW
    GTEST_SKIP() << "built without the window";
#endif
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"/some/folder"},
          std::vector<std::string>{"--", "-folder"}}) {
        SCOPED_TRACE(args.empty() ? "(none)" : args.back());
        const TProgramRun run = RunProgram(args, noDisplay);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ(std::string(NoDisplayMessage) + "\n", run.Err);
        EXPECT_THAT(run.Out, IsEmpty());
    }
}

// The window is a program of its own beside parivox; without it the window cannot start,
// and parivox names each place it looked, with that place's own reason.
TEST(Program, WithoutTheWindowsProgramTheWindowSaysWhatIsMissing)
{
#ifndef PARIVOX_EXE_HAS_WINDOW
    GTEST_SKIP() << "built without the window";
#else
    struct Case {
        std::string Folder;       // where parivox lies
        std::string Shown;        // that folder as the message shows it
        bool UnrunnableBeside;    // a window program beside it that cannot be run
        std::string ReasonBeside; // the first place's reason
    };
    const Case cases[] = {
        {"plain", "plain", false, "No such file or directory"},
        {"car\rriage", "car\\rriage", true, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Folder);
        test::TTempDir dir;
        const std::string folder = dir.File(c.Folder);
        std::filesystem::create_directory(folder);
        const std::string alone = folder + "/parivox";
        std::filesystem::copy_file(test::ExePath(), alone);
        std::filesystem::permissions(alone, std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        if (c.UnrunnableBeside)
            std::ofstream(folder + "/parivox-window") << "no program";
        // The offscreen platform needs no display: parivox goes on to start the window.
        const TProgramRun run = test::RunProgram(alone, {"/some/folder", "-platform", "offscreen"});
        const std::string shown = dir.Path() + "/" + c.Shown;
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: cannot start the window " + shown + "/parivox-window: " + c.ReasonBeside
                      + "\n" + "parivox: cannot start the window " + shown
                      + "/../libexec/parivox/parivox-window: No such file or directory\n",
                  run.Err);
        EXPECT_THAT(run.Out, IsEmpty());
    }
#endif
}

// The window takes one folder: a second operand makes the first a mistyped command, refused
// before any display is looked for. Qt's options after the folder still go to the window.
TEST(Program, ASecondOperandWhereTheWindowTakesAFolderIsAnUnknownCommand)
{
    const std::vector<std::string> noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    struct Case {
        std::vector<std::string> Args;
        std::string Command;
    };
    const Case cases[] = {
        {{"comapre", "samples"}, "comapre"},
        {{"comapre", "samples", "shop1.dbf"}, "comapre"},
        {{"--", "-folder", "other"}, "-folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Command);
        const TProgramRun run = RunProgram(c.Args, noDisplay);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: unknown command '" + c.Command + "'\n" + UsageHint, run.Err);
        EXPECT_THAT(run.Out, IsEmpty());
    }
#ifdef PARIVOX_EXE_HAS_WINDOW
    const TProgramRun run = RunProgram({"/some/folder", "-style", "fusion"}, noDisplay);
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ(std::string(NoDisplayMessage) + "\n", run.Err);
#endif
}

} // namespace
} // namespace parivox

namespace parivox {
namespace {

TEST(Program, AFullDiskOrAnInterruptionIsWhatTheProgramEndsWith)
{
    test::TTempDir dir;
    test::WriteExport(dir.File("a.dbf"), {{"7", "Молоко"}});
    test::WriteExport(dir.File("b.dbf"), {{"7", "Кефир"}});
    for (const std::vector<std::string>& args : {std::vector<std::string>{"compare", dir.Path()},
                                                 std::vector<std::string>{"list", dir.Path()}}) {
        SCOPED_TRACE(args[0]);
        const TProgramRun run = RunProgram(args, {}, "/dev/full");
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: cannot write the report: No space left on device\n", run.Err);
    }

    // Writing to a pipe nobody reads waits; SIGINT then ends the run with its status and
    // leaves the pipe and the folder as they were.
    const std::string fifo = dir.File("out.fifo");
    ASSERT_TRUE(test::MakeFifo(fifo));
    const TProgramRun run
        = RunProgram({"compare", "-o", fifo, dir.Path()}, {}, {}, TRunEnd::InterruptAgain);
    EXPECT_EQ(130, run.Status);
    EXPECT_THAT(run.Err, IsEmpty());
    EXPECT_TRUE(test::IsFifo(fifo));
    int files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(Utf8Path(dir.Path())))
        ++files;
    EXPECT_EQ(3, files);
}

// A reader that quits (`| head -c 10`, a named pipe's reader gone) is a failure to write,
// said in one line with status 2, not an end by SIGPIPE.
TEST(Program, AReaderThatQuitsIsAFailureToWrite)
{
    test::TTempDir dir;
    // A report larger than a pipe holds, so the writer still writes when the reader quits.
    std::vector<test::TExportRow> first, second;
    for (int i = 0; i < 4000; ++i) {
        first.push_back(
            {std::to_string(1000000 + i), "Молоко пастеризованное " + std::to_string(i)});
        second.push_back({std::to_string(1000000 + i), "Кефир обезжиренный " + std::to_string(i)});
    }
    test::WriteExport(dir.File("a.dbf"), first);
    test::WriteExport(dir.File("b.dbf"), second);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"compare", dir.Path()},
          std::vector<std::string>{"list", dir.Path()}, std::vector<std::string>{"--help"}}) {
        SCOPED_TRACE(args[0]);
        const TProgramRun run = RunProgram(args, {}, {}, TRunEnd::Wait, TRunOutput::ClosedPipe);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: cannot write the report: Broken pipe\n", run.Err);
    }

#ifndef _WIN32 // no named pipes there
    const std::string fifo = dir.File("out.fifo");
    ASSERT_TRUE(test::MakeFifo(fifo));
    std::thread reader([&] {
        std::ifstream in(fifo, std::ios::binary);
        char byte = 0;
        in.get(byte);
    });
    const TProgramRun run = RunProgram({"compare", "-o", fifo, dir.Path()});
    reader.join();
    EXPECT_EQ(2, run.Status);
    EXPECT_EQ("parivox: Cannot write file \"" + fifo + "\". Broken pipe\n", run.Err);
    EXPECT_TRUE(test::IsFifo(fifo));
#endif
}

} // namespace
} // namespace parivox

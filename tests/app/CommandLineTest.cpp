#include "app/cli/CommandLine.h"

#include "app/cli/WindowDisplay.h"
#include "app/cli/WindowLaunch.h"
#include "platform/CodePage.h"
#include "platform/DescriptorOutput.h"
#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/app/CommandLineFixture.h"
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

namespace parivox::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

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

} // namespace
} // namespace parivox::test

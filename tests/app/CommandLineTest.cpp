#include "app/CommandLine.h"

#include "ExportFixtures.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace parivox {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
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
        std::ofstream(Dir.File("broken.dbf")) << "no table";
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
    = "03.02.2010 10:00:00 - начало обработки\r\n"
      "\r\n"
      "[7] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:\r\n"
      "    \"Молоко\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category\r\n"
      "    \"Кефир\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category\r\n"
      "Штрих-код не является кодом EAN!\r\n"
      "\r\n"
      "03.02.2010 10:00:00 - обработка завершена. Всего замечаний: 1\r\n";

TEST_F(CommandLineTest, CompareWritesTheReportInEitherEncoding)
{
    EXPECT_EQ(1, Run({"compare", Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(ReportUtf8, Out.str());
    EXPECT_THAT(Err.str(), IsEmpty());

    EXPECT_EQ(1, Run({"compare", "--encoding", "cp1251", Dir.Path(), "a.dbf", "b.dbf"}));
    EXPECT_EQ(Utf8ToAnsi(ReportUtf8), Out.str());

    EXPECT_EQ(0, Run({"compare", "--no-check", "--encoding=utf-8", Dir.Path(), "clean.dbf"}));
    EXPECT_THAT(Out.str(), HasSubstr("Всего замечаний: 0\r\n"));
}

TEST_F(CommandLineTest, CompareWithoutNamesTakesTheUsableFilesInListOrder)
{
    // broken.dbf is left out as the window's list would; a, b, clean in name order.
    EXPECT_EQ(1, Run({"compare", "--quiet", Dir.Path()}));
    EXPECT_THAT(Out.str(), HasSubstr("\"Кефир\".     ФАЙЛ: \"b.dbf\""));
    EXPECT_THAT(Out.str(), HasSubstr("Всего замечаний: 1\r\n"));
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
    EXPECT_EQ(
        "Access out of range\n", Err.str()); // the engine's own message, as the window shows it

    const std::string fresh = Dir.File("fresh.txt");
    EXPECT_EQ(2, Run({"compare", "--output=" + fresh, Dir.Path(), "missing.dbf"}));
    EXPECT_FALSE(std::filesystem::exists(fresh));

    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Dir.Path()))
        files += entry.path().filename().string().find(".tmp") == std::string::npos ? 1 : 100;
    EXPECT_EQ(5, files); // four exports and report.txt
}

TEST_F(CommandLineTest, FailureMessagesAreUtf8)
{
    test::TExportLayout noName;
    noName.Without = "NAME";
    test::WriteExport(Dir.File("noname.dbf"), {{"1", "x"}}, noName);
    EXPECT_EQ(2, Run({"compare", Dir.Path(), "noname.dbf"}));
    EXPECT_EQ("Field 'NAME' not found\n", Err.str());
    EXPECT_THAT(Out.str(), IsEmpty());

    EXPECT_EQ(2, Run({"compare", "--output", Dir.File("no/such/folder.txt"), Dir.Path(), "a.dbf"}));
    EXPECT_THAT(Err.str(), StartsWith("Cannot create file"));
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(2, Run(c.Args));
        EXPECT_THAT(Err.str(), StartsWith("parivox: " + c.Message));
        EXPECT_THAT(Err.str(), HasSubstr("Usage:"));
    }
    for (const char* help : {"--help", "-h"}) {
        EXPECT_EQ(2, Run({help}));
        EXPECT_THAT(Out.str(), HasSubstr("parivox compare [--no-check]"));
    }
    EXPECT_EQ(2, Run({"compare", "--help"}));
    EXPECT_THAT(Out.str(), HasSubstr("Usage:"));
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

    EXPECT_EQ(0, Run({"list", Dir.File("none")}));
    EXPECT_THAT(Out.str(), IsEmpty());
}

TEST_F(CommandLineTest, ProgressLineOnlyOnATerminalAndNotWhenQuiet)
{
    struct Case {
        bool Terminal;
        bool Quiet;
        bool Shown;
    };
    for (const Case c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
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
        EXPECT_THAT(out.str(), StartsWith("03.02.2010 10:00:00 - начало обработки\r\n"));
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

    EXPECT_EQ(2, Run({"info", "--json", Dir.File("info.dbf"), Dir.File("broken.dbf")}));
    const std::string json = Out.str();
    EXPECT_THAT(json, HasSubstr("\"version\":\"dBase III+\",\"lastUpdate\":\"2024-01-15\","
                                "\"headerRecordCount\":2,\"rows\":2,\"deleted\":1,\"codePage\":0,"
                                "\"hasMemo\":false,\"fields\":[{\"name\":\"ISDEL\",\"type\":\"N\","
                                "\"width\":1,\"decimals\":0},"));
    EXPECT_THAT(json, HasSubstr("broken.dbf\",\"error\":\"Access out of range\"}\n"));
}

TEST(CommandLineCommands, OnlyCommandsLeaveTheWindow)
{
    EXPECT_TRUE(IsCommandLineCommand("list"));
    EXPECT_TRUE(IsCommandLineCommand("compare"));
    EXPECT_TRUE(IsCommandLineCommand("info"));
    EXPECT_TRUE(IsCommandLineCommand("--help"));
    EXPECT_FALSE(IsCommandLineCommand("/home/user/exports"));
    EXPECT_FALSE(IsCommandLineCommand(""));
}

} // namespace
} // namespace parivox

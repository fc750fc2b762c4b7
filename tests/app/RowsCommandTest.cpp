// `parivox rows`: any DBF file's rows as the table gives them, in every form; held against a
// walk of the table through its fields over the corpus of files written by other programs.
#include "app/cli/CommandLine.h"
#include "app/reports/TableRows.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

namespace parivox {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

TRun Rows(std::vector<std::string> args, bool outIsTerminal = false)
{
    std::ostringstream out;
    std::ostringstream err;
    TCommandLineIO io{out, err, false, {}, outIsTerminal};
    args.insert(args.begin(), "rows");
    TRun run;
    run.Status = RunCommandLine(args, io);
    run.Out = out.str();
    run.Err = err.str();
    return run;
}

// What a walk of the table through its fields gives, in the JSON form's shape.
nlohmann::json WalkTable(const std::string& file)
{
    TMemDBFTable table;
    table.SetFileName(file);
    table.OpenDataset();
    nlohmann::json fields = nlohmann::json::array();
    for (int i = 0; i < table.FieldCount(); ++i)
        fields.push_back(AnsiToUtf8(table.Fields(i).FieldName()));
    nlohmann::json rows = nlohmann::json::array();
    for (table.MoveFirst(); !table.IsEmpty() && !table.AtEnd(); table.MoveNext()) {
        nlohmann::json values = nlohmann::json::object();
        for (int i = 0; i < table.FieldCount(); ++i) {
            const TField& field = table.Fields(i);
            values[AnsiToUtf8(field.FieldName())]
                = field.IsNull() ? nlohmann::json() : nlohmann::json(AnsiToUtf8(field.ValueText()));
        }
        rows.push_back({{"record", table.RecordNumber()}, {"deleted", false}, {"values", values}});
    }
    return {{"fields", fields}, {"rows", rows}};
}

TEST(RowsCommand, JsonIsTheTablesWalkForEveryFileOfTheCorpus)
{
    if (const std::string missing = test::CorpusMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    int files = 0, refused = 0;
    for (const std::filesystem::path& path : test::DbfFilesUnder(test::CorpusDir())) {
        const std::string file = path.string();
        SCOPED_TRACE(file);
        ++files;
        nlohmann::json expected;
        std::string refusal;
        try {
            expected = WalkTable(file);
        } catch (const std::exception& e) {
            refusal = AnsiToUtf8(e.what());
        }
        const TRun run = Rows({"--format", "json", file});
        if (!refusal.empty()) {
            ++refused;
            EXPECT_EQ(2, run.Status);
            EXPECT_EQ("parivox: " + file + ": " + refusal + "\n", run.Err);
            continue;
        }
        EXPECT_EQ(0, run.Status) << run.Err;
        EXPECT_EQ(expected, nlohmann::json::parse(run.Out, nullptr, false));
    }
    // Both folders were read, and most files open.
    EXPECT_GE(files, 60);
    EXPECT_LT(refused, files / 2);
}

class RowsCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::TDbfWriter()
            .Field("KOD", 'C', 13)
            .Field("NAME", 'C', 12)
            .Field("PRICE", 'N', 6, 2)
            .Field("SOLD", 'L', 1)
            .Record({"4601234567890", AnsiToOem(Utf8ToAnsi("Хлеб")), "12.50", "T"})
            .Record({"0000000000000", "Old", "1.00", "F"}, /*deleted=*/true)
            .Record({"2001234567893", AnsiToOem(Utf8ToAnsi("Сыр \"Р\", 45%")), "", "?"})
            .WriteFile(Dir.File("goods.dbf"));
    }

    test::TTempDir Dir;
};

TEST_F(RowsCommandTest, TextAlignsTheTablesValuesAndTheFilterAndDeletedChooseTheRows)
{
    TRun run = Rows({Dir.File("goods.dbf")});
    EXPECT_EQ(0, run.Status) << run.Err;
    EXPECT_EQ("#  KOD            NAME          PRICE  SOLD\n"
              "1  4601234567890  Хлеб          12,5   True\n"
              "3  2001234567893  Сыр \"Р\", 45%\n",
              run.Out);

    // Numbers in the regional format, as the table gives them (a decimal comma here).
    run = Rows({"--filter", "NAME = л", Dir.File("goods.dbf")});
    EXPECT_EQ("#  KOD            NAME  PRICE  SOLD\n1  4601234567890  Хлеб  12,5   True\n",
              run.Out);
    run = Rows({"--deleted", "--filter", "PRICE < 2", Dir.File("goods.dbf")});
    EXPECT_EQ("#  *  KOD            NAME  PRICE  SOLD\n"
              "2  *  0000000000000  Old   1      False\n",
              run.Out);

    run = Rows({"--format", "csv", "--filter=PRICE>2", Dir.File("goods.dbf")});
    EXPECT_EQ("record,deleted,KOD,NAME,PRICE,SOLD\r\n1,0,4601234567890,Хлеб,\"12,5\",True\r\n",
              run.Out);
}

// A value with control bytes is shown escaped and its column is as wide as the escaped text,
// in UTF-8 and in the window's code page alike; a Cyrillic value is a character a byte.
TEST_F(RowsCommandTest, TextWidensAColumnToAnEscapedValue)
{
    test::TDbfWriter()
        .Field("NAME", 'C', 8)
        .Field("KOD", 'C', 3)
        .Record({AnsiToOem(Utf8ToAnsi("Сок")), "1"})
        .Record({"a\tb\rc", "2"})
        .WriteFile(Dir.File("escaped.dbf"));
    TRun run = Rows({Dir.File("escaped.dbf")});
    EXPECT_EQ(0, run.Status) << run.Err;
    EXPECT_EQ("#  NAME     KOD\n"
              "1  Сок      1\n"
              "2  a\\tb\\rc  2\n",
              run.Out);
    run = Rows({"--encoding", "cp1251", "--newline", "lf", Dir.File("escaped.dbf")});
    EXPECT_EQ(Utf8ToAnsi("#  NAME     KOD\n"
                         "1  Сок      1\n"
                         "2  a\\tb\\rc  2\n"),
              run.Out);
}

TEST_F(RowsCommandTest, AFilterThatSelectsNothingKnownIsAUsageErrorAndABinaryFormNeedsAFile)
{
    struct Case {
        std::vector<std::string> Args;
        bool OutIsTerminal;
        std::string Message;
    };
    const Case cases[] = {
        {{"--filter", "NAME", "goods.dbf"},
         false,
         "filter 'NAME' compares nothing (>=, <=, <>, >, < or =)"},
        {{"--filter", "COLOUR = red", "goods.dbf"},
         false,
         "filter 'COLOUR = red': the table has no field 'COLOUR'"},
        {{"--format", "xlsx", "goods.dbf"},
         true,
         "the xlsx form is no text for a terminal: give --output FILE or send it through a pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        std::vector<std::string> args = c.Args;
        args.back() = Dir.File(args.back());
        const TRun run = Rows(args, c.OutIsTerminal);
        EXPECT_EQ(2, run.Status);
        EXPECT_EQ("parivox: " + c.Message + "\n" + UsageHint, run.Err);
        EXPECT_EQ("", run.Out);
    }
    // Through a pipe the workbook is written.
    const TRun piped = Rows({"--format", "xlsx", Dir.File("goods.dbf")});
    EXPECT_EQ(0, piped.Status);
    EXPECT_EQ("PK", piped.Out.substr(0, 2));
}

// The file is read as its rows are written: a sink that cuts the file short when the first
// bytes reach it makes the walk fail on the rows that are gone, in each form (the text's after
// its measuring walk, which reads the file again).
TEST_F(RowsCommandTest, RowsAreWrittenBeforeTheFileIsRead)
{
    // Some megabytes, so that neither the first window nor the first piece of output holds all.
    test::TDbfWriter writer;
    writer.Field("KOD", 'C', 13).Field("NAME", 'C', 80);
    for (int i = 0; i < 40000; ++i)
        writer.Record({std::to_string(i), "goods"});
    const std::string file = Dir.File("large.dbf");
    const std::uintmax_t header = writer.DefaultHeaderLength();
    struct TCutSink final : TByteSink {
        std::string File;
        std::uintmax_t Keep = 0;
        std::size_t Pieces = 0;
        void Write(std::string_view) override
        {
            if (Pieces++ == 0)
                std::filesystem::resize_file(Utf8Path(File), Keep);
        }
    };
    using TForm = void (*)(TTableRowsWalk&, TByteSink&);
    const std::pair<const char*, TForm> forms[] = {
        {"text", [](TTableRowsWalk& rows, TByteSink& sink) { RowsText(rows, true, "\n", sink); }},
        {"csv", [](TTableRowsWalk& rows, TByteSink& sink) { RowsCsv(rows, true, "\n", sink); }},
        {"json", [](TTableRowsWalk& rows, TByteSink& sink) { RowsJson(rows, sink); }},
    };
    for (const auto& [name, form] : forms) {
        SCOPED_TRACE(name);
        writer.WriteFile(file);
        TTableRowsWalk rows(file, "", false);
        TCutSink sink;
        sink.File = file;
        sink.Keep = header + 94;
        EXPECT_EQ("File \"" + FileNameToAnsi(file) + "\" changed while it was read",
                  test::ErrorOf([&] { form(rows, sink); }));
        EXPECT_GT(sink.Pieces, 0u);
    }
}

} // namespace
} // namespace parivox

// The comparison's run: failures in reading order, memory and threads, empty inputs, the
// date and time, progress in both phases, cancels and the files' names and order.

#include "compare/BarCodesUnit.h"
#include "compare/Comparison.h"
#include "compare/ExportReader.h"
#include "compare/FileList.h"
#include "platform/Utf8Path.h"
#include "tests/compare/ComparisonFixture.h"
#include "tests/support/ComparisonReport.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/SettingsGuard.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

TEST_F(ComparisonTest, FailuresEndTheRunAndStopTheSink)
{
    TExportLayout logicalMain;
    logicalMain.IsMainType = 'L';
    Write("logical-main.dbf", {{"1", "A", "C", "0", "T"}}, logicalMain);
    TExportLayout textDel;
    textDel.IsDelType = 'C';
    Write("text-del.dbf", {{"1", "A", "C", "x"}}, textDel);
    TExportLayout noName;
    noName.Without = "NAME";
    Write("no-name.dbf", {{"1", "A"}}, noName);
    TExportLayout noKod;
    noKod.Without = "KOD";
    Write("no-kod-empty.dbf", {}, noKod);
    std::filesystem::create_directory(Utf8Path(Dir.File("folder.dbf")));

    struct Case {
        std::string File;
        std::string Message; // a part of it
    };
    const Case cases[] = {
        {"logical-main.dbf", "Cannot access field 'ISMAIN' as type Integer"},
        {"text-del.dbf", "'x' is not a valid integer value"},
        {"no-name.dbf", "Field 'NAME' not found"},
        {"no-kod-empty.dbf", "Field 'KOD' not found"},
        {"missing.dbf", "missing.dbf"},
        {"folder.dbf", "folder.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        Sink = {};
        try {
            Run({c.File});
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_THAT(e.Message(), HasSubstr(c.Message));
        }
        EXPECT_EQ(1, Sink.Stops);
        EXPECT_EQ("stop", Sink.Events.back());
    }
}

// Running out of memory or of threads ends a run in words a user can act on, however the
// system words it. Each run is made in a child whose address space is capped: a file larger
// than memory is a sparse one (its header valid, so it is listed), a thread with no room for
// its stack cannot start.
TEST_F(ComparisonTest, OutOfMemoryAndOutOfThreadsNameWhatFailed)
{
    if (test::SanitizerBuild)
        GTEST_SKIP() << "a sanitizer's allocator ends the process on a failed allocation";
    // The child runs afresh (not a copy of this process), so no stack of an ended thread is
    // kept for reuse.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Write("small.dbf", {{"1", "A"}});
    if (!test::WriteSparseFile(Dir.File("huge.dbf"), test::ExportWriter({}).Bytes(),
                               std::uint64_t{64} << 30))
        GTEST_SKIP() << "the file system refuses a sparse file of 64 GB";
    ASSERT_EQ(ListExportFiles(Dir.Path()), (std::vector<std::string>{"huge.dbf", "small.dbf"}));

    struct Case {
        std::uint64_t Margin; // what the child may map beyond what it holds
        std::vector<std::string> Files;
        std::string Message;
    };
    const Case cases[] = {
        {std::uint64_t{1} << 30,
         {"small.dbf", "huge.dbf"},
         "Not enough memory to read file \"DIR/huge.dbf\""},
        {std::uint64_t{1} << 20,
         {"small.dbf"},
         "Cannot start the reading thread. Resource temporarily unavailable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EXIT(
            {
                if (!test::CapAddressSpace(c.Margin))
                    std::exit(2);
                try {
                    Run(c.Files);
                } catch (const Exception& e) {
                    // The child made its own folder: DIR stands for it.
                    std::string message = e.Message();
                    if (const auto at = message.find(Dir.Path()); at != std::string::npos)
                        message.replace(at, Dir.Path().size(), "DIR");
                    std::fprintf(stderr, "[%s] stops: %d\n", message.c_str(), Sink.Stops);
                    std::exit(0);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "[%s]\n", e.what());
                }
                std::exit(1);
            },
            ::testing::ExitedWithCode(0), HasSubstr("[" + c.Message + "] stops: 1"));
    }
}

// Files are read ahead of the index: a failure must still end the run where reading the
// files one by one would meet it, after every row before it was taken.
TEST_F(ComparisonTest, FailuresSurfaceInReadingOrder)
{
    constexpr int Rows = 20000; // several of the reader's batches
    std::vector<TExportRow> good(Rows, TExportRow{"1", "A"});
    Write("good.dbf", good);
    std::vector<TExportRow> late = good;
    late[Rows / 2].IsDel = "x";
    TExportLayout textDel;
    textDel.IsDelType = 'C';
    Write("late-bad-value.dbf", late, textDel);
    TExportLayout noName;
    noName.Without = "NAME";
    Write("no-name.dbf", {{"1", "A"}}, noName);

    const std::string reading = "Построение списка штрих-кодов для файла: ";
    struct Case {
        std::vector<std::string> Files;
        std::string Message; // a part of it
        std::vector<std::string> Steps;
        double LastPercent;
    };
    const Case cases[] = {
        // The next file fails to open while the one before is being filed.
        {{"good.dbf", "missing.dbf", "good.dbf"}, "missing.dbf", {reading + "good.dbf"}, 100.0},
        // It opens and fails at its first row.
        {{"good.dbf", "no-name.dbf"},
         "Field 'NAME' not found",
         {reading + "good.dbf", reading + "no-name.dbf"},
         100.0},
        // A failure halfway through a file wins over a file after it that is missing.
        {{"late-bad-value.dbf", "missing.dbf"},
         "'x' is not a valid integer value",
         {reading + "late-bad-value.dbf"},
         100.0 * (Rows / 2) / Rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Files[0] + ", " + c.Files[1]);
        Sink = {};
        try {
            Run(c.Files);
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_THAT(e.Message(), HasSubstr(c.Message));
        }
        EXPECT_EQ(c.Steps, Sink.Steps);
        ASSERT_FALSE(Sink.Percents.empty());
        EXPECT_DOUBLE_EQ(c.LastPercent, Sink.Percents.back());
        EXPECT_EQ(1, Sink.Stops);
    }
}

TEST_F(ComparisonTest, FieldsOtherThanKodAreNeededOnlyWhenARowIsRead)
{
    TExportLayout noCategory;
    noCategory.Without = "CATEGORY";
    Write("empty.dbf", {}, noCategory);
    Write("hidden.dbf", {{"1", "A", "C", "0", "1", true}}, noCategory);
    const TComparisonReport report = Run({"empty.dbf", "hidden.dbf"});
    EXPECT_EQ(0, report.RemarkCount);
}

TEST_F(ComparisonTest, NoFileOrOnlyEmptyFiles)
{
    Write("empty.dbf", {});
    for (const std::vector<std::string>& names : {std::vector<std::string>{}, {"empty.dbf"}}) {
        const TComparisonReport report = Run(names);
        EXPECT_THAT(Utf8Lines(report.Lines),
                    ElementsAre("03.02.2010 14:05:07 - начало обработки", "",
                                "03.02.2010 14:05:09 - обработка завершена. Всего замечаний: 0"));
        EXPECT_EQ(0, report.RemarkCount);
    }
}

TEST_F(ComparisonTest, DateTimeFollowsTheRegionalSettingsAndMidnightShowsTheDateAlone)
{
    TComparisonInput input{Dir.Path(), {}, true};
    TComparisonReport report = RunComparison(
        input, [] { return EncodeDate(2010, 2, 3); }, Sink);
    EXPECT_EQ("03.02.2010 - начало обработки", AnsiToUtf8(report.Lines.front()));
    EXPECT_EQ("03.02.2010 - обработка завершена. Всего замечаний: 0",
              AnsiToUtf8(report.Lines.back()));

    test::TSettingsGuard<TFormatSettings> guard{FormatSettings()};
    FormatSettings().ShortDateFormat = "yyyy-MM-dd";
    FormatSettings().LongTimeFormat = "HH:mm:ss";
    report = RunComparison(
        input, [] { return test::At(4, 5, 6); }, Sink);
    EXPECT_EQ("2010-02-03 04:05:06 - начало обработки", AnsiToUtf8(report.Lines.front()));
}

TEST_F(ComparisonTest, ProgressCallsInBothPhases)
{
    const std::string bar1 = Ean13("460000000001"), bar2 = Ean13("460000000002");
    Write("a.dbf", {{bar1, "A"}, {"x", "X", "C", "0", "1", true}, {bar2, "B"}, {bar1, "A"}});
    Write("b.dbf", {{bar2, "B"}});

    Run({"a.dbf", "b.dbf"});
    EXPECT_THAT(Sink.Steps, ElementsAre("Построение списка штрих-кодов для файла: a.dbf",
                                        "Построение списка штрих-кодов для файла: b.dbf",
                                        "Сбор данных для штрих-кода: " + bar1,
                                        "Сбор данных для штрих-кода: " + bar2));
    // Rows 1 and 4 of 4 (the first and last of its batch; row 2 is flagged deleted), row 1
    // of 1, then barcode 0 and 1 of 2.
    EXPECT_THAT(Sink.Percents, ElementsAre(25.0, 100.0, 100.0, 0.0, 50.0));
    EXPECT_EQ(5, Sink.Checks);
    // Every Percent is followed by CheckCancel; Stop comes once, last.
    for (std::size_t i = 0; i < Sink.Events.size(); ++i) {
        if (Sink.Events[i] == "percent") {
            EXPECT_EQ("check", Sink.Events.at(i + 1));
        }
    }
    EXPECT_EQ(1, Sink.Stops);
    EXPECT_EQ("stop", Sink.Events.back());
}

// While the files are read, the progress is shown before every 64th row of a batch and
// before its last row, with that row's figure.
TEST_F(ComparisonTest, ProgressWhileReadingComesEvery64RowsAndAtTheLast)
{
    std::vector<TExportRow> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({std::to_string(i), "A"});
    Write("a.dbf", rows);
    Run({"a.dbf"});
    ASSERT_GE(Sink.Percents.size(), 5u);
    EXPECT_THAT(std::vector<double>(Sink.Percents.begin(), Sink.Percents.begin() + 5),
                ElementsAre(0.5, 32.5, 64.5, 96.5, 100.0));
    EXPECT_EQ(5u + 200u, Sink.Percents.size()); // then one per barcode
}

TEST_F(ComparisonTest, CancelInEitherPhase)
{
    Write("a.dbf", {{"1", "A"}, {"2", "B"}, {"1", "C"}});
    // Three rows, then two barcodes: calls 1-2 are rows (the first and the last), 3-4
    // barcodes.
    for (int at : {1, 2, 3, 4}) {
        SCOPED_TRACE(at);
        Sink = {};
        Sink.CancelAt = at;
        try {
            Run({"a.dbf"});
            ADD_FAILURE() << "no cancel";
        } catch (const ECancelled& e) {
            EXPECT_EQ("Прервано пользователем!", AnsiToUtf8(e.Message()));
        }
        EXPECT_EQ(at, Sink.Checks);
        EXPECT_EQ(1, Sink.Stops);
        EXPECT_EQ("stop", Sink.Events.back());
    }
}

TEST_F(ComparisonTest, FolderJoinsWithOneDelimiterAndFileNumbersFollowTheTickedOrder)
{
    Write("b.dbf", {{"7", "Same"}});
    Write("a.dbf", {{"7", "Same"}, {"7", "Other"}});
    TComparisonInput input{Dir.Path() + "/", {"b.dbf", "a.dbf"}, false};
    const TComparisonReport report = RunComparison(
        input, [] { return test::At(1, 2, 3); }, Sink);
    EXPECT_THAT(
        Body(report),
        ElementsAre(
            "", "[7] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:",
            "    \"Same\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category",
            "    \"Same\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category",
            "    \"Other\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Category"));
}

TEST_F(ComparisonTest, NonAsciiFileNamesAreReportedInAnsi)
{
    const std::string name = "Магазин №1.dbf";
    Write(name, {{"7", "A"}, {"7", "B"}});
    const TComparisonReport report = Run({name}, false);
    EXPECT_THAT(Body(report)[2], HasSubstr("ФАЙЛ: \"Магазин №1.dbf\" ЗАПИСЬ: 1"));
}

} // namespace
} // namespace parivox::test

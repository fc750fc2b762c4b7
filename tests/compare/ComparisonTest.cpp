#include "compare/Comparison.h"

#include "compare/BarCodesUnit.h"
#include "compare/ExportReader.h"
#include "compare/FileList.h"
#include "platform/Utf8Path.h"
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

namespace parivox {
namespace {

using test::RunComparison;
using test::TComparisonReport;
using test::TExportLayout;
using test::TExportRow;
using test::Utf8Lines;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

class ECancelled : public Exception {
public:
    using Exception::Exception;
};

// Records every call in order; CheckCancel raises at its CancelAt-th call after a SetPercent.
// A CheckCancel on its own is the run waiting for a file to be read: how often that happens
// depends on the machine, so it is recorded apart ("wait") and counted in Waits.
class TRecordingSink : public TProgressSink {
public:
    std::vector<std::string> Events;
    std::vector<std::string> Steps;
    std::vector<double> Percents;
    int Checks = 0;
    int Waits = 0;
    int Stops = 0;
    int CancelAt = 0;

    void SetStepText(const std::string& ansi) override
    {
        Events.push_back("step");
        Steps.push_back(AnsiToUtf8(ansi));
    }
    void SetPercent(double percent) override
    {
        Events.push_back("percent");
        Percents.push_back(percent);
    }
    void CheckCancel() override
    {
        if (Events.empty() || Events.back() != "percent") {
            Events.push_back("wait");
            ++Waits;
            return;
        }
        Events.push_back("check");
        if (++Checks == CancelAt)
            throw ECancelled(Utf8ToAnsi("Прервано пользователем!"));
    }
    void Stop() override
    {
        Events.push_back("stop");
        ++Stops;
    }
};

std::string Ean13(const std::string& twelve)
{
    return twelve + CalcEANCheckDigit(twelve);
}

class ComparisonTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<TExportRow>& rows,
                      const TExportLayout& layout = {})
    {
        test::WriteExport(Dir.File(name), rows, layout);
        return name;
    }

    // The start at 14:05:07, the end at 14:05:09.
    TComparisonReport Run(const std::vector<std::string>& names, bool check = true)
    {
        TComparisonInput input{Dir.Path(), names, check};
        int calls = 0;
        const TClock clock
            = [&calls] { return ++calls == 1 ? test::At(14, 5, 7) : test::At(14, 5, 9); };
        return RunComparison(input, clock, Sink);
    }

    // Filler rows: valid, distinct barcodes under one name each.
    static std::vector<TExportRow> Fillers(int count, int base)
    {
        std::vector<TExportRow> rows;
        for (int i = 0; i < count; ++i) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "4600000%05d", base + i);
            rows.push_back({Ean13(digits), "Filler " + std::to_string(base + i)});
        }
        return rows;
    }

    // The lines of the report between the start line and the empty line before the end.
    static std::vector<std::string> Body(const TComparisonReport& report)
    {
        const std::vector<std::string> lines = Utf8Lines(report.Lines);
        return {lines.begin() + 1, lines.end() - 2};
    }

    test::TTempDir Dir;
    TRecordingSink Sink;
};

TEST_F(ComparisonTest, ExampleReportByteForByte)
{
    const std::string category = "Кондитерские изделия";
    std::vector<TExportRow> shop1 = Fillers(4, 1);
    shop1.push_back({"2001234567893", "Шоколад молочный 100 г", category, "0", "1"});
    std::vector<TExportRow> shop2 = Fillers(11, 1);
    shop2.push_back({"2001234567893", "Шоколад горький 100 г", category, "1", "0"});
    Write("shop1.dbf", shop1);
    Write("shop2.dbf", shop2);

    const TComparisonReport report = Run({"shop1.dbf", "shop2.dbf"});

    const std::vector<std::string> expected = {
        "03.02.2010 14:05:07 - начало обработки",
        "",
        "[2001234567893] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:",
        "    \"Шоколад молочный 100 г\".     ФАЙЛ: \"shop1.dbf\" ЗАПИСЬ: 5 КАТЕГОРИЯ: Кондитерские изделия",
        "    \"Шоколад горький 100 г\".  ЗАПИСЬ УДАЛЕНА   ДОП.ШТРИХ-КОД  ФАЙЛ: \"shop2.dbf\" ЗАПИСЬ: 12 "
        "КАТЕГОРИЯ: Кондитерские изделия",
        "",
        "03.02.2010 14:05:09 - обработка завершена. Всего замечаний: 1",
    };
    std::vector<std::string> expectedAnsi;
    for (const std::string& line : expected)
        expectedAnsi.push_back(Utf8ToAnsi(line));
    EXPECT_EQ(expectedAnsi, report.Lines); // the window's bytes
    EXPECT_EQ(1, report.RemarkCount);
}

TEST_F(ComparisonTest, FourMarkCombinations)
{
    // One name under an invalid barcode: a block that lists every row.
    Write("f.dbf", {{"1", "X", "Y", "0", "1"},
                    {"1", "X", "Y", "0", "0"},
                    {"1", "X", "Y", "1", "1"},
                    {"1", "X", "Y", "1", "0"}});
    const TComparisonReport report = Run({"f.dbf"});
    EXPECT_THAT(
        Body(report),
        ElementsAre(
            "", "Штрих-код [1] не является кодом EAN!",
            "    \"X\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Y",
            "    \"X\".    ДОП.ШТРИХ-КОД  ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Y",
            "    \"X\".  ЗАПИСЬ УДАЛЕНА    ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 3 КАТЕГОРИЯ: Y",
            "    \"X\".  ЗАПИСЬ УДАЛЕНА   ДОП.ШТРИХ-КОД  ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 4 КАТЕГОРИЯ: Y"));
}

TEST_F(ComparisonTest, LetterCaseIsIgnoredForNamesAndBarCodes)
{
    const std::string milk = Ean13("460000000001");
    Write("a.dbf", {{milk, "Молоко"}, {"abc", "Ёлка"}, {"штрих", "Milk"}, {"q1", "один"}});
    Write("b.dbf",
          {{milk, "МОЛОКО"}, {"ABC", "ёЛКА"}, {"ШТРИХ", "MILK"}, {"Q1", "ОДИН"}, {"q1", "два"}});

    const TComparisonReport report = Run({"a.dbf", "b.dbf"});
    // Names equal ignoring case make no block; barcodes equal ignoring case share one entry
    // shown as first met; only q1 has two names (один/ОДИН count once).
    EXPECT_THAT(
        Body(report),
        ElementsAre(
            "", "Штрих-код [abc] не является кодом EAN!",
            "    \"Ёлка\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Category",
            "    \"ёЛКА\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Category", "",
            "Штрих-код [штрих] не является кодом EAN!",
            "    \"Milk\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 3 КАТЕГОРИЯ: Category",
            "    \"MILK\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 3 КАТЕГОРИЯ: Category", "",
            "[q1] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:",
            "    \"один\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 4 КАТЕГОРИЯ: Category",
            "    \"ОДИН\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 4 КАТЕГОРИЯ: Category",
            "    \"два\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 5 КАТЕГОРИЯ: Category",
            "Штрих-код не является кодом EAN!"));
    EXPECT_EQ(3, report.RemarkCount);

    const TComparisonReport unchecked = Run({"a.dbf", "b.dbf"}, false);
    EXPECT_EQ(1, unchecked.RemarkCount);
    EXPECT_THAT(Body(unchecked)[1], HasSubstr("[q1] - зафиксировано 2"));
}

TEST_F(ComparisonTest, EveryRowKeepsItsOwnNameCategoryAndRecordAcrossSkipsAndFiles)
{
    // Rows that repeat the first row's texts, rows that depart in name, in category or both,
    // records flagged "*" between them, and a second file whose numbers start again.
    const std::string juice = Ean13("460000000002");
    Write("a.dbf", {{juice, "Сок", "Напитки"},
                    {juice, "Старый сок", "Напитки", "0", "1", true},
                    {Ean13("460000000003"), "Вода"},
                    {juice, "сок", "Соки", "1", "0"},
                    {juice, "Сок", "Напитки", "0", "1", true},
                    {juice, "Сок", "Соки"},
                    {juice, "Сок", "Напитки"}});
    Write("b.dbf", {{juice, "Морс", "Напитки"}, {juice, "Сок", "Напитки"}});
    EXPECT_THAT(
        Body(Run({"a.dbf", "b.dbf"}, false)),
        ElementsAre(
            "",
            "[" + juice
                + "] - зафиксировано 2 отличающихся наименования товара в следующих "
                  "dbf-файлах:",
            "    \"Сок\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Напитки",
            "    \"сок\".  ЗАПИСЬ УДАЛЕНА   ДОП.ШТРИХ-КОД  ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 4 КАТЕГОРИЯ: Соки",
            "    \"Сок\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 6 КАТЕГОРИЯ: Соки",
            "    \"Сок\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 7 КАТЕГОРИЯ: Напитки",
            "    \"Морс\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Напитки",
            "    \"Сок\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Напитки"));
}

TEST_F(ComparisonTest, NamesMatchAcrossFilesReadByTheDirectAndTheFieldPath)
{
    // A float ISMAIN sends b.dbf through the field objects, whose texts come in ANSI; a.dbf's
    // rows keep the file's code page. The same names must still be the same.
    const std::string milk = Ean13("460000000004");
    Write("a.dbf", {{milk, "Молоко", "Молочное"}, {milk, "молоко", "Молочное"}});
    TExportLayout floatMain;
    floatMain.IsMainType = 'F';
    Write("b.dbf",
          {{milk, "Молоко", "Молочное"}, {milk, "МОЛОКО", "Сыры"}, {milk, "Кефир", "Молочное"}},
          floatMain);
    EXPECT_THAT(
        Body(Run({"a.dbf", "b.dbf"}, false)),
        ElementsAre("",
                    "[" + milk
                        + "] - зафиксировано 2 отличающихся наименования товара в следующих "
                          "dbf-файлах:",
                    "    \"Молоко\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Молочное",
                    "    \"молоко\".     ФАЙЛ: \"a.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Молочное",
                    "    \"Молоко\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Молочное",
                    "    \"МОЛОКО\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Сыры",
                    "    \"Кефир\".     ФАЙЛ: \"b.dbf\" ЗАПИСЬ: 3 КАТЕГОРИЯ: Молочное"));
    // Without Кефир the names are one class in both code pages: no block.
    Write("b.dbf", {{milk, "МОЛОКО", "Сыры"}}, floatMain);
    EXPECT_EQ(0, Run({"a.dbf", "b.dbf"}, false).RemarkCount);
}

TEST_F(ComparisonTest, RowsOfLaterBatchesMeetTheirBarCodes)
{
    // Batches of 8192 rows: the last row lies in the third, which a reader behind hands over
    // without the barcodes' hashes.
    const std::string tea = Ean13("470000000005"); // apart from the fillers
    std::vector<TExportRow> rows = Fillers(20000, 0);
    rows.front() = {tea, "Чай"};
    rows.back() = {tea, "Кофе"};
    Write("big.dbf", rows);
    EXPECT_THAT(
        Body(Run({"big.dbf"}, false)),
        ElementsAre("",
                    "[" + tea
                        + "] - зафиксировано 2 отличающихся наименования товара в "
                          "следующих dbf-файлах:",
                    "    \"Чай\".     ФАЙЛ: \"big.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category",
                    "    \"Кофе\".     ФАЙЛ: \"big.dbf\" ЗАПИСЬ: 20000 КАТЕГОРИЯ: Category"));
}

TEST_F(ComparisonTest, LongBarCodesShareAnEntryIgnoringCase)
{
    Write(
        "f.dbf",
        {{"long-barcode-ёжик-1", "A"}, {"LONG-BARCODE-ЁЖИК-1", "B"}, {"long-barcode-ёжик-2", "A"}});
    const TComparisonReport report = Run({"f.dbf"}, false);
    EXPECT_THAT(
        Body(report),
        ElementsAre("",
                    "[long-barcode-ёжик-1] - зафиксировано 2 отличающихся наименования товара в "
                    "следующих dbf-файлах:",
                    "    \"A\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category",
                    "    \"B\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: Category"));
}

TEST_F(ComparisonTest, BarCodeLengthsWithAndWithoutTheCheck)
{
    const std::string valid13 = Ean13("200123456789");
    Write("f.dbf", {{"200123456789", "Twelve"},
                    {valid13, "Thirteen"},
                    {"12345678901234", "Fourteen"},
                    {"", "Empty"},
                    {"", "Empty"},
                    {"99999999999999", "Long one"},
                    {"99999999999999", "Long two"},
                    {"2001234567890", "Bad check"},
                    {"2001234567890", "Bad check two"}});

    struct Case {
        bool Check;
        std::vector<std::string> Body;
    };
    const Case cases[] = {
        {true,
         {"",
          "Штрих-код [200123456789] не является кодом EAN!",
          "    \"Twelve\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Category",
          "",
          "Штрих-код [12345678901234] не является кодом EAN!",
          "Длина штрих-кода превышает 13 символов!",
          "    \"Fourteen\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 3 КАТЕГОРИЯ: Category",
          "",
          "Штрих-код [] не является кодом EAN!",
          "    \"Empty\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 4 КАТЕГОРИЯ: Category",
          "    \"Empty\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 5 КАТЕГОРИЯ: Category",
          "",
          "[99999999999999] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:",
          "    \"Long one\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 6 КАТЕГОРИЯ: Category",
          "    \"Long two\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 7 КАТЕГОРИЯ: Category",
          "Штрих-код не является кодом EAN!",
          "Длина штрих-кода превышает 13 символов!",
          "",
          "[2001234567890] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:",
          "    \"Bad check\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 8 КАТЕГОРИЯ: Category",
          "    \"Bad check two\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 9 КАТЕГОРИЯ: Category",
          "Штрих-код не является кодом EAN!"}},
        {false,
         {"",
          "[99999999999999] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:",
          "    \"Long one\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 6 КАТЕГОРИЯ: Category",
          "    \"Long two\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 7 КАТЕГОРИЯ: Category", "",
          "[2001234567890] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:",
          "    \"Bad check\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 8 КАТЕГОРИЯ: Category",
          "    \"Bad check two\".     ФАЙЛ: \"f.dbf\" ЗАПИСЬ: 9 КАТЕГОРИЯ: Category"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Check);
        const TComparisonReport report = Run({"f.dbf"}, c.Check);
        EXPECT_THAT(Body(report), ElementsAreArray(c.Body));
        EXPECT_EQ(c.Check ? 5 : 2, report.RemarkCount);
    }
}

TEST_F(ComparisonTest, DeletedAndMainFlagsByFieldType)
{
    TExportLayout logical;
    logical.IsDelType = 'L';
    Write("l.dbf", {{"1", "A", "C", "T"}, {"1", "A", "C", "F"}, {"1", "A", "C", "?"}}, logical);
    Write("n.dbf", {{"1", "A", "C", "1", "1"},
                    {"1", "A", "C", "2", "0"},
                    {"1", "A", "C", "0", "5"},
                    {"1", "A", "C", "", ""}});
    // Rows flagged deleted in the file are never read, whatever their fields hold.
    Write("d.dbf", {{"1", "Other", "C", "x", "x", true}});

    const TComparisonReport report = Run({"l.dbf", "n.dbf", "d.dbf"});
    EXPECT_THAT(Body(report),
                ElementsAre("", "Штрих-код [1] не является кодом EAN!",
                            "    \"A\".  ЗАПИСЬ УДАЛЕНА    ФАЙЛ: \"l.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: C",
                            "    \"A\".     ФАЙЛ: \"l.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: C",
                            "    \"A\".     ФАЙЛ: \"l.dbf\" ЗАПИСЬ: 3 КАТЕГОРИЯ: C",
                            "    \"A\".  ЗАПИСЬ УДАЛЕНА    ФАЙЛ: \"n.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: C",
                            "    \"A\".    ДОП.ШТРИХ-КОД  ФАЙЛ: \"n.dbf\" ЗАПИСЬ: 2 КАТЕГОРИЯ: C",
                            "    \"A\".    ДОП.ШТРИХ-КОД  ФАЙЛ: \"n.dbf\" ЗАПИСЬ: 3 КАТЕГОРИЯ: C",
                            "    \"A\".    ДОП.ШТРИХ-КОД  ФАЙЛ: \"n.dbf\" ЗАПИСЬ: 4 КАТЕГОРИЯ: C"));
}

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
} // namespace parivox

// The comparison's report: its lines byte for byte, the marks, letter case, the rows kept,
// barcode lengths and the flags. Failures, progress and cancels: ComparisonRunTest.cpp.

#include "compare/Comparison.h"

#include "compare/BarCodesUnit.h"
#include "compare/ExportReader.h"
#include "compare/FileList.h"
#include "platform/CodePage.h"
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
#include <optional>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Small exports are written into the fixture's own folder, compared in one run and the report is
// checked line by line. Most tests go through Write, Run and Body in that order; Body drops the
// start line and the last two lines, so an expected list opens with the empty line before the
// first block. Files are read in the order given to Run, and blocks follow the order in which
// their barcodes are first met. Run's second argument switches the EAN check: with it a barcode
// can be reported for its form alone, without it just for differing names.
TEST_F(ComparisonTest, ExampleReportByteForByte)
{
    const std::string category = "Кондитерские изделия";
    // Four fillers put the row added next at record 5, and eleven in the other file put its row at
    // record 12. Both sets start from base 1, so the first four barcodes occur in both files under
    // equal names; they are valid EAN codes too, so they add no remark.
    std::vector<TExportRow> shop1 = Fillers(4, 1);
    shop1.push_back({"2001234567893", "Шоколад молочный 100 г", category, "0", "1"});
    std::vector<TExportRow> shop2 = Fillers(11, 1);
    // The last two values are the deletion field and the main field: "1" and "0" give this row
    // both marks, while "0" and "1" above give none.
    shop2.push_back({"2001234567893", "Шоколад горький 100 г", category, "1", "0"});
    Write("shop1.dbf", shop1);
    Write("shop2.dbf", shop2);

    const TComparisonReport report = Run({"shop1.dbf", "shop2.dbf"});

    // The fixture's clock gives 14:05:07 on its first call and 14:05:09 after that, so both time
    // lines can be written out as constants. This is the whole report, not the part that Body
    // returns.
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
    // The literals here are UTF-8 while the report holds ANSI text, so the expected lines are
    // converted before the bytes are compared.
    std::vector<std::string> expectedAnsi;
    for (const std::string& line : expected)
        expectedAnsi.push_back(Utf8ToAnsi(line));
    EXPECT_EQ(expectedAnsi, report.Lines); // the window's bytes
    EXPECT_EQ(1, report.RemarkCount);
}

// The padding belongs to the format and shifts with the marks: five spaces stand before the file
// with no mark, four before a lone additional-barcode mark, four after a lone deletion mark, and
// three between the two when both are present.
TEST_F(ComparisonTest, FourMarkCombinations)
{
    // One name under an invalid barcode: a block that lists every row.
    Write("f.dbf", {{"1", "X", "Y", "0", "1"},
                    {"1", "X", "Y", "0", "0"},
                    {"1", "X", "Y", "1", "1"},
                    {"1", "X", "Y", "1", "0"}});
    // The check is on by default and is needed here: the four rows share one name, so without it
    // barcode "1" would give no block and Body would have no rows to compare.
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
    // A valid EAN code keeps the check from reporting this barcode, so its absence from the report
    // shows that "Молоко" and "МОЛОКО" count as one name.
    const std::string milk = Ean13("460000000001");
    Write("a.dbf", {{milk, "Молоко"}, {"abc", "Ёлка"}, {"штрих", "Milk"}, {"q1", "один"}});
    // Barcode q1 comes twice in this file, as "Q1" and "q1". With the row from a.dbf that makes
    // three rows under one entry but two names, which is the count its heading must show.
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
    // The three are abc and штрих, reported just for not being EAN codes, and q1, reported for its
    // names with the EAN line added at the end of its block.
    EXPECT_EQ(3, report.RemarkCount);

    // With the check off the two blocks that rested on the barcode's form disappear and q1 alone
    // remains. Index 1 is its heading, since index 0 is the empty line before the block.
    const TComparisonReport unchecked = Run({"a.dbf", "b.dbf"}, false);
    EXPECT_EQ(1, unchecked.RemarkCount);
    EXPECT_THAT(Body(unchecked)[1], HasSubstr("[q1] - зафиксировано 2"));
}

TEST_F(ComparisonTest, EveryRowKeepsItsOwnNameCategoryAndRecordAcrossSkipsAndFiles)
{
    // Rows that repeat the first row's texts, rows that depart in name, in category or both,
    // records flagged "*" between them, and a second file whose numbers start again.
    const std::string juice = Ean13("460000000002");
    // Records 2 and 5 carry the file's own deletion flag and are skipped, yet they still use up
    // their numbers, so the rows kept are 1, 4, 6 and 7. Record 4 has just the deletion field set,
    // so it stays in the report with a mark. Record 3 has another barcode and a single name, and
    // gives no block.
    Write("a.dbf", {{juice, "Сок", "Напитки"},
                    {juice, "Старый сок", "Напитки", "0", "1", true},
                    {Ean13("460000000003"), "Вода"},
                    {juice, "сок", "Соки", "1", "0"},
                    {juice, "Сок", "Напитки", "0", "1", true},
                    {juice, "Сок", "Соки"},
                    {juice, "Сок", "Напитки"}});
    Write("b.dbf", {{juice, "Морс", "Напитки"}, {juice, "Сок", "Напитки"}});
    // The heading counts two names, since "Сок" and "сок" are one and a different category does
    // not make another. The rows still show their own spelling and category, so a text reused from
    // the preceding row by mistake would appear here.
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

// The rows' texts are kept by the result, not by the run's index, which is gone once the
// comparison returns: a copy keeps them when the result it was made from is gone too.
TEST_F(ComparisonTest, TheRowsTextsOutliveTheRunAndTheResultCopied)
{
    const std::string juice = Ean13("460000000002");
    Write("a.dbf", {{juice, "Сок", "Напитки"}, {juice, "Морс", "Соки"}, {"123", "Вода", "Вода"}});
    // The optional lets the test destroy the first result at a chosen moment. The clock may return
    // a constant because no time is checked. With the check on, barcode 123 adds a second remark,
    // so both kinds of remark are covered.
    std::optional<TComparisonResult> result = CompareExports(
        {Dir.Path(), {"a.dbf"}, true}, [] { return 0.0; }, Sink);
    const TComparisonResult copy = *result;
    // The copy must be made before this and read after it: a row's text that still referred to the
    // first result's storage would be dangling from here on.
    result.reset();
    ASSERT_EQ(2u, copy.Remarks.size());
    std::vector<std::string> texts;
    for (const TRemark& remark : copy.Remarks)
        for (const TReportRow& row : remark.Rows)
            texts.push_back(AnsiToUtf8(row.Name) + "/" + AnsiToUtf8(row.Category));
    // Two rows come from the block of differing names and the third from the remark on barcode
    // 123, in the order the barcodes were met.
    EXPECT_THAT(texts, ElementsAre("Сок/Напитки", "Морс/Соки", "Вода/Вода"));
}

TEST_F(ComparisonTest, NamesMatchAcrossFilesReadByTheDirectAndTheFieldPath)
{
    // A float ISMAIN sends b.dbf through the field objects, whose texts come in ANSI; a.dbf's
    // rows keep the file's code page. The same names must still be the same.
    const std::string milk = Ean13("460000000004");
    // This file alone holds one name in two spellings. The block expected below exists because of
    // "Кефир" in the other file, and its rows show that names from both files were gathered under
    // one barcode.
    Write("a.dbf", {{milk, "Молоко", "Молочное"}, {milk, "молоко", "Молочное"}});
    TExportLayout floatMain;
    floatMain.IsMainType = 'F';
    Write("b.dbf",
          {{milk, "Молоко", "Молочное"}, {milk, "МОЛОКО", "Сыры"}, {milk, "Кефир", "Молочное"}},
          floatMain);
    // The count must be two: the four spellings of "Молоко" are one name and "Кефир" is the other.
    // If names were matched by their raw bytes in each file's code page, the same word from the
    // two files would be counted apart.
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
    // The second Write reused the name b.dbf, so this run sees the single "МОЛОКО" row in place of
    // the three earlier ones. Its different category is not a reason for a remark.
    EXPECT_EQ(0, Run({"a.dbf", "b.dbf"}, false).RemarkCount);
}

TEST_F(ComparisonTest, RowsOfLaterBatchesMeetTheirBarCodes)
{
    // Batches of 8192 rows: the last row lies in the third, which a reader behind hands over
    // without the barcodes' hashes.
    const std::string tea = Ean13("470000000005"); // apart from the fillers
    // Replacing the first and last fillers keeps the total at 20000. Two full batches end at row
    // 16384, so row 20000 falls in the third while row 1 is in the first. If the later row were
    // not matched to the entry made by the first, each barcode would have one name and no block
    // would appear.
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
    // The third barcode differs from the first in its last character alone, so an entry found by a
    // shortened text would wrongly take in its row.
    Write(
        "f.dbf",
        {{"long-barcode-ёжик-1", "A"}, {"LONG-BARCODE-ЁЖИК-1", "B"}, {"long-barcode-ёжик-2", "A"}});
    // The check is off because these barcodes are not EAN codes: with it on, the third would get a
    // block of its own despite having one name.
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
    // The check digit works out as 3, giving 2001234567893. The same twelve digits without it, and
    // with 0 in its place, are used below as invalid codes, and the three must remain separate
    // entries.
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
        // These are lines as the fixture's Body returns them, so both lists begin with an empty
        // line.
        std::vector<std::string> Body;
    };
    // The notes on the barcode change place with the kind of block. For 12345678901234, which has
    // one name, the length line follows the heading and precedes the row; for 99999999999999,
    // which has two names, the EAN and length lines come after the rows. An empty barcode is
    // reported as [] with both its rows, but it has one name and so vanishes when the check is
    // off.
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
        // With the check, five of the six barcodes are reported, all but the valid one; without
        // it, just the two that have differing names.
        EXPECT_EQ(c.Check ? 5 : 2, report.RemarkCount);
    }
}

TEST_F(ComparisonTest, DeletedAndMainFlagsByFieldType)
{
    // In a logical deletion field "T" marks the row deleted, while "F" and the undefined value "?"
    // both leave it unmarked.
    TExportLayout logical;
    logical.IsDelType = 'L';
    Write("l.dbf", {{"1", "A", "C", "T"}, {"1", "A", "C", "F"}, {"1", "A", "C", "?"}}, logical);
    // In these numeric fields the value 1 is what counts, not any nonzero value: a deletion field
    // of 2 gives no deletion mark, and a main field of 5 is treated like 0, as an additional
    // barcode. Blank fields read as not deleted and not main.
    Write("n.dbf", {{"1", "A", "C", "1", "1"},
                    {"1", "A", "C", "2", "0"},
                    {"1", "A", "C", "0", "5"},
                    {"1", "A", "C", "", ""}});
    // Rows flagged deleted in the file are never read, whatever their fields hold.
    Write("d.dbf", {{"1", "Other", "C", "x", "x", true}});

    const TComparisonReport report = Run({"l.dbf", "n.dbf", "d.dbf"});
    // All seven rows share barcode "1" and name "A", so the heading is the one for an invalid
    // code. Had the row in d.dbf been read, its name "Other" would have turned this into a block
    // of differing names.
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

} // namespace
} // namespace parivox::test

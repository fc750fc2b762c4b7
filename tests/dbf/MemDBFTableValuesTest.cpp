// The DBF table's values through the framework: each field type's decoding, OEM texts, and
// the filter. Fixtures are built by TDbfWriter.

#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/Regional.h"
#include "platform/Utf8Path.h"
#include "tests/dbf/MemDBFTableFixture.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/SettingsGuard.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

// --- values
// ---------------------------------------------------------------------------------------

// One column, one row per value; the callback checks the current row.
struct ValueCase {
    // Holds the raw bytes of the column, padded to its full width ("  12.50" is seven characters
    // for N 7,2), because Column hands it to the writer with nothing but one blank added in front.
    const char* Text;
    std::function<void(const TField&)> Check;
};

// Walks rows and cases in step, so the cases must be the very list the file was built from, in the
// same order, and the table must hide none of its rows.
void CheckColumn(TMemDBFTable& table, const std::vector<ValueCase>& cases)
{
    table.MoveFirst();
    for (const ValueCase& c : cases) {
        // The quotes make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(std::string("'") + c.Text + "'");
        // A fatal assertion leaves this helper but not the calling test; it stops the loop before
        // a field is read past the last row.
        ASSERT_FALSE(table.AtEnd());
        c.Check(table.RequireField("V"));
        table.MoveNext();
    }
}

// Builds a file whose single column is called V, the name CheckColumn asks for.
TDbfWriter Column(char type, int width, int decimals, const std::vector<ValueCase>& cases)
{
    TDbfWriter writer;
    writer.Field("V", type, width, decimals);
    // The leading blank is the record's deletion flag: a blank marks a live row, so each case
    // stays visible in the walk.
    for (const ValueCase& c : cases)
        writer.RawRecord(std::string(" ") + c.Text);
    return writer;
}

TEST_F(MemDBFTableTest, TextFieldsKeepLeadingBlanksAndDropTrailingOnes)
{
    const std::vector<ValueCase> cases = {
        {"  Milk    ",
         [](const TField& f) {
             std::string out;
             EXPECT_TRUE(f.ReadText(out));
             EXPECT_EQ(out, "  Milk");
             EXPECT_FALSE(f.IsNull());
         }},
        {"          ",
         [](const TField& f) {
             EXPECT_EQ(f.ValueText(), "");
             // Blank text has two answers: the value is an empty string and not a null variant,
             // while IsNull on the field still says true.
             EXPECT_TRUE(f.Value().VarType() == TVarType::String);
             EXPECT_TRUE(f.IsNull()); // asking only whether it has a value
         }},
    };
    auto table = Open(Column('C', 10, 0, cases));
    EXPECT_EQ(table->RequireField("V").DataType(), ftString);
    CheckColumn(*table, cases);
}

TEST_F(MemDBFTableTest, NumbersReadUnderEitherDecimalSeparator)
{
    const std::vector<ValueCase> floats = {
        {"  12.50", [](const TField& f) { EXPECT_DOUBLE_EQ(f.ValueFloat(), 12.5); }},
        {"  1.2.3",
         [](const TField& f) {
             // A second point makes the whole text no number. The value is then null and the float
             // reads as 0, without an exception.
             EXPECT_EQ(f.ValueFloat(), 0.0);
             EXPECT_TRUE(f.Value().IsNull());
         }},
        {"       ",
         [](const TField& f) {
             EXPECT_TRUE(f.IsNull());
             EXPECT_EQ(f.ValueFloat(), 0.0);
         }},
        {"  -0.25", [](const TField& f) { EXPECT_EQ(f.ValueInteger(), 0); }},
        // A writer marks a number too wide for its field with '*'.
        {"*******",
         [](const TField& f) {
             EXPECT_EQ(f.ValueFloat(), 0.0);
             EXPECT_TRUE(f.Value().IsNull());
         }},
        {"  1.2**",
         [](const TField& f) {
             // The readable start "1.2" is not taken as the value; one bad character voids the
             // whole field.
             EXPECT_EQ(f.ValueFloat(), 0.0);
             EXPECT_TRUE(f.Value().IsNull());
         }},
    };
    // The file's numbers are written with a point whatever the setting, so "  12.50" must give
    // 12.5 even while the comma is the decimal separator.
    for (char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        FormatSettings().DecimalSeparator = separator;
        auto table = Open(Column('N', 7, 2, floats));
        // The decimals choose the type: N 7,2 is a float field, while N 5,0 further down is an
        // integer field.
        EXPECT_EQ(table->RequireField("V").DataType(), ftFloat);
        CheckColumn(*table, floats);
    }

    const std::vector<ValueCase> integers = {
        {"   -7", [](const TField& f) { EXPECT_EQ(f.ValueInteger(), -7); }},
        {"  12a",
         [](const TField& f) {
             EXPECT_EQ(f.ValueInteger(), 0);
             EXPECT_TRUE(f.Value().IsNull());
             // The text comes from the decoded value, so "12a" gives an empty text and not its raw
             // characters.
             EXPECT_EQ(f.ValueText(), "");
         }},
        {"     ", [](const TField& f) { EXPECT_TRUE(f.IsNull()); }},
        {"*****",
         [](const TField& f) {
             EXPECT_EQ(f.ValueInteger(), 0);
             EXPECT_TRUE(f.Value().IsNull());
             EXPECT_EQ(f.ValueText(), "");
         }},
        {"   42",
         [](const TField& f) {
             std::string out;
             EXPECT_TRUE(f.ReadText(out));
             // The leading blanks of a number are padding and are dropped, unlike those of a text
             // field, which belong to the value.
             EXPECT_EQ(out, "42");
         }},
    };
    auto table = Open(Column('N', 5, 0, integers));
    EXPECT_EQ(table->RequireField("V").DataType(), ftInteger);
    CheckColumn(*table, integers);
}

TEST_F(MemDBFTableTest, DatesDecodeToDayNumbersOrNoValue)
{
    auto day = [](int y, int m, int d) { return EncodeDate(y, m, d); };
    const std::vector<ValueCase> cases = {
        {"20091231",
         [&](const TField& f) {
             EXPECT_EQ(f.ValueDate(), day(2009, 12, 31));
             // This count takes 1 January of year 1 as day 1. The date value counts from 30
             // December 1899, so 40178 + 693594 = 733772.
             EXPECT_EQ(DateTimeToTimeStampDate(f.ValueDate()), 733772);
         }},
        {"00000000", [](const TField& f) { EXPECT_TRUE(f.Value().IsNull()); }},
        {"        ", [](const TField& f) { EXPECT_TRUE(f.IsNull()); }},
        {"20090230",
         [](const TField& f) {
             // Eight digits that name no calendar day, here 30 February, give a null value and a
             // date of 0, not an error.
             EXPECT_TRUE(f.Value().IsNull());
             EXPECT_EQ(f.ValueDate(), 0.0);
         }},
        {"2009 1 5", [&](const TField& f) { EXPECT_EQ(f.ValueDate(), day(2009, 1, 5)); }},
        {"2009015 ",
         [](const TField& f) {
             // The text splits into "2009", "01" and "5 ". A blank before a digit is accepted, as
             // the row above shows with " 1" and " 5", but one after it raises the conversion
             // error, whose message quotes the day part alone.
             try {
                 f.ValueDate();
                 // Without this line the test would pass silently if nothing were thrown.
                 ADD_FAILURE() << "no error";
             } catch (const EConvertError& e) {
                 EXPECT_STREQ(e.what(), "'5 ' is not a valid integer value");
             }
         }},
    };
    auto table = Open(Column('D', 8, 0, cases));
    CheckColumn(*table, cases);

    // The value area the framework gets holds the day count itself.
    table->MoveFirst();
    std::int32_t days = 0;
    // The source is the whole record, not the field alone: the blank in front is the deletion
    // flag, and V starts one byte after it.
    EXPECT_TRUE(table->DecodeFieldValue(table->RequireField("V"), &days, " 20091231"));
    EXPECT_EQ(days, 733772);
}

TEST_F(MemDBFTableTest, LogicalLettersAndMemoFields)
{
    // The inner lambda captures its flag by value because it is stored in the case list and runs
    // long after this call has returned.
    auto truth = [](bool expected) {
        return [expected](const TField& f) {
            EXPECT_FALSE(f.Value().IsNull());
            EXPECT_EQ(f.ValueBoolean(), expected);
        };
    };
    // Both kinds have a null value and read as false. The flag separates them: an unknown letter
    // such as "t" or "?" still counts as something in the field, so IsNull is false, while a blank
    // makes it true.
    auto none = [](bool hasSomething) {
        return [hasSomething](const TField& f) {
            EXPECT_TRUE(f.Value().IsNull());
            EXPECT_FALSE(f.ValueBoolean());
            EXPECT_EQ(f.IsNull(), !hasSomething);
        };
    };
    const std::vector<ValueCase> cases = {
        {"T", truth(true)},  {"Y", truth(true)}, {"S", truth(true)}, {"F", truth(false)},
        {"N", truth(false)}, {"t", none(true)},  {"?", none(true)},  {" ", none(false)},
    };
    auto table = Open(Column('L', 1, 0, cases));
    CheckColumn(*table, cases);

    auto memo = Open(TDbfWriter().Field("V", 'M', 10).Record({"         7"}).Record({""}));
    for (int row = 0; row < 2; ++row) {
        // A memo field reports that it is not null and yields an empty text, both for the row with
        // block number 7 and for the blank one.
        EXPECT_FALSE(memo->RequireField("V").IsNull());
        EXPECT_EQ(memo->RequireField("V").ValueText(), "");
        memo->MoveNext();
    }
}

TEST_F(MemDBFTableTest, OemTextIsConvertedOnlyWhenAsked)
{
    const std::string ansi = Utf8ToAnsi("Молоко 3,2%");
    const std::string oem = AnsiToOem(ansi);
    // If both code pages gave the same bytes, the checks below could not tell converted text from
    // unconverted text.
    ASSERT_NE(ansi, oem);
    auto table = Open(TDbfWriter().Field("NAME", 'C', 20).Record({oem}));
    EXPECT_TRUE(table->OEM());
    EXPECT_EQ(table->RequireField("NAME").ValueText(), ansi);
    // The switch acts on the open table: the next read of the same row returns the file's own
    // bytes, with no reopening.
    table->SetOEM(false);
    EXPECT_EQ(table->RequireField("NAME").ValueText(), oem);
}

// --- the filter ----------------------------------------------------------------------------------

TEST_F(MemDBFTableTest, FilterExpressions)
{
    // The rows are near misses of one another: codes that equal, begin with or end in 460, prices
    // on both sides of 12.5, names differing in case, quotes or length, and a fourth row with
    // blank price and day.
    const TDbfWriter writer = TDbfWriter()
                                  .Field("KOD", 'C', 13)
                                  .Field("NAME", 'C', 10)
                                  .Field("PRICE", 'N', 7, 2)
                                  .Field("ISDEL", 'L', 1)
                                  .Field("DAY", 'D', 8)
                                  .Field("MEMO", 'M', 10)
                                  .Record({"4601234567890", "Milk", "12.50", "T", "20091231", "1"})
                                  .Record({"460", "milk", "12.49", "y", "20100101", ""})
                                  .Record({"1460", "'Milk'", "13", "F", "20090101", ""})
                                  .Record({"999", "Bread", "", "1", "", ""})
                                  .Record({"5", "milky", "5", "S", "20091231", ""});
    struct Case {
        const char* Filter;
        // Affects the compared value: name=milk finds rows 2 and 5, and with this flag also rows 1
        // and 3. The field's name matches in either case without it.
        bool CaseInsensitive;
        // Without it "=" on text means "contains": KOD=460 finds 4601234567890, 460 and 1460. With
        // it just row 2 is left.
        bool NoPartial;
        // Record numbers from 1 in file order; a filter hides rows but does not renumber those
        // that remain.
        std::vector<int> Rows;
    };
    // Text fields compare as text, so KOD>5 keeps 999 but not 4601234567890, and "<>" compares the
    // whole value even where "=" would accept a part. Blank prices and days match no comparison
    // here. ISDEL=Y takes "T", "y" and "1" as true but not "S", unlike the field's own value. A
    // condition that cannot be read, through an unknown operator or field, lets every row through,
    // whereas an unreadable number or date matches none.
    const std::vector<Case> cases = {
        {"KOD=460", false, false, {1, 2, 3}},
        {"KOD=460", false, true, {2}},
        {"name=milk", false, false, {2, 5}},
        {"name=milk", true, false, {1, 2, 3, 5}},
        {"NAME = milk ", true, true, {1, 2}},
        {"NAME='Milk'", false, true, {3}},
        {"NAME=", false, false, {}},
        {"KOD<>460", false, false, {1, 3, 4, 5}},
        {"KOD>5", false, false, {4}},
        {"KOD<=1460", false, false, {3}},
        {"PRICE>=12,5", false, false, {1, 3}},
        {"PRICE>=12.5", false, false, {1, 3}},
        {"PRICE<12.5", false, false, {2, 5}},
        {"PRICE=abc", false, false, {}},
        {"ISDEL=Y", false, false, {1, 2, 4}},
        {"ISDEL<>Y", false, false, {3, 5}},
        {"DAY=31.12.2009", false, false, {1, 5}},
        {"DAY<01.01.2010", false, false, {1, 3, 5}},
        {"DAY=2009-12-31", false, false, {}},
        {"MEMO=1", false, false, {}},
        {"KOD=>5", false, false, {1, 2, 3, 4, 5}},
        {"KOD 460", false, false, {1, 2, 3, 4, 5}},
        {"NOSUCH=1", false, false, {1, 2, 3, 4, 5}},
    };
    for (char separator : {',', '.'}) {
        FormatSettings().DecimalSeparator = separator;
        auto table = Open(writer);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.Filter) + " separator " + separator);
            table->SetFilter(c.Filter);
            table->SetFilterOptions({c.CaseInsensitive, c.NoPartial});
            // Comes after the text and the options, since switching the filter on is what
            // refreshes the rows with them.
            table->SetFiltered(true);
            EXPECT_EQ(Walk(*table), c.Rows);
            table->SetFiltered(false);
            // Switching the filter off must bring back all five rows, so each case starts from the
            // full table.
            EXPECT_EQ(Walk(*table).size(), 5u);
        }
    }
}

TEST_F(MemDBFTableTest, FilteredRefreshesAtOnceWhileTheTextTakesEffectAtTheNextFetch)
{
    auto table = Open(ThreeRows(false));
    table->SetFilter("N=3");
    EXPECT_EQ(table->RecordNumber(), 1); // not in force yet
    table->SetFiltered(true);
    // Switching on refetches at once, and the cursor lands on the first row that passes, record 3.
    EXPECT_EQ(table->RecordNumber(), 3);
    table->SetFilter("N=1");
    EXPECT_EQ(table->RecordNumber(), 3); // the window keeps its row
    table->MoveFirst();
    // MoveFirst fetches again, and that is when N=1 replaces N=3.
    EXPECT_EQ(table->RecordNumber(), 1);
}

// The filter is read once per text, but a table opened again may hold its field elsewhere, or
// not at all: the same text then reads the new file's layout.
TEST_F(MemDBFTableTest, TheSameFilterReadsTheLayoutOfTheFileOpenedNow)
{
    auto table = Open(ThreeRows(false));
    table->SetFilter("N=2");
    table->SetFiltered(true);
    EXPECT_EQ(Walk(*table), std::vector<int>{2});
    // The filter text and its switched-on state outlast the close; neither is set again for the
    // two files that follow.
    table->CloseDataset();
    table->SetFileName(Write(TDbfWriter()
                                 .Field("N", 'N', 3)
                                 .Field("KOD", 'C', 13)
                                 .Record({"2", "aaa"})
                                 .Record({"5", "bbb"})
                                 .Record({"2", "ccc"})));
    table->OpenDataset();
    // N is now the first column, and it holds 2 in the first and third rows.
    EXPECT_EQ(Walk(*table), (std::vector<int>{1, 3}));
    table->CloseDataset();
    table->SetFileName(Write(TDbfWriter().Field("KOD", 'C', 13).Record({"x"}).Record({"y"})));
    table->OpenDataset();
    EXPECT_EQ(Walk(*table), (std::vector<int>{1, 2})); // no field N: nothing filtered out
}

} // namespace
} // namespace parivox::test

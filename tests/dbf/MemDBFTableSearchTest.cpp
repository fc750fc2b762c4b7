// Searching an open DBF table: LocateRecord's keys, types and options, rows the view hides,
// fields without a value, and the finds with and without the filter. Fixtures are built by
// TDbfWriter.

#include "dbf/MemDBFTable.h"
#include "platform/Regional.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/SettingsGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

// Each test opens its own table, and the settings guard covers the keys that are read as text,
// whose decimal separator is a regional one.
class MemDBFTableSearchTest : public ::testing::Test {
protected:
    // The file name is fixed, so a second Open replaces the file of the first table, which goes on
    // searching the rows it has loaded.
    std::unique_ptr<TMemDBFTable> Open(const TDbfWriter& writer, bool showDeleted = false)
    {
        writer.WriteFile(Dir.File("table.dbf"));
        auto table = std::make_unique<TMemDBFTable>();
        table->SetFileName(Dir.File("table.dbf"));
        table->SetShowDeleted(showDeleted);
        table->OpenDataset();
        return table;
    }

    TTempDir Dir;
    TSettingsGuard<TFormatSettings> Guard{FormatSettings()};
};

// Goods rows: KOD, NAME, ISMAIN (N1), PRICE (N8.2), ISDEL (L), UPD (D).
TDbfWriter Goods()
{
    return TDbfWriter()
        .Field("KOD", 'C', 13)
        .Field("NAME", 'C', 20)
        .Field("ISMAIN", 'N', 1)
        .Field("PRICE", 'N', 8, 2)
        .Field("ISDEL", 'L', 1)
        .Field("UPD", 'D', 8)
        .Record({"4601234567890", "Milk", "0", "12.50", "F", "20240101"})    // 1
        .Record({"4601234567890", "Milk 1L", "1", "12.51", "T", "20240102"}) // 2
        .Record({"4609999999999", "  Bread", "1", "", "", "20240103"})       // 3
        .Record({"2000000000001", "milk", "", "0.00", "N", ""}, true)        // 4, deleted
        .Record({"2000000000002", "", "0", "1234.5", "Y", "20240105"});      // 5
}

// One search over the Goods rows. Fields holds names parted by semicolons, and Keys is either a
// single value or an array with one value for each name.
struct LocateCase {
    const char* Name;
    const char* Fields;
    TVariant Keys;
    TLocateOptions Options;
    int Expected; // record number of the row shown, 0 for no match
};

// Where several rows match, the first in file order is expected: KOD 4601234567890 is in rows 1
// and 2, and the answer is 1.
TEST_F(MemDBFTableSearchTest, LocateByKeysOfEveryType)
{
    const TLocateOptions exact{};
    // The first option ignores letter case and the second accepts a key that is only the start of
    // the field.
    const TLocateOptions partial{false, true};
    const TLocateOptions caseless{true, false};
    // Blank and zero are kept apart: PRICE is blank in row 3 and 0.00 in row 4, so key 0 must pass
    // over row 3 and Null must stop there. A price key of 12.5009 is 0.0009 from row 1, inside the
    // tolerance of 0.0001 x 12.5 = 0.00125, while 12.51 is 0.01 away and goes on to row 2. Date
    // fields match nothing, even though row 1 holds the very date asked for.
    const std::vector<LocateCase> cases = {
        {"text exact", "KOD", TVariant("4601234567890"), exact, 1},
        {"text exact, other", "KOD", TVariant("4609999999999"), exact, 3},
        {"text not a prefix match", "KOD", TVariant("460"), exact, 0},
        {"text partial", "KOD", TVariant("4609"), partial, 3},
        {"text partial from the start only", "KOD", TVariant("999"), partial, 0},
        {"partial empty key", "NAME", TVariant(""), partial, 0},
        {"text keeps leading blanks", "NAME", TVariant("  Bread"), exact, 3},
        {"text case", "NAME", TVariant("MILK 1L"), exact, 0},
        {"text caseless", "name", TVariant("MILK 1L"), caseless, 2},
        {"text blank field, empty key", "NAME", TVariant(""), exact, 5},
        {"text blank field, Null key", "NAME", TVariant::Null(), exact, 5},
        {"number key for text", "KOD", TVariant(std::int64_t{4609999999999}), exact, 3},
        {"two keys", "KOD; ISMAIN", TVariant(std::vector<TVariant>{"4601234567890", 1}), exact, 2},
        {"two keys, no row has both", "KOD;ISMAIN",
         TVariant(std::vector<TVariant>{"4609999999999", 0}), exact, 0},
        {"extra names ignored", "ISMAIN;NOPE", TVariant(std::vector<TVariant>{1}), exact, 2},
        {"integer", "ISMAIN", TVariant(1), exact, 2},
        {"integer by text", "ISMAIN", TVariant("1"), exact, 2},
        {"integer text no number", "ISMAIN", TVariant("one"), exact, 0},
        {"integer blank, Null key", "ISMAIN", TVariant::Null(), exact, 4},
        {"float exact", "PRICE", TVariant(12.5), exact, 1},
        {"float within tolerance", "PRICE", TVariant(12.5009), exact, 1},
        {"float outside tolerance", "PRICE", TVariant(12.51), exact, 2},
        {"float by text", "PRICE", TVariant("1234,5"), exact, 5},
        {"float key no number", "PRICE", TVariant("abc"), exact, 0},
        {"float blank, Null key", "PRICE", TVariant::Null(), exact, 3},
        {"float zero, not blank", "PRICE", TVariant(0), exact, 4},
        {"logical", "ISDEL", TVariant(true), exact, 2},
        {"logical false", "ISDEL", TVariant(false), exact, 1},
        {"logical blank, Null key", "ISDEL", TVariant::Null(), exact, 3},
        {"date never", "UPD", TVariant::FromDate(EncodeDate(2024, 1, 1)), exact, 0},
        {"date never, Null key", "UPD", TVariant::Null(), exact, 0},
        {"empty array", "KOD", TVariant(std::vector<TVariant>{}), exact, 0},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto table = Open(Goods(), /*showDeleted=*/true);
        // Starting on row 2 shows two things: a match in row 1 proves that the search begins at
        // the top and not at the current row, and a miss must leave the view on 2.
        table->SetRecordNumber(2);
        const bool found = table->Locate(c.Fields, c.Keys, c.Options);
        EXPECT_EQ(found, c.Expected != 0);
        // No match leaves the view where it was.
        EXPECT_EQ(table->RecordNumber(), c.Expected != 0 ? c.Expected : 2);
    }
}

TEST_F(MemDBFTableSearchTest, FloatToleranceFollowsTheSmallerMagnitude)
{
    // The allowed difference is 0.0001 times the smaller of the two magnitudes, but not less than
    // 0.0001. Against 10000 that is 1, so a gap of 0.9 matches and 1.1 does not.
    auto table = Open(TDbfWriter().Field("P", 'N', 12, 2).Record({"10000.00"}).Record({"0.00"}));
    EXPECT_TRUE(table->Locate("P", TVariant(10000.9), {})); // 0.0001 x 10000 = 1
    EXPECT_FALSE(table->Locate("P", TVariant(10001.1), {}));
    EXPECT_TRUE(table->Locate("P", TVariant(0.0001), {})); // the floor of 0.0001
    EXPECT_EQ(table->RecordNumber(), 2);
    // The smaller magnitude is 0 here, so only the floor applies, and 0.0002 is beyond it.
    EXPECT_FALSE(table->Locate("P", TVariant(0.0002), {}));
}

// Blank names simply find nothing, whereas an unknown name is an error. Names are paired with
// values: a name without a value is ignored, as the case table above shows, but a value without a
// name is not.
TEST_F(MemDBFTableSearchTest, KeyNamesAreCheckedBeforeAnyRow)
{
    auto table = Open(Goods());
    EXPECT_FALSE(table->Locate("   ", TVariant("x"), {}));
    EXPECT_FALSE(table->Locate("", TVariant("x"), {}));
    EXPECT_EQ(ErrorOf([&] { table->Locate("NOPE", TVariant("x"), {}); }), "Field 'NOPE' not found");
    // More values than names: the name after the last is empty.
    EXPECT_EQ(ErrorOf([&] {
                  table->Locate("KOD", TVariant(std::vector<TVariant>{"x", 1}), {});
              }),
              "Field '' not found");
    EXPECT_EQ(ErrorOf([&] {
                  // The empty name between the two semicolons is not skipped; it takes the second
                  // value and fails the lookup.
                  table->Locate("KOD;;ISMAIN", TVariant(std::vector<TVariant>{"x", 1, 2}), {});
              }),
              "Field '' not found");
    // Reported even though no row's first key matches.
    EXPECT_EQ(ErrorOf([&] {
                  table->Locate("KOD;ISMIAN", TVariant(std::vector<TVariant>{"none", 1}), {});
              }),
              "Field 'ISMIAN' not found");
    // Even with no row to compare, the wrong name has to be reported; the right one just finds
    // nothing.
    auto empty = Open(TDbfWriter().Field("KOD", 'C', 3));
    EXPECT_EQ(ErrorOf([&] { empty->Locate("NOPE", TVariant("x"), {}); }), "Field 'NOPE' not found");
    EXPECT_FALSE(empty->Locate("KOD", TVariant("x"), {}));
}

TEST_F(MemDBFTableSearchTest, MatchOnAHiddenRowShowsTheNextVisibleOne)
{
    auto table = Open(Goods());
    // Row 4 is deleted: found, and the view shows row 5.
    EXPECT_TRUE(table->Locate("KOD", TVariant("2000000000001"), {}));
    EXPECT_EQ(table->RecordNumber(), 5);

    // Hidden by the filter, with no visible row after it: the prior visible row.
    table->SetFilter("ISMAIN=1");
    table->SetFiltered(true);
    EXPECT_TRUE(table->Locate("KOD", TVariant("2000000000002"), {}));
    EXPECT_EQ(table->RecordNumber(), 3);

    // A view with no visible row still searches every row.
    auto hidden = Open(TDbfWriter().Field("KOD", 'C', 3).Record({"a"}, true).Record({"b"}, true));
    ASSERT_TRUE(hidden->IsEmpty());
    // The result tells whether a row matched, not whether it can be shown: true is returned
    // although the view stays empty.
    EXPECT_TRUE(hidden->Locate("KOD", TVariant("b"), {}));
    EXPECT_TRUE(hidden->IsEmpty());
    EXPECT_FALSE(hidden->Locate("KOD", TVariant("c"), {}));
}

// The edit on row 1 is not posted by the test. Locate has to store it before it moves, or the
// second search would not find the new name.
TEST_F(MemDBFTableSearchTest, LocateSettlesAPendingEditFirst)
{
    auto table = Open(Goods());
    table->Edit();
    table->RequireField("NAME").SetValueText("Kefir");
    EXPECT_TRUE(table->Locate("KOD", TVariant("4609999999999"), {}));
    EXPECT_EQ(table->State(), dsBrowse);
    EXPECT_EQ(table->RecordNumber(), 3);
    EXPECT_TRUE(table->Locate("NAME", TVariant("Kefir"), {}));
    EXPECT_EQ(table->RecordNumber(), 1);
}

TEST_F(MemDBFTableSearchTest, RowsShorterThanTheFieldsReadAsBlanks)
{
    // The header's record length (4) under-states the fields (1 + 3 + 3): the second field
    // lies past each row's end and must not read the next row's bytes.
    auto table = Open(TDbfWriter()
                          .Field("KOD", 'C', 3)
                          .Field("N", 'C', 3)
                          .RecordLength(4)
                          .RawRecord(" 111")
                          .RawRecord(" 2xy"));
    ASSERT_EQ(table->RecordTotal(), 2);
    // " 2x" is exactly what follows row 1 in memory: the next row's flag and its first two
    // characters. A read past the row's end would match here.
    EXPECT_FALSE(table->Locate("N", TVariant(" 2x"), {}));
    // The missing field must count as blank, so an empty key finds it.
    EXPECT_TRUE(table->Locate("KOD;N", TVariant(std::vector<TVariant>{"2xy", ""}), {}));
    EXPECT_EQ(table->RecordNumber(), 2);
}

TEST_F(MemDBFTableSearchTest, FindsFollowTheFilterOnlyWhileFiltered)
{
    auto table = Open(Goods());
    table->SetFilter("ISMAIN=1");
    // Not filtered: the finds visit every visible row (row 4 stays hidden as deleted).
    std::vector<int> seen;
    for (bool found = table->FindFirst(); found; found = table->FindNext())
        seen.push_back(table->RecordNumber());
    // The filter text is set but not switched on, so it must have no effect on the finds.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 5}));
    // The last FindNext found nothing and left the view on row 5, which is why FindPrior then
    // gives 3.
    EXPECT_EQ(table->RecordNumber(), 5);
    ASSERT_TRUE(table->FindPrior());
    EXPECT_EQ(table->RecordNumber(), 3);

    table->SetFiltered(true);
    seen.clear();
    for (bool found = table->FindLast(); found; found = table->FindPrior())
        seen.push_back(table->RecordNumber());
    EXPECT_EQ(seen, (std::vector<int>{3, 2}));
    ASSERT_TRUE(table->FindFirst());
    EXPECT_EQ(table->RecordNumber(), 2);
    ASSERT_TRUE(table->FindNext());
    EXPECT_EQ(table->RecordNumber(), 3);
    // A find that fails keeps the current row, and the view must still be able to move normally
    // afterwards.
    EXPECT_FALSE(table->FindNext());
    EXPECT_EQ(table->RecordNumber(), 3);
    table->MovePrior();
    EXPECT_EQ(table->RecordNumber(), 2);
}

} // namespace
} // namespace parivox::test

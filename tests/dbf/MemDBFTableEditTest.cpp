// Editing an open DBF table: the field texts written, where posted and added rows go and
// which record numbers they get, deletion, the change flag, and the file on disk, which no
// edit ever touches. Fixtures are built by TDbfWriter.

#include "dbf/FieldEncoding.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/Regional.h"
#include "platform/Utf8Path.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/SettingsGuard.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

// Keeps the path of the last file written, so a test can compare the bytes on disk with what the
// table holds in memory.
class MemDBFTableEditTest : public ::testing::Test {
protected:
    // Every call writes to the same name, so a second Open in one test replaces the file under a
    // table that is still open. The first table's checks go on working because its rows were
    // loaded when it was opened.
    std::unique_ptr<TMemDBFTable> Open(const TDbfWriter& writer, bool showDeleted = false)
    {
        FPath = Dir.File("table.dbf");
        writer.WriteFile(FPath);
        auto table = std::make_unique<TMemDBFTable>();
        table->SetFileName(FPath);
        // Set before opening, so the first row shown already follows the choice: with deleted rows
        // hidden, a file that begins with one opens further on.
        table->SetShowDeleted(showDeleted);
        table->OpenDataset();
        return table;
    }

    std::string FileBytes() const
    {
        // Binary mode keeps line-end translation out of the comparison; the bytes must match
        // exactly.
        std::ifstream in(Utf8Path(FPath), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The index is the row's zero-based place in the store, deleted rows counted, while
    // SetRecordNumber counts from one: record 4 is index 3. The text is copied, so a later post
    // cannot change a string already taken.
    static std::string RowText(const TMemDBFTable& table, std::size_t index)
    {
        return std::string(table.Structure().Records->Text(index));
    }
    // This is the number the row was given when loaded or added, not its place. The two part as
    // soon as a row is inserted in front: in a table of ten with an insert at record 3, index 2
    // holds number 11 and index 3 holds number 3.
    static std::int32_t RowNumber(const TMemDBFTable& table, std::size_t index)
    {
        return table.Structure().Records->RecordNumber(index);
    }
    // A bookmark is the row's own number as four raw bytes. They are copied out within the one
    // expression, while the string that Bookmark() hands back is surely alive, and memcpy asks
    // nothing of their alignment.
    static std::int32_t BookmarkNumber(const TMemDBFTable& table)
    {
        std::int32_t number = 0;
        std::memcpy(&number, table.Bookmark().data(), sizeof number);
        return number;
    }

    TTempDir Dir;
    // Takes hold of the settings before the test body runs. Tests here change DecimalSeparator in
    // place, and as a member the guard is undone even when an assertion ends the test early.
    TSettingsGuard<TFormatSettings> Guard{FormatSettings()};
    std::string FPath;
};

// Ten live rows, k1 to k10, with N equal to the record number, so a row can be recognised by
// either field after others were inserted or deleted. Without the date and logical fields a row is
// 1 + 13 + 3 = 17 bytes.
TDbfWriter TenRows(bool dateAndLogical = false)
{
    TDbfWriter writer;
    writer.Field("KOD", 'C', 13).Field("N", 'N', 3);
    if (dateAndLogical)
        writer.Field("D", 'D', 8).Field("L", 'L', 1);
    // Four values are passed in both layouts; with two fields only, the last two have no field to
    // go to.
    for (int i = 1; i <= 10; ++i)
        writer.Record({"k" + std::to_string(i), std::to_string(i), "20240101", "F"});
    return writer;
}

// A row of TenRows as stored: flag, KOD padded to 13, N right-aligned in 3.
std::string Row(const std::string& kod, const std::string& n)
{
    // kod may have at most 13 characters and n at most 3: the subtractions are unsigned and would
    // wrap on longer text. Row("ins", "7") gives the flag, "ins", ten blanks and "  7", 17 bytes
    // in all.
    return " " + kod + std::string(13 - kod.size(), ' ') + std::string(3 - n.size(), ' ') + n;
}

// --- the field texts ------------------------------------------------------------------------

struct WriteCase {
    const char* Name;
    char Type;
    int Width;
    int Decimals;
    // Runs between Edit and Post. It takes the base class, so one table of cases can serve fields
    // of every type.
    std::function<void(TField&)> Write;
    const char* Expected; // the field's bytes after the post, or the error when Error
    // When set, the write itself has to throw; the post after it must succeed.
    bool Error = false;
};

// Each case gets a fresh one-field table, and the row is compared byte by byte after the post. The
// expected texts are the same in both passes because the file form uses a point whatever the
// regional separator is.
TEST_F(MemDBFTableEditTest, FieldTextsOfEveryTypeUnderEitherDecimalSeparator)
{
    // Text is cut to the width without complaint, an integer that is too wide is refused, and a
    // float gives up decimals first. Into N(8,2), 1234567.891 becomes "1234567.89" and is cut to
    // "1234567."; 12345678.9 keeps just its eight whole digits; 123456789.0 has nine of them and
    // is an error. Negative zero is stored without its sign.
    const std::vector<WriteCase> cases = {
        {"text padded", 'C', 10, 0, [](TField& f) { f.SetValueText("Milk"); }, "Milk      "},
        {"text cut", 'C', 10, 0, [](TField& f) { f.SetValueText("Milk chocol"); }, "Milk choco"},
        {"text 12 cut", 'C', 10, 0, [](TField& f) { f.SetValueText("ABCDEFGHIJKL"); },
         "ABCDEFGHIJ"},
        {"text leading blanks", 'C', 6, 0, [](TField& f) { f.SetValueText("  a"); }, "  a   "},
        {"integer", 'N', 5, 0, [](TField& f) { f.SetValueInteger(42); }, "   42"},
        {"negative", 'N', 5, 0, [](TField& f) { f.SetValueInteger(-7); }, "   -7"},
        {"integer exactly wide", 'N', 4, 0, [](TField& f) { f.SetValueInteger(1234); }, "1234"},
        {"integer too wide", 'N', 4, 0, [](TField& f) { f.SetValueInteger(123456); },
         "Value 123456 does not fit into field 'V' of width 4", true},
        {"negative too wide", 'N', 2, 0, [](TField& f) { f.SetValueInteger(-10); },
         "Value -10 does not fit into field 'V' of width 2", true},
        {"float rounded", 'N', 8, 2, [](TField& f) { f.SetValueFloat(3.14159); }, "    3.14"},
        {"float rounds up", 'N', 8, 2, [](TField& f) { f.SetValueFloat(2.675001); }, "    2.68"},
        {"float negative", 'N', 8, 2, [](TField& f) { f.SetValueFloat(-3.14159); }, "   -3.14"},
        {"float decimals cut", 'N', 8, 2, [](TField& f) { f.SetValueFloat(1234567.891); },
         "1234567."},
        {"float whole part fills", 'N', 8, 2, [](TField& f) { f.SetValueFloat(12345678.9); },
         "12345678"},
        {"float too wide", 'N', 8, 2, [](TField& f) { f.SetValueFloat(123456789.0); },
         "Value 123456789.00 does not fit into field 'V' of width 8", true},
        {"float no decimals", 'F', 6, 0, [](TField& f) { f.SetValueFloat(2.5e3); }, "  2500"},
        {"float minus zero", 'N', 5, 1, [](TField& f) { f.SetValueFloat(-0.0); }, "  0.0"},
        {"date", 'D', 8, 0, [](TField& f) { f.SetValueDate(EncodeDate(2009, 12, 31)); },
         "20091231"},
        {"date early", 'D', 8, 0, [](TField& f) { f.SetValueDate(EncodeDate(812, 3, 4)); },
         "08120304"},
        {"true", 'L', 1, 0, [](TField& f) { f.SetValueBoolean(true); }, "T"},
        {"false", 'L', 1, 0, [](TField& f) { f.SetValueBoolean(false); }, "F"},
        {"clear text", 'C', 4, 0, [](TField& f) { f.Clear(); }, "    "},
        {"clear number", 'N', 8, 2, [](TField& f) { f.Clear(); }, "        "},
        {"clear date", 'D', 8, 0, [](TField& f) { f.Clear(); }, "        "},
        {"clear logical", 'L', 1, 0, [](TField& f) { f.Clear(); }, " "},
        {"clear memo", 'M', 10, 0, [](TField& f) { f.Clear(); }, "          "},
    };
    for (const char separator : {',', '.'}) {
        FormatSettings().DecimalSeparator = separator;
        for (const WriteCase& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + ", separator " + separator);
            // The field starts full of 'x', so any byte the post failed to pad would show: "xxx42"
            // instead of "   42".
            TDbfWriter writer;
            // The memo case needs no memo file: version 3 announces none.
            writer.Field("V", c.Type, c.Width, c.Decimals)
                .RawRecord(" " + std::string(static_cast<std::size_t>(c.Width), 'x'));
            auto table = Open(writer);
            TField& field = table->RequireField("V");
            table->Edit();
            // The refused write must leave the row buffer alone. The table is still in edit state
            // afterwards, so the post goes through and has to store the old 'x' bytes again.
            if (c.Error) {
                EXPECT_EQ(ErrorOf([&] { c.Write(field); }), c.Expected);
                table->Post();
                EXPECT_EQ(RowText(*table, 0),
                          " " + std::string(static_cast<std::size_t>(c.Width), 'x'));
                continue;
            }
            c.Write(field);
            table->Post();
            // The blank in front is the deletion flag of a live row.
            EXPECT_EQ(RowText(*table, 0), std::string(" ") + c.Expected);
        }
    }
}

// A half goes away from zero. Half means the value the double holds: 2.5, 0.125 and 1.0625
// are exact halves, while 2.675 and 1.005 are held as 2.67499999... and 1.00499999..., below
// the half, and 0.135 as 0.13500000000000000888..., above it.
TEST_F(MemDBFTableEditTest, FloatHalvesRoundAwayFromZeroUnderEitherSeparator)
{
    struct Case {
        double Value;
        char Type;
        int Width;
        int Decimals;
        const char* Expected;
    };
    // A half-to-even rule would give 2 for 2.5 and 0.12 for 0.125, so these rows tell the two
    // rules apart. 4503599627370494.5 lies just under 2^52, where doubles are 0.5 apart: the half
    // is still exact, and the result must come out with all 16 digits right.
    const Case cases[] = {
        {2.5, 'F', 10, 0, "         3"},
        {-2.5, 'F', 10, 0, "        -3"},
        {0.5, 'F', 3, 0, "  1"},
        {-0.5, 'F', 3, 0, " -1"},
        {1.5, 'F', 3, 0, "  2"},
        {0.125, 'N', 8, 2, "    0.13"},
        {-0.125, 'N', 8, 2, "   -0.13"},
        {0.625, 'N', 8, 2, "    0.63"},
        {-0.25, 'N', 8, 1, "    -0.3"},
        {1.0625, 'N', 8, 3, "   1.063"},
        {4503599627370494.5, 'F', 20, 0, "    4503599627370495"},
        {2.675, 'N', 8, 2, "    2.67"},
        {1.005, 'N', 8, 2, "    1.00"},
        {0.135, 'N', 8, 2, "    0.14"},
        {0.5, 'N', 8, 2, "    0.50"},
    };
    for (const char separator : {',', '.'}) {
        FormatSettings().DecimalSeparator = separator;
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.Value << " into " << c.Type << "(" << c.Width
                                              << "," << c.Decimals << "), separator " << separator);
            const std::string old(static_cast<std::size_t>(c.Width), 'x');
            // The writer is a temporary that lasts to the end of this statement, which is long
            // enough because Open writes the file before it returns.
            auto table
                = Open(TDbfWriter().Field("V", c.Type, c.Width, c.Decimals).RawRecord(" " + old));
            table->Edit();
            table->RequireField("V").SetValueFloat(c.Value);
            table->Post();
            EXPECT_EQ(RowText(*table, 0), std::string(" ") + c.Expected);
        }
    }
}

// The stored text is what counts after a post: the field gives back the rounded or cut value, not
// the one that was set.
TEST_F(MemDBFTableEditTest, WrittenNumbersReadBackUnderEitherSeparator)
{
    for (const char separator : {',', '.'}) {
        SCOPED_TRACE(separator);
        FormatSettings().DecimalSeparator = separator;
        auto table = Open(TDbfWriter().Field("P", 'N', 8, 2).Record({"0"}));
        TField& price = table->RequireField("P");
        table->Edit();
        price.SetValueFloat(3.14159);
        table->Post();
        EXPECT_DOUBLE_EQ(price.ValueFloat(), 3.14);
        table->Edit();
        price.SetValueFloat(1234567.891);
        table->Post();
        // The stored text is "1234567.", cut right after the point, and the reader has to take it
        // as a whole number.
        EXPECT_DOUBLE_EQ(price.ValueFloat(), 1234567.0);
        table->Edit();
        // Text for a number is given with the regional separator, yet it is stored with a point
        // and padded to the field's two decimals.
        price.SetValueText(separator == ',' ? "12,5" : "12.5");
        table->Post();
        EXPECT_EQ(RowText(*table, 0), "    12.50");
    }
}

// Calls the encoder directly with widths and types that cannot come from an opened table. The
// value is passed by address and its size depends on the type: 32 bits for a day count or block
// number, 16 bits for a logical.
TEST_F(MemDBFTableEditTest, FieldTextRulesTheReaderNeverLetsAFileReach)
{
    TDBFFieldInfo info;
    info.Name = "X";
    // Days counted with 1 January of year 1 as day 1. The years 1 to 2009 hold 2009 x 365 + 502 -
    // 20 + 5 = 733772 days, so this is 31 December 2009, the date expected at the end of the test.
    const std::int32_t days = 733772;
    const std::int16_t truth = -1;
    const std::int32_t block = 12;
    // One info object serves all the checks, so each call is judged by the width assigned last;
    // the order of these lines matters.
    info.Width = 7;
    EXPECT_EQ(ErrorOf([&] { EncodeFieldText(ftDate, info, &days, false); }),
              "Buffer must be 8 chars for date");
    info.Width = 2;
    EXPECT_EQ(ErrorOf([&] { EncodeFieldText(ftBoolean, info, &truth, false); }),
              "Buffer must be 1 char for boolean");
    info.Width = 10;
    EXPECT_EQ(ErrorOf([&] { EncodeFieldText(ftDBaseOle, info, &block, false); }),
              "Unexpected field type.");
    EXPECT_EQ(ErrorOf([&] { EncodeFieldText(ftUnknown, info, &block, false); }),
              "Unexpected field type.");
    // A blob field keeps a block number, as a memo field does.
    EXPECT_EQ(EncodeFieldText(ftBlob, info, &block, false), "        12");
    // A null value means an empty field and is answered with blanks before the type is looked at:
    // the same type with a value was refused above.
    EXPECT_EQ(EncodeFieldText(ftDBaseOle, info, nullptr, false), std::string(10, ' '));
    info.Width = 8;
    EXPECT_EQ(EncodeFieldText(ftDate, info, &days, false), "20091231");
}

TEST_F(MemDBFTableEditTest, TextIsStoredInTheOemPageWhenAsked)
{
    // Six letters at one byte each in either page; the two blanks expected after them fill the
    // width of 8.
    const std::string ansi = Utf8ToAnsi("Молоко");
    for (const bool oem : {true, false}) {
        SCOPED_TRACE(oem);
        auto table = Open(TDbfWriter().Field("NAME", 'C', 8).Record({"x"}));
        // Open leaves the table active, so it is closed to change the page and opened again to
        // load the row under it.
        table->CloseDataset();
        table->SetOEM(oem);
        table->OpenDataset();
        table->Edit();
        table->RequireField("NAME").SetValueText(ansi);
        table->Post();
        EXPECT_EQ(RowText(*table, 0), " " + (oem ? AnsiToOem(ansi) : ansi) + "  ");
        // Reading converts back, so the caller sees the same text whichever page the row is stored
        // in.
        EXPECT_EQ(table->RequireField("NAME").ValueText(), ansi);
    }
}

// --- rows ---------------------------------------------------------------------------------------

TEST_F(MemDBFTableEditTest, AppendGoesToTheEndWithTheNextRecordNumber)
{
    auto table = Open(TenRows());
    table->Append();
    table->RequireField("KOD").SetValueText("new");
    table->Post();
    EXPECT_EQ(table->RecordTotal(), 11);
    EXPECT_EQ(RowNumber(*table, 10), 11);
    EXPECT_EQ(table->LastRecordNumber(), 11);
    EXPECT_EQ(table->RecordNumber(), 11);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "new");
    // A field left alone in a new row that was written to is stored as blanks, and a blank number
    // reads as null.
    EXPECT_TRUE(table->RequireField("N").IsNull());
}

TEST_F(MemDBFTableEditTest, InsertGoesInFrontOfTheCurrentRowWhichKeepsItsRecordNumber)
{
    auto table = Open(TenRows());
    table->SetRecordNumber(3);
    table->Insert();
    table->RequireField("N").SetValueInteger(99);
    table->Post();
    // RecordNumber() is the place in the table, so the new row answers 3 here although the number
    // it was given is 11.
    EXPECT_EQ(table->RecordNumber(), 3);
    EXPECT_EQ(RowNumber(*table, 2), 11);
    EXPECT_EQ(table->RequireField("N").ValueInteger(), 99);
    table->MoveNext();
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "k3");
    // The old third row now stands fourth, while its bookmark still carries the 3 it was loaded
    // with. Code that mixes up the two numbers breaks here.
    EXPECT_EQ(table->RecordNumber(), 4);
    EXPECT_EQ(BookmarkNumber(*table), 3);
    // The bookmark still finds the row after it moved.
    const std::string mark = table->Bookmark();
    table->MoveFirst();
    table->GotoBookmark(mark);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "k3");
}

TEST_F(MemDBFTableEditTest, PostedBlankRowIsZeroBytesVisibleAndEmpty)
{
    auto table = Open(TenRows());
    // No field is written before the post. That is the case under test: the row must be stored as
    // it was created, all zero bytes, flag included.
    table->Insert();
    // Starting an insert is enough to raise the change flag; posting lowers it again.
    EXPECT_TRUE(table->Modified());
    table->Post();
    EXPECT_FALSE(table->Modified());
    EXPECT_EQ(RowText(*table, 0), std::string(static_cast<std::size_t>(table->DataSize()), '\0'));
    EXPECT_EQ(table->RecordNumber(), 1);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "");
    EXPECT_TRUE(table->RequireField("N").IsNull());
    EXPECT_EQ(table->RequireField("N").ValueInteger(), 0);

    // Editing it turns it into a live row of blanks.
    table->Edit();
    table->RequireField("N").SetValueInteger(5);
    table->Post();
    // The flag and KOD's 13 bytes make the 14 blanks, so the edit replaced the zero bytes of the
    // untouched field as well.
    EXPECT_EQ(RowText(*table, 0), std::string(14, ' ') + "  5");
}

// A cancelled insert must neither leave a row behind nor use up a record number, and a cancelled
// edit must not reach the stored bytes.
TEST_F(MemDBFTableEditTest, CancelledInsertAndEditLeaveTheStoreAsItWas)
{
    auto table = Open(TenRows());
    table->MoveNext();
    table->Insert();
    table->RequireField("KOD").SetValueText("dropped");
    table->Cancel();
    EXPECT_FALSE(table->Modified());
    EXPECT_EQ(table->RecordTotal(), 10);
    EXPECT_EQ(table->LastRecordNumber(), 10);
    // The view goes back to the row that was current when the insert began.
    EXPECT_EQ(table->RecordNumber(), 2);

    table->Edit();
    table->RequireField("KOD").SetValueText("dropped");
    table->Cancel();
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "k2");
    EXPECT_EQ(RowText(*table, 1).substr(0, 4), " k2 ");

    table->Edit();
    table->RequireField("KOD").SetValueText("kept");
    EXPECT_TRUE(table->Modified());
    table->Post();
    EXPECT_FALSE(table->Modified());
    // The old text "k2" is shorter than the new one, so the blank after "kept" shows that the rest
    // of the field was padded.
    EXPECT_EQ(RowText(*table, 1).substr(0, 6), " kept ");
    EXPECT_EQ(RowNumber(*table, 1), 2);
}

// Deletion marks the row's first byte and leaves the row in the store, so RecordTotal() stays at
// ten throughout while DeletedCount grows.
TEST_F(MemDBFTableEditTest, DeleteFlagsTheRowAndCountsItOnce)
{
    auto table = Open(TenRows());
    table->SetRecordNumber(4);
    table->Delete();
    // Unlike a post, a delete leaves the change flag raised.
    EXPECT_TRUE(table->Modified());
    EXPECT_EQ(table->RecordNumber(), 5); // the next visible row
    EXPECT_EQ(table->RecordTotal(), 10);
    EXPECT_EQ(table->Structure().DeletedCount, 1);
    EXPECT_EQ(RowText(*table, 3)[0], '*');

    // With deleted rows shown the row stays, flagged; deleting it again counts nothing.
    table->SetShowDeleted(true);
    table->SetRecordNumber(4);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "k4");
    table->Delete();
    EXPECT_EQ(table->RecordNumber(), 4);
    EXPECT_EQ(table->Structure().DeletedCount, 1);
    table->SetRecordNumber(6);
    table->Delete();
    EXPECT_EQ(table->RecordNumber(), 6);
    EXPECT_EQ(RowText(*table, 5)[0], '*');
    EXPECT_EQ(table->Structure().DeletedCount, 2);

    // The last visible row deleted: the view goes to the prior one.
    table->SetShowDeleted(false);
    // Rows 4 and 6 are hidden by now and row 10 is the last one visible. Nothing follows it, so
    // after the delete the view has to step back to 9.
    table->MoveLast();
    table->Delete();
    EXPECT_EQ(table->RecordNumber(), 9);
}

TEST_F(MemDBFTableEditTest, RecordsAddedInOneStepGetTheNextNumbers)
{
    auto table = Open(TenRows());
    table->SetRecordNumber(2);
    // Adds a filled row in one call, with the values given in field order. No Post is needed, and
    // the change flag stays raised, as it does after a delete.
    table->InsertRecord({TVariant("ins"), TVariant(7)});
    EXPECT_TRUE(table->Modified());
    EXPECT_EQ(table->RecordNumber(), 2);
    EXPECT_EQ(RowText(*table, 1), Row("ins", "7"));
    table->AppendRecord({TVariant("app")});
    // The inserted row took index 1 and number 11, which puts this one at index 11 with number 12.
    // Only KOD is given, so N stays blank.
    EXPECT_EQ(RowText(*table, 11), Row("app", ""));
    EXPECT_EQ(RowNumber(*table, 11), 12);
    EXPECT_EQ(table->LastRecordNumber(), 12);

    // Into an empty view (every row deleted): the new row goes to the front.
    auto hidden = Open(TDbfWriter().Field("KOD", 'C', 3).Record({"a"}, true).Record({"b"}, true));
    ASSERT_TRUE(hidden->IsEmpty());
    hidden->InsertRecord({TVariant("c")});
    EXPECT_EQ(RowText(*hidden, 0), " c  ");
    // The hidden rows still own numbers 1 and 2, so the new row gets 3 although it is the only one
    // visible.
    EXPECT_EQ(RowNumber(*hidden, 0), 3);
    EXPECT_EQ(hidden->RequireField("KOD").ValueText(), "c");
}

// Goes through edit, insert, append, the one-step adds and delete, then compares the file with its
// first bytes at three moments: while the table is open, after closing, and after the table is
// destroyed.
TEST_F(MemDBFTableEditTest, TheFileOnDiskIsNeverWrittenAndReopeningDropsTheEdits)
{
    auto table = Open(TenRows(true));
    const std::string before = FileBytes();
    table->Edit();
    table->RequireField("KOD").SetValueText("changed");
    table->RequireField("D").SetValueDate(EncodeDate(2020, 2, 29));
    table->Post();
    table->Insert();
    table->RequireField("L").SetValueBoolean(true);
    table->Post();
    table->Append();
    table->Post();
    table->InsertRecord({TVariant("one")});
    table->AppendRecord({TVariant("two")});
    table->SetRecordNumber(5);
    table->Delete();
    // The delete moved the view on, so this edits the next visible row and not the deleted one.
    table->Edit();
    table->RequireField("N").Clear();
    table->Post();
    EXPECT_EQ(FileBytes(), before);

    table->CloseDataset();
    EXPECT_EQ(FileBytes(), before);
    // Opening loads the file afresh, so the added rows, the deletion and the changed texts must
    // all be gone.
    table->OpenDataset();
    EXPECT_FALSE(table->Modified());
    EXPECT_EQ(table->RecordTotal(), 10);
    EXPECT_EQ(table->LastRecordNumber(), 10);
    EXPECT_EQ(table->Structure().DeletedCount, 0);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "k1");
    // Destroyed here rather than at the end of the scope, so the destructor's effect on the file
    // can be checked too.
    table.reset();
    EXPECT_EQ(FileBytes(), before);
}

} // namespace
} // namespace parivox::test

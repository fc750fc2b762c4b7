// The DBF table through the framework: opening and closing, the memo file, rows and their
// visibility, bookmarks. Values and the filter: MemDBFTableValuesTest.cpp. Fixtures are built
// by TDbfWriter.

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
#include <memory>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

// --- rows, visibility, numbers ------------------------------------------------------------------

TEST_F(MemDBFTableTest, DeletedRowsAreSkippedButCounted)
{
    // Row 2 is the deleted one. The walk must go from 1 to 3, since a record number is a place in
    // the file and hidden rows still take one.
    auto table = Open(ThreeRows(true));
    EXPECT_EQ(table->RecordNumber(), 1);
    EXPECT_EQ(Walk(*table), (std::vector<int>{1, 3}));
    EXPECT_EQ(table->RecordTotal(), 3);
    EXPECT_EQ(table->Structure().DeletedCount, 1);
    EXPECT_EQ(table->LastRecordNumber(), 3);

    auto all = Open(ThreeRows(true), /*showDeleted=*/true);
    EXPECT_EQ(Walk(*all), (std::vector<int>{1, 2, 3}));
}

TEST_F(MemDBFTableTest, AllDeletedAndEmptyFilesOpenOnAnEmptyView)
{
    // Rows that are all hidden still count in RecordTotal(), unlike those of an empty file, yet
    // both must open on a view that is at its beginning and its end at once.
    auto deleted = Open(TDbfWriter().Field("KOD", 'C', 5).Record({"a"}, true).Record({"b"}, true));
    EXPECT_TRUE(deleted->AtEnd());
    EXPECT_TRUE(deleted->AtBeginning());
    EXPECT_EQ(deleted->RecordTotal(), 2);
    EXPECT_EQ(deleted->Structure().DeletedCount, 2);
    // With no current row a field reads as empty text instead of failing.
    EXPECT_EQ(deleted->RequireField("KOD").ValueText(), "");

    auto empty = Open(TDbfWriter().Field("KOD", 'C', 5));
    EXPECT_TRUE(empty->AtEnd());
    EXPECT_EQ(empty->RecordNumber(), 0);
    EXPECT_EQ(empty->RecordTotal(), 0);
    // Moving about in an empty view must leave it empty and must not fail.
    empty->MoveLast();
    empty->MovePrior();
    EXPECT_TRUE(empty->IsEmpty());
}

TEST_F(MemDBFTableTest, FilesWithoutFieldsOpenOnTheirRows)
{
    struct Case {
        const char* what;
        TDbfWriter writer;
    };
    // Without fields a row is its flag byte alone, so each single byte after the header makes a
    // row. The first case leaves the end byte out, so that its two rows come from the records
    // only.
    const Case cases[] = {
        {"no descriptors", TDbfWriter().RawRecord(" ").RawRecord(" ").EndByte(false)},
        // The end byte, with no terminator before the rows, makes the second row.
        {"no terminator",
         TDbfWriter().Version(0x0D).Terminator(false).HeaderPadding(1).RawRecord(" ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto table = Open(c.writer);
        EXPECT_EQ(table->FieldCount(), 0);
        EXPECT_EQ(table->RecordTotal(), 2);
        EXPECT_EQ(Walk(*table), (std::vector<int>{1, 2}));
    }
}

TEST_F(MemDBFTableTest, MoveToRecordNumberHonoursBounds)
{
    auto table = Open(ThreeRows(false));
    table->SetRecordNumber(3);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "333");
    table->SetRecordNumber(1);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "111");
    // Numbers run from 1 to 3 here. Both 0 and 4 are ignored without an error, and the view stays
    // on row 1.
    table->SetRecordNumber(0);
    table->SetRecordNumber(4);
    EXPECT_EQ(table->RecordNumber(), 1);
    EXPECT_EQ(table->RequireField("KOD").ValueText(), "111");
}

TEST_F(MemDBFTableTest, BookmarksReturnToTheirRowAndUnknownOnesFail)
{
    auto table = Open(ThreeRows(false));
    table->MoveNext();
    const std::string mark = table->Bookmark();
    // A bookmark is four bytes long; the made-up one below relies on that length.
    ASSERT_EQ(mark.size(), 4u);
    table->MoveLast();
    table->GotoBookmark(mark);
    EXPECT_EQ(table->RecordNumber(), 2);

    // The bookmark of a row the view now hides: refused, and the view stays where it was.
    auto hidden = Open(ThreeRows(true), /*showDeleted=*/true);
    hidden->MoveNext();
    // Taken while deleted rows are shown. The view then goes to row 1 before they are hidden, so
    // hiding them does not move it and the check after the refusal is exact.
    const std::string deletedMark = hidden->Bookmark();
    hidden->MoveFirst();
    hidden->SetShowDeleted(false);
    EXPECT_EQ(ErrorOf([&] { hidden->GotoBookmark(deletedMark); }), "Record not found");
    EXPECT_EQ(hidden->RecordNumber(), 1);
    hidden->MoveNext();
    EXPECT_EQ(hidden->RecordNumber(), 3);

    std::string never(4, '\0');
    // Gives a record number that none of the three rows has. Its message differs from that of a
    // hidden row, which exists but cannot be shown.
    never[0] = 77;
    EXPECT_EQ(ErrorOf([&] { table->GotoBookmark(never); }), "Cannot find bookmark");
    EXPECT_EQ(table->RecordNumber(), 2);
}

// When the current row disappears the view goes forward first, and back only if no visible row
// follows. In the second table the deleted row is the last one, so the view goes from 2 to 1.
TEST_F(MemDBFTableTest, HidingTheCurrentDeletedRowMovesToTheNextVisibleOrThePrior)
{
    auto table = Open(ThreeRows(true), /*showDeleted=*/true);
    table->MoveNext();
    ASSERT_EQ(table->RecordNumber(), 2);
    table->SetShowDeleted(false);
    EXPECT_EQ(table->RecordNumber(), 3);

    auto last = Open(TDbfWriter().Field("KOD", 'C', 3).Record({"1"}).Record({"2"}, true), true);
    last->MoveLast();
    ASSERT_EQ(last->RecordNumber(), 2);
    last->SetShowDeleted(false);
    EXPECT_EQ(last->RecordNumber(), 1);
    EXPECT_FALSE(last->IsEmpty());
}

// --- open, close, structure
// ------------------------------------------------------------------------

TEST_F(MemDBFTableTest, CreationDefaultsAndSettersThatChangeNothing)
{
    TMemDBFTable table;
    EXPECT_EQ(table.VersionName(), "Unknown");
    EXPECT_TRUE(table.OEM());
    EXPECT_FALSE(table.Active());
    EXPECT_FALSE(table.ShowDeleted());
    EXPECT_FALSE(table.Filtered());
    EXPECT_EQ(table.FileName(), "");
    EXPECT_EQ(table.FieldDefs().Count(), 0);
    EXPECT_EQ(table.RecordTotal(), 0);
    const std::string about = table.About();
    EXPECT_FALSE(about.empty());
    table.SetAbout("something else");
    // The setter accepts any text and changes nothing.
    EXPECT_EQ(table.About(), about);
    table.SetMakeBackup(true);
    table.SetPackOnSave(true);
    EXPECT_TRUE(table.MakeBackup());
    EXPECT_TRUE(table.PackOnSave());
}

TEST_F(MemDBFTableTest, FileNameCannotChangeWhileActive)
{
    auto table = Open(ThreeRows(false));
    const std::string name = table->FileName();
    // Setting the name it already has is accepted while the table is open; only a different one is
    // refused.
    table->SetFileName(name);
    EXPECT_EQ(ErrorOf([&] { table->SetFileName(name + "x"); }),
              "Cannot change Filename if table is active");
    EXPECT_EQ(table->FileName(), name);
    table->CloseDataset();
    table->SetFileName(name + "x");
    EXPECT_EQ(table->FileName(), name + "x");
}

// The row size is the deletion flag plus the field widths: 1 + 10 + 8 + 1 = 20. The record buffer
// is six bytes larger.
TEST_F(MemDBFTableTest, BufferSizesFollowTheFieldWidths)
{
    auto table = Open(
        TDbfWriter().Field("A", 'C', 10).Field("B", 'D', 8).Field("C", 'L', 1).Record({"x"}));
    EXPECT_EQ(table->DataSize(), 20);
    EXPECT_EQ(table->BufferSize(), 26);
    EXPECT_EQ(table->BookmarkSize(), 4);
    ASSERT_EQ(table->FieldDefs().Count(), 3);
    EXPECT_EQ(table->FieldDefs()[0].Size(), 10);
    // Only the text field reports its width as a size; the date's width is fixed by its type, so
    // its definition says 0.
    EXPECT_EQ(table->FieldDefs()[1].Size(), 0);
    EXPECT_EQ(table->FieldDefs()[2].FieldNo(), 3);
    // The field is called "B": the lookup by name ignores case.
    EXPECT_NE(dynamic_cast<TDateField*>(&table->RequireField("b")), nullptr);
}

// Closing drops the default fields but leaves the rows and the field definitions as they were
// loaded. They are replaced at the next open, which is why the count goes from 3 to 4 only then.
TEST_F(MemDBFTableTest, CloseKeepsTheRowsAndReopenReloadsTheFile)
{
    auto table = Open(ThreeRows(false));
    table->CloseDataset();
    EXPECT_EQ(table->RecordTotal(), 3);
    EXPECT_EQ(table->FieldCount(), 0);        // default fields are gone
    EXPECT_EQ(table->FieldDefs().Count(), 2); // definitions describe the last file
    // Goes to the same default name, so the table finds the longer file under the path it already
    // has.
    Write(ThreeRows(false).Record({"444", "4"}));
    table->OpenDataset();
    EXPECT_EQ(table->RecordTotal(), 4);
}

TEST_F(MemDBFTableTest, VersionNamesAndHeaderDates)
{
    struct Case {
        std::uint8_t Version;
        std::uint8_t Year;
        const char* VersionName;
        const char* LastUpdate;
    };
    // The year is a single byte. Values up to 50 count from 2000 and larger ones from 1900: 5 is
    // 2005, 50 is 2050, 51 is 1951 and 110 is 2010.
    const Case cases[] = {
        {0x03, 110, "dBase III+", "15.01.2010"},
        {0x8B, 5, "dBase IV", "15.01.2005"},
        {0x04, 50, "dBase/Win", "15.01.2050"},
        {0x30, 51, "dBase/Win", "15.01.1951"},
    };
    // Version 0x8B announces a memo file, so one has to lie beside the table under the same base
    // name. It holds 512 bytes, the length of the memo header that is read at opening.
    WriteBytes(Dir.File("table.dbt"), 512);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.VersionName);
        auto table = Open(TDbfWriter().Version(c.Version).Date(c.Year, 1, 15).Field("A", 'C', 1));
        EXPECT_EQ(table->VersionName(), c.VersionName);
        EXPECT_EQ(table->LastUpdate(), c.LastUpdate);
    }
}

TEST_F(MemDBFTableTest, InvalidHeaderDateCannotBeOpened)
{
    // A month of 0, a day of 0 and 30 February: all three fit the header's bytes but are no dates.
    // The open must fail and leave the table closed.
    for (auto [month, day] : {std::pair<int, int>{0, 1}, {1, 0}, {2, 30}}) {
        SCOPED_TRACE(month * 100 + day);
        TMemDBFTable table;
        table.SetFileName(
            Write(TDbfWriter()
                      .Date(9, static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day))
                      .Field("A", 'C', 1)));
        EXPECT_EQ(ErrorOf([&] { table.OpenDataset(); }), "Invalid argument to date encode");
        EXPECT_FALSE(table.Active());
    }
}

TEST_F(MemDBFTableTest, FailuresOfTheReaderAndTheFileLeaveTheTableInactive)
{
    TMemDBFTable table;
    table.SetFileName(Dir.File("missing.dbf"));
    EXPECT_THROW(table.OpenDataset(), EFileError);
    EXPECT_FALSE(table.Active());

    // The same object is used again: a failed open leaves it inactive, so the name may still be
    // changed.
    table.SetFileName(Write(TDbfWriter().Version(2).Field("A", 'C', 1)));
    EXPECT_EQ(ErrorOf([&] { table.OpenDataset(); }), "Incorrect DBF file");
    EXPECT_FALSE(table.Active());
}

// Files far larger than memory (sparse, so they cost no disk): the header and descriptors
// are judged, with the load's messages in the load's order, before a block of the file's
// size is asked for; a file they accept fails in words that name it. Each open runs in a
// child that may map no more than 1 GB beyond what it holds, so a read of the whole file
// would fail there whatever the machine's memory.
TEST_F(MemDBFTableTest, AFileLargerThanMemoryIsJudgedByItsHeaderFirst)
{
    if (SanitizerBuild)
        GTEST_SKIP() << "a sanitizer's allocator ends the process on a failed allocation";
    // 64 x 2^30 bytes, 64 GB, against the 1 GB the child process may add.
    constexpr std::uint64_t Size = std::uint64_t{64} << 30;
    struct Case {
        const char* File;
        std::string Start; // the bytes before the zeros
        std::string Message;
    };
    // Each file is one step better than the one before and has to fail at the next check. In the
    // second, a header length of 32 x 200 + 1 = 6401 bytes leaves room for 199 descriptors where
    // one was written. Only the last gets as far as asking for the memory, and its message must
    // give the full path.
    const Case cases[] = {
        {"zeros.dbf", "", "Incorrect DBF file"},
        {"fields.dbf", TDbfWriter().Field("A", 'C', 1).HeaderLength(32 * 200 + 1).Bytes(),
         "Access out of range"},
        {"letter.dbf", TDbfWriter().Field("A", 'C', 1).Field("PIC", 'G', 10).Bytes(),
         "Wrong field definition - PIC: 0"},
        {"no-record.dbf", TDbfWriter().Field("A", 'C', 1).RecordLength(0).Bytes(),
         "Wrong record size"},
        {"valid.dbf", TDbfWriter().Field("A", 'C', 10).Bytes(),
         "Not enough memory to read file \"" + Dir.File("valid.dbf") + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const std::string path = Dir.File(c.File);
        if (!WriteSparseFile(path, c.Start, Size))
            GTEST_SKIP() << "the file system refuses a sparse file of 64 GB";
        // The message goes out through stderr, as the child shares no variables with the test.
        // Exit code 0 means the table stayed inactive, 1 that it opened, and 2 that the memory
        // limit could not be set; the code and the text must both match.
        EXPECT_EXIT(
            {
                if (!CapAddressSpace(std::uint64_t{1} << 30))
                    std::exit(2);
                TMemDBFTable table;
                table.SetFileName(path);
                std::fprintf(stderr, "[%s]\n", ErrorOf([&] { table.OpenDataset(); }).c_str());
                std::exit(table.Active() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), ::testing::HasSubstr("[" + c.Message + "]"));
    }
}

TEST_F(MemDBFTableTest, MemoFileIsRequiredReadAndHeldUntilClose)
{
    const TDbfWriter writer = TDbfWriter().Version(0x83).Field("A", 'C', 1).Record({"x"});
    const std::string dbf = Write(writer, "shop.dbf");

    TMemDBFTable table;
    table.SetFileName(dbf);
    EXPECT_THROW(table.OpenDataset(), EFileError); // no memo file
    EXPECT_FALSE(table.Active());

    // The name is in capitals while the table is "shop.dbf", so the memo file must be found
    // whatever its case. With 100 bytes it is too short for the header: the open fails and must
    // let go of the file again.
    WriteBytes(Dir.File("SHOP.DBT"), 100);
    EXPECT_EQ(ErrorOf([&] { table.OpenDataset(); }), "Stream read error");
    EXPECT_FALSE(table.MemoFileOpen());

    {
        // Appending 412 bytes to the 100 makes exactly 512, so the header's last byte, index 511,
        // is one of the new ones.
        std::ofstream grow(Utf8Path(Dir.File("SHOP.DBT")), std::ios::binary | std::ios::app);
        grow << std::string(412, 'M');
    }
    table.OpenDataset();
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.MemoFileName(), Dir.File("SHOP.DBT"));
    EXPECT_EQ(table.MemoHeader()[511], 'M');

    // Held against other holders while open, released at close.
    TMemDBFTable second;
    second.SetFileName(dbf);
    // The second table fails on the memo file, which the first one holds. Once the first is closed
    // the same object opens without further steps.
    EXPECT_THROW(second.OpenDataset(), EFileError);
    table.CloseDataset();
    EXPECT_FALSE(table.MemoFileOpen());
    second.OpenDataset();
    EXPECT_TRUE(second.Active());
}

TEST_F(MemDBFTableTest, ReadOnlyMemoFileServesAndIsStillHeld)
{
    const std::string dbf
        = Write(TDbfWriter().Version(0x83).Field("A", 'C', 1).Record({"x"}), "ro.dbf");
    WriteBytes(Dir.File("ro.dbt"), 512);
    // Takes the write permission away, so the table has to make do with reading. The hold must
    // work all the same: the second open below is still refused.
    std::filesystem::permissions(Utf8Path(Dir.File("ro.dbt")), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    TMemDBFTable table;
    table.SetFileName(dbf);
    table.OpenDataset();
    EXPECT_TRUE(table.MemoFileOpen());
    TMemDBFTable second;
    second.SetFileName(dbf);
    EXPECT_THROW(second.OpenDataset(), EFileError);
}

TEST_F(MemDBFTableTest, ErrorReportGoesToTheHandlerOrTheMessageBox)
{
    TMemDBFTable table;
    std::vector<std::string> boxed;
    // The message box is shared by the whole process, so the previous one is kept and put back
    // once the reports are made.
    TDBFMessageBox previous
        = SetDBFMessageBox([&boxed](const std::string& text, const std::string& caption) {
              boxed.push_back(caption + ":" + text);
          });
    table.ReportError("first");
    std::string handled;
    table.OnDBFError = [&](TMemDBFTable& sender, const std::string& message) {
        EXPECT_EQ(&sender, &table);
        handled = message;
    };
    table.ReportError("second");
    SetDBFMessageBox(previous);
    // Only the report made without a handler reaches the box; once OnDBFError is set it takes the
    // message instead.
    EXPECT_EQ(boxed, (std::vector<std::string>{"Error:first"}));
    EXPECT_EQ(handled, "second");
}

TEST_F(MemDBFTableTest, CorpusFilesWalkWithEveryFieldRead)
{
    // The corpus need not be present on every machine, so the test is skipped with the reason
    // rather than failed.
    if (const std::string missing = test::CorpusMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    for (const std::string& name : FindEntries(test::CorpusDir().string(), "*.dbf")) {
        SCOPED_TRACE(name);
        TMemDBFTable table;
        table.SetFileName((test::CorpusDir() / name).string());
        table.OpenDataset();
        int rows = 0;
        std::string text;
        // Deleted rows stay hidden by default, so the number of steps must equal the total less
        // the deleted rows. Reading every field of each row also shows that no stored value makes
        // ReadText throw.
        for (; !table.AtEnd(); table.MoveNext()) {
            for (int i = 0; i < table.FieldCount(); ++i)
                table.Fields(i).ReadText(text);
            ++rows;
        }
        EXPECT_EQ(rows, table.RecordTotal() - table.Structure().DeletedCount);
    }
}

} // namespace
} // namespace parivox::test

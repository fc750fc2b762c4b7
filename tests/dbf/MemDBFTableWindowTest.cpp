// A table that reads its rows a window at a time (SetRowWindow): the rows, values, record
// numbers and refusals of a whole load of the same file, holding one window's rows at most.

#include "dbf/MemDBFTable.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/dbf/MemDBFTableFixture.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ErrorOf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

const std::string Opened = "no error";

// KOD C 6, N N 3, NAME C 4: records of 14 bytes.
constexpr std::size_t RecordBytes = 14;

// Rows 1..`count`: runs of deleted rows, numbers that are blank or no number, a NUL byte.
TDbfWriter ManyRows(int count)
{
    TDbfWriter writer;
    writer.Field("KOD", 'C', 6).Field("N", 'N', 3).Field("NAME", 'C', 4);
    for (int i = 1; i <= count; ++i) {
        const std::string n = i % 9 == 0 ? "" : i % 11 == 0 ? "x" : std::to_string(i % 7);
        const bool deleted = i % 5 == 0 || (i >= 21 && i <= 24);
        writer.Record({"k" + std::to_string(i), n, i % 13 == 0 ? std::string("a\0b", 3) : "nm"},
                      deleted);
    }
    return writer;
}

// Every row a walk shows (record number, deletion flag, each field's text or null), and the
// most rows the store held while it was walked.
struct TShown {
    std::vector<std::string> Rows;
    std::size_t MostHeld = 0;
};

TShown Shown(TMemDBFTable& table)
{
    TShown shown;
    for (table.MoveFirst(); !table.IsEmpty() && !table.AtEnd(); table.MoveNext()) {
        std::string row = std::to_string(table.RecordNumber()) + (table.RecordDeleted() ? "*" : "");
        for (int i = 0; i < table.FieldCount(); ++i) {
            const TField& field = table.Fields(i);
            row += field.IsNull() ? "|null" : "|" + field.ValueText();
        }
        shown.Rows.push_back(row);
        shown.MostHeld = std::max(shown.MostHeld, table.Structure().Records->Count());
    }
    return shown;
}

class MemDBFTableWindowTest : public MemDBFTableTest {
protected:
    // The table on `path`, read whole (`windowBytes` 0) or a window at a time; `error` gets
    // the message it does not open with, or "no error".
    std::unique_ptr<TMemDBFTable> OpenFile(const std::string& path, std::size_t windowBytes,
                                           bool deleted, const std::string& filter,
                                           std::string& error)
    {
        auto table = std::make_unique<TMemDBFTable>();
        table->SetFileName(path);
        table->SetRowWindow(windowBytes);
        table->SetShowDeleted(deleted);
        table->SetFilter(filter);
        table->SetFiltered(!filter.empty());
        error = ErrorOf([&] { table->OpenDataset(); });
        return table;
    }
};

TEST_F(MemDBFTableWindowTest, WindowsShowTheRowsOfAWholeLoadAndHoldOneWindow)
{
    struct TFile {
        const char* What;
        TDbfWriter Writer;
    };
    const TFile files[] = {
        {"as laid out", ManyRows(40)},
        // The rows follow the file's length, not the header's count.
        {"header counts fewer rows", ManyRows(40).RecordCount(25)},
        {"header counts more rows", ManyRows(40).RecordCount(41)},
        // The end byte and the tail make one more record; what is left is no record.
        {"cut-off last record", ManyRows(40).Tail(std::string(RecordBytes + 3, '7'))},
        {"no rows", ManyRows(0)},
        {"no record length", ManyRows(3).RecordLength(0)},
    };
    const char* const filters[] = {"", "N>=3", "KOD=2", "NAME<>nm"};
    // One record, three and a bit, more than the file.
    const std::size_t windows[] = {RecordBytes, RecordBytes * 3 + 5, std::size_t{1} << 20};
    for (const TFile& file : files) {
        const std::string path = Write(file.Writer);
        for (const char* filter : filters)
            for (const bool deleted : {false, true}) {
                SCOPED_TRACE(std::string(file.What) + ", filter '" + filter + "', deleted "
                             + (deleted ? "shown" : "hidden"));
                std::string wholeError;
                auto whole = OpenFile(path, 0, deleted, filter, wholeError);
                const TShown expected = wholeError == Opened ? Shown(*whole) : TShown{};
                for (const std::size_t window : windows) {
                    SCOPED_TRACE("window of " + std::to_string(window) + " bytes");
                    std::string error;
                    auto table = OpenFile(path, window, deleted, filter, error);
                    EXPECT_EQ(wholeError, error);
                    if (error != Opened)
                        continue;
                    EXPECT_EQ(whole->RecordTotal(), table->RecordTotal());
                    const TShown first = Shown(*table);
                    EXPECT_EQ(expected.Rows, first.Rows);
                    EXPECT_LE(first.MostHeld, std::max<std::size_t>(1, window / RecordBytes));
                    // A second walk reads the file again.
                    EXPECT_EQ(expected.Rows, Shown(*table).Rows);
                }
            }
    }
}

TEST_F(MemDBFTableWindowTest, MovesBackBookmarksAndLocateReadTheirWindowsAndEditsAreRefused)
{
    const std::string path = Write(ManyRows(40));
    std::string error;
    auto table = OpenFile(path, RecordBytes * 4, false, "", error);
    ASSERT_EQ(Opened, error);

    table->MoveLast();
    EXPECT_EQ(39, table->RecordNumber()); // 40 is deleted
    table->MovePrior();
    table->MovePrior();
    EXPECT_EQ(37, table->RecordNumber());
    EXPECT_EQ("k37", table->RequireField("KOD").ValueText());

    ASSERT_TRUE(table->Locate("KOD", TVariant(std::string("k31")), {}));
    EXPECT_EQ(31, table->RecordNumber());
    const std::string bookmark = table->Bookmark();
    table->MoveFirst();
    table->GotoBookmark(bookmark);
    EXPECT_EQ("k31", table->RequireField("KOD").ValueText());
    table->SetRecordNumber(3);
    EXPECT_EQ("k3", table->RequireField("KOD").ValueText());

    const std::string refused = "Cannot modify a read-only dataset";
    EXPECT_EQ(refused, ErrorOf([&] { table->Delete(); }));
    EXPECT_EQ(refused, ErrorOf([&] {
                  table->Edit();
                  table->RequireField("KOD").SetValueText("new");
                  table->Post();
              }));
    table->Cancel();
    EXPECT_EQ(refused, ErrorOf([&] { table->AppendRecord({TVariant(std::string("k41"))}); }));
    EXPECT_EQ(40, table->RecordTotal());
    EXPECT_EQ("k3", table->RequireField("KOD").ValueText());
}

TEST_F(MemDBFTableWindowTest, AFileCutShortUnderTheWalkIsRefusedWhereItsRowsAreMissing)
{
    const std::string path = Write(ManyRows(40));
    std::string error;
    auto table = OpenFile(path, RecordBytes * 4, true, "", error);
    ASSERT_EQ(Opened, error);
    // The header, the descriptors and 10 rows are left: the window of rows 9 to 12 is cut.
    const std::size_t header = ManyRows(0).DefaultHeaderLength();
    std::filesystem::resize_file(Utf8Path(path), header + RecordBytes * 10);
    table->MoveFirst();
    for (int i = 1; i < 8; ++i)
        table->MoveNext();
    EXPECT_EQ(8, table->RecordNumber());
    EXPECT_EQ("File \"" + FileNameToAnsi(path) + "\" changed while it was read",
              ErrorOf([&] { table->MoveNext(); }));
}

} // namespace
} // namespace parivox::test

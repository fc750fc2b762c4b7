#include "compare/ExportReader.h"

#include "compare/index/BlockMemory.h"
#include "dbf/MemDBFTable.h"
#include "platform/AnsiText.h"
#include "platform/Directory.h"
#include "platform/FileRead.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

namespace parivox {
namespace {

using test::TExportRow;

std::string BytesOfFile(const std::string& path)
{
    const TFileBytes bytes = ReadWholeFile(path);
    return {bytes.Data(), bytes.Size()};
}

// A cancel raised while the run waits for a file that is still loading ends the wait, and
// ending the reader stops that load: its thread is joined, not left running.
TEST(ExportReader, CancelWhileAFileLoadsStopsTheLoad)
{
    std::atomic<bool> loading = false, stopped = false;
    const TExportOpener neverEnding
        = [&](TMemDBFTable&, const std::string&, const std::stop_token& stop) {
              loading = true;
              std::mutex lock;
              std::condition_variable_any wake;
              std::unique_lock held(lock);
              wake.wait(held, stop, [] { return false; });
              stopped = true;
              throw EReadStopped();
          };
    {
        TBlockSupply blocks;
        TExportReader reader("", {"slow.dbf"}, blocks, neverEnding);
        int waits = 0;
        EXPECT_THROW(reader.Next([&] {
            if (loading && ++waits == 2)
                throw std::runtime_error("cancelled");
        }),
                     std::runtime_error);
        EXPECT_TRUE(loading);
        EXPECT_FALSE(stopped);
    }
    EXPECT_TRUE(stopped);
}

// The run failed or was cancelled while the reader was ahead of it, reading or waiting for
// a place to hand its rows to: ending the reader still ends its thread.
TEST(ExportReader, EndsWhileStillReadingAhead)
{
    test::TTempDir dir;
    test::WriteExport(dir.File("big.dbf"), std::vector<TExportRow>(100000, TExportRow{"1", "A"}));
    TBlockSupply blocks;
    TExportReader reader(dir.Path(), {"big.dbf", "big.dbf"}, blocks);
    const TRowBatch* batch = reader.Next([] {});
    ASSERT_NE(nullptr, batch);
    EXPECT_TRUE(batch->Opened);
    EXPECT_EQ(1, batch->Rows.front().Row.RecordNo);
}

// A failure is raised after the rows read before it, and no file after it is opened.
TEST(ExportReader, ReadingEndsAtTheFirstFailure)
{
    test::TTempDir dir;
    std::vector<TExportRow> rows(10000, TExportRow{"1", "A"});
    rows[9000].IsDel = "x"; // in the file's second batch
    test::TExportLayout textDel;
    textDel.IsDelType = 'C';
    test::WriteExport(dir.File("late-bad.dbf"), rows, textDel);
    test::WriteExport(dir.File("good.dbf"), {{"1", "A"}});

    struct Case {
        std::vector<std::string> Files;
        std::size_t RowsBefore;
        std::string Message; // a part of it
    };
    const Case cases[] = {
        {{"missing.dbf", "good.dbf"}, 0, "missing.dbf"},
        {{"good.dbf", "late-bad.dbf", "good.dbf"}, 1 + 9000, "'x' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Files[0]);
        std::vector<std::string> paths, opened;
        for (const std::string& file : c.Files) // as the reader joins them
            paths.push_back(IncludeTrailingPathDelimiter(dir.Path()) + file);
        TBlockSupply blocks;
        TExportReader reader(
            dir.Path(), c.Files, blocks,
            [&](TMemDBFTable& table, const std::string& path, const std::stop_token& stop) {
                opened.push_back(path);
                OpenExport(table, path, stop);
            });
        std::size_t rowsBefore = 0;
        try {
            while (const TRowBatch* batch = reader.Next([] {}))
                rowsBefore += batch->Rows.size();
            ADD_FAILURE() << "no failure";
        } catch (const Exception& e) {
            EXPECT_NE(std::string::npos, e.Message().find(c.Message)) << e.Message();
        }
        EXPECT_EQ(c.RowsBefore, rowsBefore);
        // The failure is raised only once the reading has ended: nothing more is opened.
        EXPECT_EQ(std::vector<std::string>(paths.begin(), paths.end() - 1), opened);
    }
}

#ifndef _WIN32 // a mapped file cannot be cut short there
// An export cut short after it was mapped, before its rows are read (as a copy or sync tool
// may do while the run goes on), ends the run with an error naming it; none of its rows,
// read as zero bytes past its new end, reach the comparison.
TEST(ExportReader, AFileCutShortUnderTheReaderIsAnErrorNamingIt)
{
    test::TTempDir dir;
    std::vector<TExportRow> rows;
    for (int i = 0; i < 30000; ++i)
        rows.push_back({std::to_string(100000 + i), "Name " + std::to_string(i)});
    test::WriteExport(dir.File("good.dbf"), {{"1", "A"}, {"2", "B"}});
    test::WriteExport(dir.File("cut.dbf"), rows);
    const std::string folder = IncludeTrailingPathDelimiter(dir.Path());
    const std::vector<std::string> paths{folder + "good.dbf", folder + "cut.dbf"};
    TBlockSupply blocks;
    TExportReader reader(
        dir.Path(), {"good.dbf", "cut.dbf"}, blocks,
        [&](TMemDBFTable& table, const std::string& path, const std::stop_token& stop) {
            OpenExport(table, path, stop);
            if (path == paths[1])
                std::filesystem::resize_file(path, 1000); // the header and a few rows stay
        });
    std::size_t rowsBefore = 0;
    std::string message = "no failure";
    try {
        while (const TRowBatch* batch = reader.Next([] {}))
            rowsBefore += batch->Rows.size();
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_EQ("File \"" + paths[1] + "\" changed while it was read", message);
    EXPECT_EQ(2u, rowsBefore);
}
#endif

TEST(ExportReader, OpeningGivesUpAReadOnceStopped)
{
    test::TTempDir dir;
    test::WriteExport(dir.File("a.dbf"), {{"1", "A"}});
    std::stop_source source;
    {
        TMemDBFTable table;
        OpenExport(table, dir.File("a.dbf"), source.get_token());
        EXPECT_TRUE(table.Active());
    }
    source.request_stop();
    TMemDBFTable table;
    EXPECT_THROW(OpenExport(table, dir.File("a.dbf"), source.get_token()), EReadStopped);
    EXPECT_FALSE(table.Active());
}

TEST(ExportReader, RowsComeInReadingOrderAcrossBatchesAndFiles)
{
    test::TTempDir dir;
    std::vector<TExportRow> rows;
    for (int i = 1; i <= 20000; ++i)
        rows.push_back({std::to_string(i), "Name " + std::to_string(i), "C", "0", "1", i % 7 == 0});
    test::WriteExport(dir.File("a.dbf"), rows);
    test::WriteExport(dir.File("b.dbf"), {{"b", "B"}});

    TBlockSupply blocks;
    TExportReader reader(dir.Path(), {"a.dbf", "b.dbf"}, blocks);
    std::vector<std::vector<int>> records(2);
    std::vector<int> opened(2), ended(2);
    while (TRowBatch* batch = reader.Next([] {})) {
        batch->TakeHashes(); // a reader behind leaves them to the comparison
        opened.at(batch->FileNo) += batch->Opened;
        ended.at(batch->FileNo) += batch->FileEnd;
        for (const TReadRow& row : batch->Rows) {
            records[batch->FileNo].push_back(row.Row.RecordNo);
            if (batch->FileNo == 0) {
                EXPECT_EQ(std::to_string(row.Row.RecordNo), batch->BarCode(row));
                EXPECT_EQ("Name " + std::to_string(row.Row.RecordNo), batch->AnsiName(row));
            }
            EXPECT_EQ(batch->FileNo == 0 ? "C" : "Category", batch->AnsiCategory(row));
            EXPECT_EQ(AnsiFoldedHash(batch->BarCode(row)), row.BarCodeHash);
        }
    }
    EXPECT_EQ((std::vector<int>{1, 1}), opened);
    EXPECT_EQ((std::vector<int>{1, 1}), ended);
    std::vector<int> visible;
    for (int i = 1; i <= 20000; ++i)
        if (i % 7 != 0)
            visible.push_back(i);
    EXPECT_EQ(visible, records[0]);
    EXPECT_EQ(std::vector<int>{1}, records[1]);
}

// The reader reads a NUL as a blank, changing the loaded bytes in place: the file itself stays
// as it was.
TEST(ExportReader, ReadsNulAsBlankWithoutChangingTheFile)
{
    test::TTempDir dir;
    const std::string path = dir.File("a.dbf");
    test::WriteExport(path, {{"1", std::string("A\0B", 3)}, {"2", "C"}});
    const std::string before = BytesOfFile(path);
    TBlockSupply blocks;
    TExportReader reader(dir.Path(), {"a.dbf"}, blocks);
    std::vector<std::string> names;
    while (const TRowBatch* batch = reader.Next([] {}))
        for (const TReadRow& row : batch->Rows)
            names.emplace_back(batch->AnsiName(row));
    EXPECT_EQ((std::vector<std::string>{"A B", "C"}), names);
    EXPECT_EQ(before, BytesOfFile(path));
}

} // namespace
} // namespace parivox

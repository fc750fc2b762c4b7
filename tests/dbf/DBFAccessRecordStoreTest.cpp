#include "dbf/RecordStore.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace parivox;

namespace {

// The store's rows as "text#recno", in order.
std::vector<std::string> Rows(const TRecordStore& store)
{
    std::vector<std::string> rows;
    for (std::size_t i = 0; i < store.Count(); ++i)
        rows.push_back(std::string(store.Text(i)) + "#" + std::to_string(store.RecordNumber(i)));
    return rows;
}

} // namespace

TEST(RecordStore, LoadsRecordsBackToBackWithNulAsSpace)
{
    TRecordStore store;
    const std::string records("*AB\0"
                              " CD\0"
                              "\0EF\0",
                              12);
    store.Reserve(3);
    store.AppendRecords(records.data(), 3, 4);
    for (std::size_t i = 0; i < store.Count(); ++i)
        store.SetRecordNumber(i, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(Rows(store), (std::vector<std::string>{"*AB #1", " CD #2", " EF #3"}));
    EXPECT_EQ(records, std::string("*AB\0"
                                   " CD\0"
                                   "\0EF\0",
                                   12)); // the source is not touched

    // Taking over a block: rows start behind its first `offset` bytes, NULs changed in place.
    std::unique_ptr<char[]> block(new char[9]);
    std::memcpy(block.get(), "HDR\0ab\0cd", 9);
    const char* const where = block.get();
    store.AdoptRecords(std::move(block), 3, 2, 3);
    ASSERT_EQ(store.Count(), 5u);
    EXPECT_EQ(store.Text(3), " ab");
    EXPECT_EQ(store.Text(4), " cd");
    EXPECT_EQ(store.Data(3), where + 3); // no copy
}

// A large load is scanned piece by piece: NULs and deletion flags on every side of a piece's
// edge are all found, and only records starting with '*' count as flagged.
TEST(RecordStore, LargeLoadsFindEveryNulAndFlag)
{
    constexpr std::size_t size = 7, count = 40000; // pieces end inside records
    std::string records;
    std::size_t flagged = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Flag, blank or NUL first; then NUL and 'x' alternating, starting with either.
        std::string record(1, "* \0"[i % 3]);
        for (std::size_t at = 1; at < size; ++at)
            record += (at + i) % 2 ? 'x' : '\0';
        flagged += record[0] == '*';
        records += record;
    }
    TRecordStore store;
    store.AppendRecords(records.data(), count, size);
    store.AdoptRecords(TFileBytes(std::unique_ptr<char[]>(new char[size]{'*', 'a', 0}), size), 0, 1,
                       size);
    ASSERT_EQ(count + 1, store.Count());
    EXPECT_EQ(flagged + 1, store.FlaggedAtLoad());
    for (std::size_t i = 0; i < count; ++i) {
        std::string expected = records.substr(i * size, size);
        std::replace(expected.begin(), expected.end(), '\0', ' ');
        if (store.Text(i) != expected) {
            ADD_FAILURE() << "record " << i << ": \"" << store.Text(i) << "\"";
            break;
        }
    }
    EXPECT_EQ(std::string("*a     ", size), store.Text(count));
    store.Clear();
    EXPECT_EQ(0u, store.FlaggedAtLoad());
}

TEST(RecordStore, EditingKeepsOrderInTheIndex)
{
    TRecordStore store;
    const std::string records = " aa bb cc";
    store.AppendRecords(records.data(), 3, 3);
    for (std::size_t i = 0; i < store.Count(); ++i)
        store.SetRecordNumber(i, static_cast<std::int32_t>(i + 1));

    store.Insert(1, " new", 4); // longer than the others: texts need not share a length
    store.Append(" end", 5);
    store.Insert(0, " top", 6);
    store.ReplaceText(2, " NW"); // shorter: goes to the end of the byte store
    store.ReplaceText(1, "*aa"); // same length: in place
    store.MutableData(4)[0] = '*';
    EXPECT_EQ(Rows(store),
              (std::vector<std::string>{" top#6", "*aa#1", " NW#4", " bb#2", "*cc#3", " end#5"}));
    EXPECT_EQ(store.IndexOfRecordNumber(4), 2u);
    EXPECT_EQ(store.IndexOfRecordNumber(99), store.Count());

    EXPECT_THROW(store.Insert(store.Count() + 1, "x", 7), Exception);
    EXPECT_THROW(store.ReplaceText(store.Count(), "x"), Exception);
    store.Insert(store.Count(), " last", 7);
    EXPECT_EQ(store.Text(store.Count() - 1), " last");
}

// A walk that takes every row's bookmark and goes back to it finds each row at once in a
// loaded file, where row i carries record number i + 1: searching the rows for each would make
// the walk quadratic (minutes for a million rows). The deadline is a hundred times what the
// lookups need; a row moved by an insert is still found.
TEST(RecordStore, RecordNumbersOfALoadedFileAreFoundWithoutASearch)
{
    constexpr std::size_t Rows = 1000000;
    TRecordStore store;
    const std::string records(Rows, ' ');
    store.AppendRecords(records.data(), Rows, 1);
    for (std::size_t i = 0; i < Rows; ++i)
        store.SetRecordNumber(i, static_cast<std::int32_t>(i + 1));

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::size_t found = 0;
    for (std::size_t i = 0; i < Rows && std::chrono::steady_clock::now() < deadline; ++i)
        found += store.IndexOfRecordNumber(static_cast<std::int32_t>(i + 1)) == i;
    EXPECT_EQ(found, Rows);

    store.Insert(0, " new", static_cast<std::int32_t>(Rows + 1));
    EXPECT_EQ(store.IndexOfRecordNumber(static_cast<std::int32_t>(Rows + 1)), 0u);
    EXPECT_EQ(store.IndexOfRecordNumber(1), 1u);
    EXPECT_EQ(store.IndexOfRecordNumber(0), store.Count());
    EXPECT_EQ(store.IndexOfRecordNumber(-1), store.Count());
}

TEST(RecordStore, CopyingARowIntoTheStoreSurvivesGrowth)
{
    TRecordStore store;
    store.Append(std::string(100, 'a'), 1);
    // Copying a row's own text while the store makes room must not read freed memory.
    for (int i = 0; i < 200; ++i)
        store.Append(store.Text(store.Count() - 1), i + 2);
    store.ReplaceText(0, store.Text(5).substr(0, 50));
    ASSERT_EQ(store.Count(), 201u);
    EXPECT_EQ(store.Text(200), std::string(100, 'a'));
    EXPECT_EQ(store.Text(0), std::string(50, 'a'));

    store.Clear();
    EXPECT_EQ(store.Count(), 0u);
    EXPECT_EQ(store.BlockBytes(), 0u);
    store.Append("", 1); // empty texts are rows too
    EXPECT_EQ(store.Text(0), "");
}

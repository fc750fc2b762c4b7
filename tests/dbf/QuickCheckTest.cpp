// The quick check of a DBF file must give exactly what opening its table gives: the same
// fields, or the same message. Held against the full open on every corpus file, every fuzz
// seed and crafted headers, memo files and folder entries.

#include "dbf/QuickCheck.h"

#include "dbf/MemoFile.h"
#include "fuzz/harness/Harness.h"
#include "platform/Utf8Path.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace parivox;
using fuzz::OpenVerdict;
using fuzz::QuickVerdict;
using test::TDbfWriter;
namespace fs = std::filesystem;

namespace {

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so an open on the next line meets all the bytes. Binary mode keeps line-end bytes as given.
void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream(Utf8Path(path), std::ios::binary) << bytes;
}

// Returns a new writer by value, so a case can chain its own change onto it without touching the
// other cases.
TDbfWriter Export()
{
    TDbfWriter writer;
    writer.Field("ISDEL", 'L', 1).Field("KOD", 'C', 13).Field("NAME", 'C', 40);
    writer.Record({"F", "2001234567893", "Milk"}).Record({"T", "2001234567893", "Bread"}, true);
    return writer;
}

} // namespace

TEST(QuickCheck, AgreesWithTheOpenOnTheCorpus)
{
    if (const std::string missing = parivox::test::CorpusMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::vector<fs::path> files = parivox::test::DbfFilesUnder(parivox::test::CorpusDir());
    // With no files the loop would compare nothing and the test would still pass.
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(OpenVerdict(file.string()), QuickVerdict(file.string()));
    }
}

// Each seed of every fuzz target taken as a DBF file, with and without a memo file beside it.
TEST(QuickCheck, AgreesWithTheOpenOnEveryFuzzSeed)
{
    // Counted so that the check after the loops can tell a real run from one that found hardly any
    // seeds.
    std::size_t seeds = 0;
    for (const auto& target : fs::directory_iterator(parivox::test::SourceDir() / "fuzz/seeds")) {
        for (const fs::path& seed : parivox::test::DataFilesIn(target.path())) {
            SCOPED_TRACE(seed.string());
            ++seeds;
            std::ifstream in(seed, std::ios::binary);
            const std::string bytes{std::istreambuf_iterator<char>(in), {}};
            // A new folder for each seed: the memo file written below must not lie beside the next
            // seed's table during its first comparison.
            test::TTempDir dir;
            Write(dir.File("s.dbf"), bytes);
            EXPECT_EQ(OpenVerdict(dir.File("s.dbf")), QuickVerdict(dir.File("s.dbf")));
            // Written only after the first comparison, so the same table is judged once without a
            // memo file and once with one.
            Write(dir.File("s.dbt"), std::string(512, '\0'));
            EXPECT_EQ(OpenVerdict(dir.File("s.dbf")), QuickVerdict(dir.File("s.dbf")));
            // The QuickCheck target's own layout: byte 0 chooses the memo file.
            if (target.path().filename() == "QuickCheck")
                fuzz::QuickCheckInput(bytes);
        }
    }
    EXPECT_GT(seeds, 50u);
}

TEST(QuickCheck, AgreesWithTheOpenOnCraftedFiles)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* MemoName; // nullptr: no memo file
        std::size_t MemoSize;
    };
    // One-byte fields F0 to F128 and no records, so the number of fields is what sets this table
    // apart.
    TDbfWriter manyFields;
    for (int i = 0; i < 129; ++i)
        manyFields.Field("F" + std::to_string(i), 'C', 1);
    // The cuts below count from these bytes. The file header and each field descriptor take 32
    // bytes, so 70 bytes end 6 bytes into the second descriptor. A record's fields take 1 + 13 +
    // 40 = 54 bytes, so dropping the last 20 cuts into the last record.
    const std::string good = Export().Bytes();
    // Most cases change one thing in the good export. Two billion records of length 0 come to 0
    // bytes of data, so comparing that product with the file size alone would not show the false
    // count. The date's year counts from 1900: 200 is 2100, which is no leap year, so 29 February
    // does not exist in it. The names "kod" and "KOD" differ only in letter case.
    const Case cases[] = {
        {"a good export", good, nullptr, 0},
        {"an empty file", "", nullptr, 0},
        {"ten bytes", good.substr(0, 10), nullptr, 0},
        {"cut inside the descriptors", good.substr(0, 70), nullptr, 0},
        {"cut inside a record", good.substr(0, good.size() - 20), nullptr, 0},
        {"version 2", Export().Version(2).Bytes(), nullptr, 0},
        {"version 246", Export().Version(246).Bytes(), nullptr, 0},
        {"more records announced than held", Export().RecordCount(9).Bytes(), nullptr, 0},
        {"two billion records of length 0",
         Export().RecordCount(2000000000).RecordLength(0).Bytes(), nullptr, 0},
        {"record length 0", Export().RecordLength(0).RecordCount(0).Bytes(), nullptr, 0},
        {"record length 4001", Export().RecordLength(4001).RecordCount(0).Bytes(), nullptr, 0},
        {"129 fields", manyFields.Bytes(), nullptr, 0},
        {"a header padded with zero descriptors", Export().HeaderPadding(200).Bytes(), nullptr, 0},
        {"header length 20", Export().HeaderLength(20).Bytes(), nullptr, 0},
        {"a date field of width 7", Export().Field("D", 'D', 7).Bytes(), nullptr, 0},
        {"an unknown type letter", Export().Field("ODD", 'X', 4).Bytes(), nullptr, 0},
        {"a numeric field of width 31", Export().Field("N", 'N', 31).Bytes(), nullptr, 0},
        {"month 13", Export().Date(24, 13, 1).Bytes(), nullptr, 0},
        {"day 0", Export().Date(99, 2, 0).Bytes(), nullptr, 0},
        {"29 February of 2100", Export().Date(200, 2, 29).Bytes(), nullptr, 0},
        {"two fields of one name", Export().Field("kod", 'C', 2).Bytes(), nullptr, 0},
        {"two fields with empty names", Export().Field("", 'C', 2).Field("", 'C', 2).Bytes(),
         nullptr, 0},
        {"memo flag without memo file", Export().Version(0x83).Bytes(), nullptr, 0},
        {"memo file of 511 bytes", Export().Version(0x83).Bytes(), "t.dbt", 511},
        {"memo file of 512 bytes", Export().Version(0x83).Bytes(), "t.dbt", 512},
        {"memo file named in capitals", Export().Version(0x83).Bytes(), "T.DBT", 512},
        {"dBase IV with memo", Export().Version(0x8B).Bytes(), "t.dbt", 600},
        {"dBase IV, no memo flag", Export().Version(0x04).Bytes(), nullptr, 0},
        {"version 245 wants a memo", Export().Version(245).Bytes(), nullptr, 0},
        {"memo wanted, bad date as well", Export().Version(0x83).Date(1, 1, 40).Bytes(), nullptr,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A folder of its own keeps one case's memo file from being found by the next, since every
        // table here is named t.dbf.
        test::TTempDir dir;
        Write(dir.File("t.dbf"), c.Bytes);
        if (c.MemoName)
            Write(dir.File(c.MemoName), std::string(c.MemoSize, '\0'));
        EXPECT_EQ(OpenVerdict(dir.File("t.dbf")), QuickVerdict(dir.File("t.dbf")));
    }
}

TEST(QuickCheck, AgreesWithTheOpenOnOtherEntries)
{
    test::TTempDir dir;
    fs::create_directory(dir.File("folder.dbf"));
    // Asserted, because without the pipe the name would be just another missing file: both
    // verdicts could still agree on an error and the pipe would go untested.
    ASSERT_TRUE(test::MakeFifo(dir.File("pipe.dbf")));
    Export().Version(0x83).WriteFile(dir.File("memofolder.dbf"));
    fs::create_directory(dir.File("memofolder.dbt"));
    Export().Version(0x83).WriteFile(dir.File("held.dbf"));
    Write(dir.File("held.dbt"), std::string(512, '\0'));
    // Must be opened after the file is written and stay alive through the loop, as the lock is
    // gone once it closes. Being declared after the folder, it is destroyed first.
    const TMemoFile holder(dir.File("held.dbt")); // another holder keeps the memo file locked
    for (const char* name :
         {"folder.dbf", "pipe.dbf", "missing.dbf", "memofolder.dbf", "held.dbf"}) {
        SCOPED_TRACE(name);
        const std::string verdict = OpenVerdict(dir.File(name));
        // A search from the end limited to position 0 matches only at the start, so this is a test
        // for the prefix. Without it, two equal verdicts of success would pass.
        EXPECT_EQ(0u, verdict.rfind("error: ", 0)) << verdict;
        EXPECT_EQ(verdict, QuickVerdict(dir.File(name)));
    }
}

// Every input the fuzz targets start from (fuzz/seeds/<target>, and the DBF files of the corpus
// beside the tree) and every input a fuzz run kept for a finding (tests/dbf/crashes/<target>)
// is replayed through the target's own body: each must be served or refused with one of the
// engine's messages, as the target promises.

#include "fuzz/harness/Harness.h"
#include "platform/FileRead.h"
#include "tests/support/FolderFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace parivox;
namespace fs = std::filesystem;

namespace {

struct TTarget {
    const char* Name;
    void (*Run)(std::string_view input);
};

constexpr TTarget Targets[] = {
    {"LoadTable", fuzz::LoadTableInput},   {"Table", fuzz::TableInput},
    {"Filter", fuzz::FilterInput},         {"Locate", fuzz::LocateInput},
    {"QuickCheck", fuzz::QuickCheckInput},
};

// Replays every input of `folder` through `target`; the number replayed.
std::size_t Replay(const TTarget& target, const fs::path& folder)
{
    SCOPED_TRACE(folder.string());
    if (!fs::is_directory(folder)) {
        ADD_FAILURE() << "no folder to replay";
        return 0;
    }
    const std::vector<fs::path> inputs = parivox::test::DataFilesIn(folder);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const TFileBytes bytes = ReadWholeFile(input.string());
        try {
            target.Run(std::string_view(bytes.Data(), bytes.Size()));
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    return inputs.size();
}

} // namespace

TEST(DBFAccessCrashes, EveryKeptInputLoadsOrIsRefused)
{
    const fs::path crashes = test::SourceDir() / "tests/dbf/crashes";
    ASSERT_TRUE(fs::is_directory(crashes));
    std::size_t kept = 0;
    std::set<std::string> names;
    for (const TTarget& target : Targets) {
        SCOPED_TRACE(target.Name);
        names.insert(target.Name);
        EXPECT_GT(Replay(target, test::SourceDir() / "fuzz/seeds" / target.Name), 0u) << "no seeds";
        if (fs::exists(crashes / target.Name))
            kept += Replay(target, crashes / target.Name);
    }
    EXPECT_GT(kept, 0u) << "no kept input replayed";
    // An input outside a target's folder would never be replayed.
    EXPECT_EQ(parivox::test::DataFilesIn(crashes), std::vector<fs::path>{});
    for (const auto& entry : fs::directory_iterator(crashes)) {
        if (entry.is_directory()) {
            EXPECT_TRUE(names.count(entry.path().filename().string())) << entry.path();
        }
    }
}

// The fuzz runs also start from the real files of the corpus beside the tree, when it is
// there; each must pass the targets that take a DBF file's bytes.
TEST(DBFAccessCrashes, EveryCorpusFileLoadsOrIsRefused)
{
    if (const std::string missing = test::CorpusMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    struct TRun {
        const char* Target;
        void (*Run)(std::string_view input);
        std::string Input;
    };
    const std::vector<fs::path> files = test::DbfFilesUnder(test::CorpusDir());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.string());
        const TFileBytes bytes = ReadWholeFile(file.string());
        const std::string dbf(bytes.Data(), bytes.Size());
        // QuickCheck's byte 0 chooses the memo file: 0 writes none.
        const TRun runs[] = {{"LoadTable", fuzz::LoadTableInput, dbf},
                             {"Table", fuzz::TableInput, dbf},
                             {"QuickCheck", fuzz::QuickCheckInput, std::string(1, '\0') + dbf}};
        for (const TRun& run : runs) {
            SCOPED_TRACE(run.Target);
            try {
                run.Run(run.Input);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
}

TEST(DBFAccessCrashes, OnlyTheEnginesMessagesCountAsRefusals)
{
    struct Case {
        const char* Message;
        bool Load, Open, Locate;
    };
    const Case cases[] = {
        {"Incorrect DBF file", true, true, false},
        {"Access out of range", true, true, false},
        {"Wrong record size", true, true, false},
        {"Wrong field definition - KOD: 0", true, true, false},
        {"Wrong field definition - KOD: 3", false, false, false},
        {"Invalid argument to date encode", false, true, false},
        {"Stream read error", false, true, false},
        {"Duplicate field name 'KOD'", false, true, false},
        {"Field 'NOPE' not found", false, false, true},
        {"'5 ' is not a valid integer value", false, false, true},
        {"Could not convert variant of type (String) into type (Double)", false, false, true},
        {"std::bad_alloc", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        EXPECT_EQ(fuzz::IsLoadRefusal(c.Message), c.Load);
        EXPECT_EQ(fuzz::IsOpenRefusal(c.Message), c.Open);
        EXPECT_EQ(fuzz::IsLocateRefusal(c.Message), c.Locate);
    }
}

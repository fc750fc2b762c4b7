#include "platform/FileWrite.h"

#include "platform/FileRead.h"
#include "platform/Utf8Path.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The save's contract on every system; what only POSIX has (permissions, links, devices,
// signals) is tested in posix/FileWriteTest.cpp.

using namespace parivox;
using parivox::test::ErrorOf;
using parivox::test::TTempDir;

namespace {

using Names = std::vector<std::string>;

std::string SavedBytes(const std::string& path)
{
    const TFileBytes bytes = ReadWholeFile(path);
    return std::string(bytes.Data(), bytes.Size());
}

// Every entry of `folder` as UTF-8, hidden ones included, so that a temporary file left
// behind shows.
Names FolderNames(const std::string& folder)
{
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(Utf8Path(folder))) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FileWrite, CreatesOrReplacesAFileWithExactlyTheBytes)
{
    TTempDir dir;
    const std::string path = dir.File("отчёт.txt");
    const std::string bytes("\xcf\xf0\xe8\xe2\xe5\xf2\0\r\n\xa0", 10);
    WriteWholeFile(path, bytes);
    EXPECT_EQ(bytes, SavedBytes(path));

    WriteWholeFile(path, "second");
    EXPECT_EQ("second", SavedBytes(path));

    WriteWholeFile(path, "");
    EXPECT_EQ("", SavedBytes(path));
    EXPECT_EQ(Names{"отчёт.txt"}, FolderNames(dir.Path()));
}

// One wording for reading and writing: the open failure of the same kind reads alike.
TEST(FileWrite, MessagesReadLikeThoseOfReading)
{
    TTempDir dir;
    const std::string missing = dir.File("нет/отчёт.txt");
    const std::string read = ErrorOf([&] { ReadWholeFile(missing); });
    const std::string written = ErrorOf([&] { WriteWholeFile(missing, "x"); });
    EXPECT_EQ("Cannot open file " + read.substr(read.find('"')), read);
    EXPECT_EQ("Cannot create file " + read.substr(read.find('"')), written);
}

} // namespace

#include "platform/FileWrite.h"

#include "platform/CodePage.h"
#include "platform/FileRead.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace parivox;
using parivox::test::ErrorOf;
using parivox::test::TTempDir;

namespace {

std::string ReadBytes(const std::string& path)
{
    const TFileBytes bytes = ReadWholeFile(path);
    return std::string(bytes.Data(), bytes.Size());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry of `folder`, hidden ones included, so that a temporary file left behind shows.
std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(0, ::stat(path.c_str(), &info));
    return info.st_mode & 07777;
}

using Names = std::vector<std::string>;

} // namespace

TEST(FileWrite, CreatesOrReplacesAFileWithExactlyTheBytes)
{
    TTempDir dir;
    const std::string path = dir.File("отчёт.txt");
    const std::string bytes("\xcf\xf0\xe8\xe2\xe5\xf2\0\r\n\xa0", 10);
    WriteWholeFile(path, bytes);
    EXPECT_EQ(bytes, ReadBytes(path));

    WriteWholeFile(path, "second");
    EXPECT_EQ("second", ReadBytes(path));

    WriteWholeFile(path, "");
    EXPECT_EQ(0, std::filesystem::file_size(path));
    EXPECT_EQ(Names{"отчёт.txt"}, Entries(dir.Path()));
}

TEST(FileWrite, AReplacedFileKeepsItsPermissionsAndALinkStaysALink)
{
    TTempDir dir;
    const std::string path = dir.File("report.txt");
    WriteBytes(path, "old");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0640));
    WriteWholeFile(path, "new");
    EXPECT_EQ("new", ReadBytes(path));
    EXPECT_EQ(0640u, ModeOf(path));

    const std::string link = dir.File("latest.txt");
    std::filesystem::create_symlink(path, link);
    WriteWholeFile(link, "through the link");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ("through the link", ReadBytes(path));
    EXPECT_EQ((Names{"latest.txt", "report.txt"}), Entries(dir.Path()));
}

// What cannot be created is refused with FileRead's wording, and whatever was there stays.
TEST(FileWrite, RefusalsNameTheFileAndTheReasonAndKeepWhatWasThere)
{
    TTempDir dir;
    std::filesystem::create_directory(dir.File("папка"));
    WriteBytes(dir.File("readonly.txt"), "kept");
    ::chmod(dir.File("readonly.txt").c_str(), 0444);
    std::filesystem::create_directory(dir.File("locked"));
    WriteBytes(dir.File("locked/report.txt"), "kept too");
    ::chmod(dir.File("locked").c_str(), 0555);
    const bool root = ::geteuid() == 0; // access checks do not hold for root

    struct Case {
        std::string Path;
        std::string Reason;
        bool SkipForRoot;
    };
    const Case cases[] = {
        {dir.File("нет/отчёт.txt"), "No such file or directory", false},
        {dir.File("папка"), "Is a directory", false},
        {dir.File("readonly.txt/x"), "Not a directory", false},
        {dir.File("readonly.txt"), "Permission denied", true},
        {dir.File("locked/report.txt"), "Permission denied", true},
        {dir.File("locked/new.txt"), "Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        if (root && c.SkipForRoot)
            continue;
        // Messages are ANSI like every other; the path converts back unchanged.
        EXPECT_EQ("Cannot create file \"" + c.Path + "\". " + c.Reason,
                  AnsiToUtf8(ErrorOf([&] { WriteWholeFile(c.Path, "new"); })));
    }
    EXPECT_EQ("kept", ReadBytes(dir.File("readonly.txt")));
    EXPECT_EQ("kept too", ReadBytes(dir.File("locked/report.txt")));
    EXPECT_EQ((Names{"locked", "readonly.txt", "папка"}), Entries(dir.Path()));
    EXPECT_EQ(Names{"report.txt"}, Entries(dir.File("locked")));
    EXPECT_EQ(Names{}, Entries(dir.File("папка")));
    ::chmod(dir.File("locked").c_str(), 0755);
}

// A write that fails halfway (past the file size limit, which holds for root too) leaves the
// old file as it was and no temporary file behind.
TEST(FileWrite, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    TTempDir dir;
    const std::string path = dir.File("report.txt");
    WriteBytes(path, "the previous report");

    rlimit saved{};
    ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &saved));
    rlimit small = saved;
    small.rlim_cur = 4096;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &small));
    const std::string error = ErrorOf([&] { WriteWholeFile(path, std::string(100000, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ("Cannot write file \"" + path + "\". File too large", error);
    EXPECT_EQ("the previous report", ReadBytes(path));
    EXPECT_EQ(Names{"report.txt"}, Entries(dir.Path()));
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

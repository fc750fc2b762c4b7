#include "platform/MappedFile.h"

#include "platform/FileHandle.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

using namespace parivox;
using parivox::test::TTempDir;

namespace {

std::size_t PageSize()
{
    return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// A file of `pages` pages of 'x'.
std::string WritePages(TTempDir& dir, const std::string& name, std::size_t pages)
{
    const std::string path = dir.File(name);
    std::ofstream(path, std::ios::binary) << std::string(pages * PageSize(), 'x');
    return path;
}

} // namespace

// A mapped file cut short by another program reads as zero bytes past its new end instead of
// ending the process (SIGBUS), and its mapping says so; another mapping is untouched.
TEST(MappedFile, AFileCutShortWhileMappedReadsAsZerosAndSaysSo)
{
    TTempDir dir;
    const std::size_t page = PageSize();
    const std::string cutPath = WritePages(dir, "cut.dbf", 4);
    const std::string wholePath = WritePages(dir, "whole.dbf", 4);
    const TFileHandle cutFile = TFileHandle::OpenForReading(cutPath);
    const TFileHandle wholeFile = TFileHandle::OpenForReading(wholePath);
    TMappedFile cut = TMappedFile::Map(cutFile, 4 * page);
    const TMappedFile whole = TMappedFile::Map(wholeFile, 4 * page);
    ASSERT_TRUE(cut);
    ASSERT_TRUE(whole);
    EXPECT_EQ('x', cut.Data()[0]);

    std::filesystem::resize_file(cutPath, page + 10);
    EXPECT_FALSE(cut.Changed());
    EXPECT_EQ('x', cut.Data()[page + 5]); // still within the file
    EXPECT_FALSE(cut.Changed());
    EXPECT_EQ(0, cut.Data()[2 * page + 7]); // past its end
    EXPECT_EQ(0, cut.Data()[4 * page - 1]);
    EXPECT_TRUE(cut.Changed());
    EXPECT_FALSE(whole.Changed());
    EXPECT_EQ('x', whole.Data()[4 * page - 1]);

    const TMappedFile moved = std::move(cut);
    EXPECT_TRUE(moved.Changed());
}

// A fault in memory that is none of the mappings' still ends the process: by the signal, or
// by the handler that was there before (a sanitizer's reports it first).
TEST(MappedFileDeathTest, AFaultElsewhereStillEndsTheProcess)
{
    TTempDir dir;
    const std::string path = WritePages(dir, "other.dbf", 2);
    const TFileHandle file = TFileHandle::OpenForReading(path);
    const TMappedFile ours = TMappedFile::Map(file, 2 * PageSize()); // the handler is in place
    ASSERT_TRUE(ours);
    EXPECT_DEATH(
        {
            std::FILE* raw = std::fopen(path.c_str(), "rb");
            void* data = ::mmap(nullptr, 2 * PageSize(), PROT_READ, MAP_PRIVATE, ::fileno(raw), 0);
            std::filesystem::resize_file(path, 0);
            const volatile char* bytes = static_cast<const char*>(data);
            std::fprintf(stderr, "%d", bytes[PageSize()]);
        },
        "");
}

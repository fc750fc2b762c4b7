/*
 * Holds MapWholeFile to what ReadWholeFile does: the same bytes, the same failure texts, and
 * in-place changes that reach neither the file nor another mapping. It also covers the two ways an
 * opening is ended early, by a head check that throws and by a stop request. Each test fills its
 * own temporary folder through a plain stream, then compares whole contents as strings of known
 * length, so zero bytes count too.
 */
#include "platform/FileRead.h"
#include "platform/Utf8Path.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace parivox {
namespace {

using test::ErrorOf;
using test::TTempDir;

void PutMappedFile(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a caller maps the file.
    std::ofstream(Utf8Path(path), std::ios::binary) << bytes;
}

std::string ReadBack(const std::string& path)
{
    // Goes round the code under test, so it shows what the file itself holds.
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string BytesOf(const TFileBytes& bytes)
{
    // The size is passed along because a string made from the pointer alone would end at the first
    // zero byte.
    return {bytes.Data(), bytes.Size()};
}

// A mapped file gives what a read gives, and fails as a read fails.
TEST(MapWholeFile, GivesTheBytesAndMessagesOfARead)
{
    TTempDir dir;
    std::filesystem::create_directory(Utf8Path(dir.File("folder.dbf")));
    PutMappedFile(dir.File("empty.dbf"), "");
    // The length 4 keeps the zero byte inside the literal. The file has 4 + 70000 + 3 = 70007
    // bytes, so it spans several 4096-byte pages and ends partway into one.
    PutMappedFile(dir.File("t.dbf"), std::string("ab\0c", 4) + std::string(70000, 'x') + "end");
    struct Case {
        const char* Name;
        // Looked at only for regular files; the loop leaves the missing file and the folder before
        // this is compared.
        bool Mapped;
    };
    const Case cases[]
        = {{"t.dbf", true}, {"empty.dbf", false}, {"missing.dbf", false}, {"folder.dbf", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string path = dir.File(c.Name);
        EXPECT_EQ(ErrorOf([&] { ReadWholeFile(path); }), ErrorOf([&] { MapWholeFile(path); }));
        if (!std::filesystem::is_regular_file(Utf8Path(path)))
            continue;
        const TFileBytes mapped = MapWholeFile(path);
        EXPECT_EQ(c.Mapped, mapped.Mapped());
        EXPECT_EQ(BytesOf(ReadWholeFile(path)), BytesOf(mapped));
    }
}

// The reader changes loaded bytes in place; the file and later mappings never see it.
TEST(MapWholeFile, ChangesInPlaceStayInThisMapping)
{
    TTempDir dir;
    const std::string path = dir.File("t.dbf");
    PutMappedFile(path, std::string("a\0b", 3));
    {
        TFileBytes first = MapWholeFile(path);
        ASSERT_TRUE(first.Mapped());
        // Overwrites the zero byte in the middle, so "a\0b" reads "a b" through this mapping only.
        first.Data()[1] = ' ';
        TFileBytes moved = std::move(first);
        // Reading the moved-from object is intended: it must have given up its bytes.
        EXPECT_EQ(0u, first.Size());
        EXPECT_EQ("a b", BytesOf(moved));
        // Maps the file again while the changed mapping is still alive.
        EXPECT_EQ(std::string("a\0b", 3), BytesOf(MapWholeFile(path)));
    }
    // Read after the scope has destroyed the mapping, so a change written back on release would
    // show here.
    EXPECT_EQ(std::string("a\0b", 3), ReadBack(path));
}

// The head is judged before the bytes are handed over, and a stop ends the opening.
TEST(MapWholeFile, ChecksTheHeadAndHonoursAStop)
{
    TTempDir dir;
    const std::string path = dir.File("t.dbf");
    PutMappedFile(path, "0123456789");
    std::string head;
    std::int64_t length = 0;
    // Asks for the first 4 bytes. The lambda copies the view into a string, since the result is
    // compared after the call has returned.
    const TFileHeadCheck check{4, [&](std::string_view h, std::int64_t fileLength) {
                                   head = h;
                                   length = fileLength;
                               }};
    EXPECT_EQ("0123456789", BytesOf(MapWholeFile(path, {}, check)));
    EXPECT_EQ("0123", head);
    EXPECT_EQ(10, length);
    const TFileHeadCheck refusing{
        4, [](std::string_view, std::int64_t) { throw Exception("Incorrect DBF file"); }};
    EXPECT_EQ("Incorrect DBF file", ErrorOf([&] { MapWholeFile(path, {}, refusing); }));
    std::stop_source source;
    // Requested before the call, so the result does not hang on timing.
    source.request_stop();
    EXPECT_THROW(MapWholeFile(path, source.get_token()), EReadStopped);
}

} // namespace
} // namespace parivox

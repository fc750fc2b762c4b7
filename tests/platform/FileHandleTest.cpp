/*
 * Checks file handles on real files in a temporary folder: the exclusive lock, reads at an offset
 * and reads in sequence. Failed opens are compared by their whole message, while a failed read at
 * an offset is told by its result. Each file is written and closed before a handle opens it.
 */
#include "platform/FileHandle.h"

#include "platform/Exception.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace parivox {
namespace {

using test::ErrorOf;
using test::TTempDir;

void PutFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(Utf8Path(path), std::ios::binary) << bytes;
}

// The memo file's lock: one holder at a time, in this process as in another, until it closes.
TEST(FileHandle, ALockedFileHasOneHolderUntilItCloses)
{
    TTempDir dir;
    const std::string path = dir.File("shop.dbt");
    PutFile(path, std::string(512, 'm'));
    {
        // Holds the lock to the end of this inner block; the open after the block succeeds only
        // because this handle has closed by then.
        const TFileHandle first = TFileHandle::OpenLocked(path);
        EXPECT_TRUE(first.IsOpen());
        EXPECT_EQ("Cannot open file \"" + FileNameToAnsi(path)
                      + "\". Resource temporarily unavailable",
                  ErrorOf([&] { TFileHandle::OpenLocked(path); }));
    }
    EXPECT_TRUE(TFileHandle::OpenLocked(path).IsOpen());
}

TEST(FileHandle, ReadsAtAnOffsetDeliverAllOrNothing)
{
    TTempDir dir;
    const std::string path = dir.File("t.dbt");
    PutFile(path, "0123456789");
    TFileHandle file = TFileHandle::OpenLocked(path);
    struct Case {
        std::int64_t Offset;
        std::size_t Size;
        const char* Expected; // nullptr: the read fails
    };
    // The file has 10 bytes. 6 + 4 = 10 ends exactly at its end and succeeds; 8 + 4 = 12 fails
    // although two bytes are there. A read of no bytes succeeds.
    const Case cases[] = {
        {0, 4, "0123"}, {6, 4, "6789"}, {3, 0, ""}, {8, 4, nullptr}, {10, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Offset) + "+" + std::to_string(c.Size));
        std::string bytes(c.Size, '\0');
        const bool read = file.ReadAt(c.Offset, bytes.data(), c.Size);
        EXPECT_EQ(c.Expected != nullptr, read);
        // After a failed read the buffer's content is not checked, and a null pointer must not be
        // compared with a string.
        if (c.Expected) {
            EXPECT_EQ(c.Expected, bytes);
        }
    }
}

// Reading opens regular files only, and says why it will not.
TEST(FileHandle, OpeningForReadingNamesTheFileAndTheReason)
{
    TTempDir dir;
    std::filesystem::create_directory(Utf8Path(dir.File("folder.dbf")));
    PutFile(dir.File("t.dbf"), "abc");
    EXPECT_EQ("Cannot open file \"" + FileNameToAnsi(dir.File("missing.dbf"))
                  + "\". No such file or directory",
              ErrorOf([&] { TFileHandle::OpenForReading(dir.File("missing.dbf")); }));
    EXPECT_EQ("Cannot open file \"" + FileNameToAnsi(dir.File("folder.dbf")) + "\". Is a directory",
              ErrorOf([&] { TFileHandle::OpenForReading(dir.File("folder.dbf")); }));
    TFileHandle file = TFileHandle::OpenForReading(dir.File("t.dbf"));
    EXPECT_EQ(3, file.Size());
    // Zeroed and longer than the file, so a terminator follows the three bytes read and the buffer
    // can be taken as a C string below.
    char bytes[8] = {};
    EXPECT_EQ(3u, file.Read(bytes, sizeof bytes));
    // At the end a read returns 0 instead of failing, and the comparison that follows shows that
    // it left the buffer as it was.
    EXPECT_EQ(0u, file.Read(bytes, sizeof bytes));
    EXPECT_EQ("abc", std::string(bytes));
}

} // namespace
} // namespace parivox

// Exports that other programs hold open: the station software writing them, a copy tool, a
// sync client. Each is held here by a handle of its own, as another process holds it; the
// program's own run is a second process.

#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/FileNameText.h"
#include "platform/Utf8Path.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
// After the fixtures: the system's header defines AnsiToOem as a macro of its own.
#include <windows.h>

namespace parivox {
namespace {

using ::testing::HasSubstr;

// A handle closed when it goes.
struct TCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
class THeld {
public:
    explicit THeld(HANDLE handle) : FHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle) {}
    bool Valid() const { return FHandle != nullptr; }

private:
    std::unique_ptr<void, TCloser> FHandle;
};

std::wstring Wide(const std::string& path)
{
    return Utf8Path(path).wstring();
}

// The file opened for reading and writing by another holder, sharing `share` with others.
THeld Hold(const std::string& path, DWORD share)
{
    return THeld(::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

struct TShareCase {
    const char* Name;
    DWORD Share;
    bool Read; // the program reads the file while it is held so
};

constexpr TShareCase ShareCases[] = {
    {"none", 0, false},
    {"read", FILE_SHARE_READ, true},
    {"read+write", FILE_SHARE_READ | FILE_SHARE_WRITE, true},
    {"read+write+delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
};

const char* const UsedByAnother
    = "The process cannot access the file because it is being used by another process";

TEST(HeldFile, ReadWhateverItsHolderLetsOthersDoButNothing)
{
    test::TTempDir dir;
    const std::string path = dir.File("shop002.dbf");
    test::WriteExport(path, {{"2001234567893", "Хлеб"}});
    for (const TShareCase& c : ShareCases) {
        SCOPED_TRACE(c.Name);
        const THeld holder = Hold(path, c.Share);
        ASSERT_TRUE(holder.Valid());
        if (c.Read) {
            EXPECT_TRUE(TFileHandle::OpenForReading(path).IsOpen());
        } else {
            EXPECT_EQ("Cannot open file \"" + FileNameToAnsi(path) + "\". " + UsedByAnother,
                      test::ErrorOf([&] { TFileHandle::OpenForReading(path); }));
        }
    }
}

// While the program reads an export, its holder goes on: writes it, renames it, deletes it.
TEST(HeldFile, TheProgramKeepsNoOneFromAFileItReads)
{
    test::TTempDir dir;
    const std::string path = dir.File("shop002.dbf");
    const std::string moved = dir.File("shop002.old");
    test::WriteExport(path, {{"2001234567893", "Хлеб"}});
    const TFileHandle reading = TFileHandle::OpenForReading(path);
    {
        const THeld writer = Hold(path, FILE_SHARE_READ | FILE_SHARE_WRITE);
        EXPECT_TRUE(writer.Valid()) << ::GetLastError();
    }
    EXPECT_TRUE(::MoveFileW(Wide(path).c_str(), Wide(moved).c_str())) << ::GetLastError();
    EXPECT_TRUE(::DeleteFileW(Wide(moved).c_str())) << ::GetLastError();
}

// The memo file's lock stays: a second locker is refused while the first holds it, and a
// holder that lets others only read does not keep the lock from being taken.
TEST(HeldFile, TheMemoFileIsLockedWhateverItsReadersLetOthersDo)
{
    test::TTempDir dir;
    const std::string path = dir.File("shop002.dbt");
    std::ofstream(Utf8Path(path), std::ios::binary) << std::string(512, '\0');
    {
        const THeld reader(::CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader.Valid());
        const TFileHandle locked = TFileHandle::OpenLocked(path);
        EXPECT_TRUE(locked.IsOpen());
        EXPECT_EQ("Cannot open file \"" + FileNameToAnsi(path)
                      + "\". Resource temporarily unavailable",
                  test::ErrorOf([&] { TFileHandle::OpenLocked(path); }));
    }
    const THeld exclusive = Hold(path, 0);
    EXPECT_EQ("Cannot open file \"" + FileNameToAnsi(path) + "\". " + UsedByAnother,
              test::ErrorOf([&] { TFileHandle::OpenLocked(path); }));
}

// `list` and `compare` in a process of their own while this one holds shop002.dbf: read in
// every mode that lets readers in; otherwise left out and named on standard error, so a
// scheduled check learns of it.
TEST(HeldFile, ListAndCompareReadItOrSaySoOnStandardError)
{
    test::TTempDir dir;
    test::WriteExport(dir.File("shop001.dbf"), {{"2001234567893", "Хлеб"}});
    const std::string held = dir.File("shop002.dbf");
    test::WriteExport(held, {{"2001234567893", "Хлеб белый"}});
    const std::string exe = Utf8PathText(test::ExePath());
    for (const TShareCase& c : ShareCases) {
        SCOPED_TRACE(c.Name);
        const THeld holder = Hold(held, c.Share);
        ASSERT_TRUE(holder.Valid());
        const test::TProgramRun list = test::RunProgram(exe, {"list", dir.Path()});
        const test::TProgramRun compare = test::RunProgram(exe, {"compare", "--quiet", dir.Path()});
        EXPECT_EQ(0, list.Status) << list.Err;
        if (c.Read) {
            EXPECT_EQ("shop001.dbf\nshop002.dbf\n", list.Out);
            EXPECT_EQ("", list.Err);
            EXPECT_EQ(1, compare.Status) << compare.Err; // the two names differ
            EXPECT_EQ("", compare.Err);
            EXPECT_THAT(compare.Out, HasSubstr("\"shop002.dbf\""));
        } else {
            const std::string said = std::string("shop002.dbf\". ") + UsedByAnother + "\n";
            EXPECT_EQ("shop001.dbf\n", list.Out);
            EXPECT_THAT(list.Err, ::testing::StartsWith(
                                      "parivox: shop002.dbf: left out, Cannot open file \""));
            EXPECT_THAT(list.Err, ::testing::EndsWith(said));
            EXPECT_EQ(0, compare.Status) << compare.Err;
            EXPECT_EQ(list.Err, compare.Err);
            EXPECT_THAT(compare.Out, ::testing::Not(HasSubstr("shop002")));
        }
    }
}

} // namespace
} // namespace parivox

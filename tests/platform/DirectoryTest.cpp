#include "platform/Directory.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"
#include "platform/Utf8Path.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <stop_token>
#include <string_view>

using namespace parivox;
using parivox::test::TTempDir;

namespace {

void Touch(const std::string& path, const std::string& content = "x")
{
    std::ofstream(Utf8Path(path), std::ios::binary) << content;
}

} // namespace

TEST(Directory, MasksMatchIgnoringCase)
{
    struct Case {
        const char* name;
        const char* mask;
        bool match;
    };
    const Case cases[] = {
        {"SHOP1.DBF", "*.dbf", true},
        {"shop1.dbf", "*.DBF", true},
        {"a.dbf", "*.dbf", true},
        {".dbf", "*.dbf", true},
        {"a.dbfx", "*.dbf", false},
        {"a.db", "*.dbf", false},
        {"a.b.dbf", "*.dbf", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abcbc", "*bc", true},
        {"x", "*", true},
        {"x", "", false},
        // The fold table's letters, as the exports' names are written (code page 1251).
        {"\xC0\xC1.dbf", "\xE0\xE1.DBF", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.match);
    }
}

TEST(Directory, FindEntriesMatchesIgnoringCaseInNameOrder)
{
    TTempDir dir;
    Touch(dir.File("b.DBF"));
    Touch(dir.File("A.dbf"));
    Touch(dir.File("c.dbf.bak"));
    Touch(dir.File("notes.txt"));
    Touch(dir.File("Ёлка.dbf"));
    Touch(dir.File("a2.Dbf"));
    Touch(dir.File("\xE6\xE5.dbf")); // "же" in code page 1251, sorted as shown
    std::filesystem::create_directory(Utf8Path(dir.File("Sub.dbf"))); // directories are entries too
    EXPECT_EQ(FindEntries(dir.Path(), "*.dbf"),
              (std::vector<std::string>{"A.dbf", "a2.Dbf", "b.DBF", "Sub.dbf", "Ёлка.dbf",
                                        "\xE6\xE5.dbf"}));
    EXPECT_EQ(FindEntries(dir.Path() + "/", "*.DBF").size(), 6u);
    EXPECT_TRUE(FindEntries(dir.File("missing"), "*.dbf").empty());
}

TEST(Directory, PathDelimiters)
{
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("C:\\VORTA\\"), "C:\\VORTA\\");
    EXPECT_FALSE(EndsWithPathDelimiter(""));
}

// A folder is told from a file and from nothing, as the window's drop and save ask.
TEST(Directory, FolderExistsOnlyForAFolder)
{
    TTempDir dir;
    Touch(dir.File("a.dbf"));
    std::filesystem::create_directory(Utf8Path(dir.File("Выгрузка")));
    EXPECT_TRUE(FolderExists(dir.Path()));
    EXPECT_TRUE(FolderExists(dir.File("Выгрузка")));
    EXPECT_FALSE(FolderExists(dir.File("a.dbf")));
    EXPECT_FALSE(FolderExists(dir.File("missing")));
    EXPECT_FALSE(FolderExists(""));
}

// A path splits at the system's last delimiter: a backslash is a name's character on POSIX,
// and a drive's colon ends the folder part on Windows.
TEST(Directory, PathSplitsIntoFolderAndName)
{
    struct Case {
        const char* path;
        const char* folder;
    };
    const Case cases[] = {
        {"", ""},
        {"a.dbf", ""},
        {"/", "/"},
        {"/tmp/a.dbf", "/tmp/"},
        {"dir/sub/", "dir/sub/"},
#ifdef _WIN32
        {"C:\\VORTA\\a.dbf", "C:\\VORTA\\"},
        {"C:a.dbf", "C:"},
        {"\\\\server\\share/a.dbf", "\\\\server\\share/"},
#else
        {"dir/a\\b.dbf", "dir/"},
        {"C:a.dbf", ""},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
        EXPECT_EQ(ExtractFilePath(c.path) + ExtractFileName(c.path), c.path);
    }
}

TEST(FileRead, ReadsWholeFiles)
{
    TTempDir dir;
    Touch(dir.File("data.bin"), std::string("a\0b\x1A", 4));
    Touch(dir.File("empty.bin"), "");
    const TFileBytes bytes = ReadWholeFile(dir.File("data.bin"));
    EXPECT_EQ(std::string(bytes.Data(), bytes.Size()), std::string("a\0b\x1A", 4));
    EXPECT_EQ(ReadWholeFile(dir.File("empty.bin")).Size(), 0u);

    // The head: at most the bytes asked for, and the whole file's length.
    std::int64_t length = -1;
    EXPECT_EQ(ReadFileHead(dir.File("data.bin"), 2, length), std::string("a\0", 2));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(ReadFileHead(dir.File("data.bin"), 100, length), std::string("a\0b\x1A", 4));
    EXPECT_EQ(length, 4);
    EXPECT_EQ(ReadFileHead(dir.File("empty.bin"), 100, length), "");
    EXPECT_EQ(length, 0);
}

TEST(FileRead, LargeFilesReadWholeInPiecesUnlessStopped)
{
    TTempDir dir;
    std::string large(9u << 20, '\0'); // over two of the pieces a stop is looked at between
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>(i * 7 + i / 4093);
    Touch(dir.File("large.bin"), large);
    std::stop_source source;
    const TFileBytes bytes = ReadWholeFile(dir.File("large.bin"), source.get_token());
    EXPECT_TRUE(std::string_view(bytes.Data(), bytes.Size()) == large);

    source.request_stop();
    EXPECT_THROW(ReadWholeFile(dir.File("large.bin"), source.get_token()), EReadStopped);
}

TEST(FileRead, ErrorsNameTheFileAndTheReason)
{
    TTempDir dir;
    // A pipe named like a table must be refused at once, not waited on.
    ASSERT_TRUE(test::MakeFifo(dir.File("pipe.dbf")));
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {dir.File("missing.dbf"),
         "Cannot open file \"" + dir.File("missing.dbf") + "\". No such file or directory"},
        {dir.Path(), "Cannot open file \"" + dir.Path() + "\". Is a directory"},
        {dir.File("pipe.dbf"),
         "Cannot open file \"" + dir.File("pipe.dbf") + "\". Not a regular file"},
        // Messages are ANSI text, names on disk UTF-8: the name is converted into the message.
        {dir.File("склад.dbf"), "Cannot open file \"" + Utf8ToAnsi(dir.File("склад.dbf"))
                                    + "\". No such file or directory"},
    };
    // The whole read and the head read open and refuse alike.
    std::int64_t length = 0;
    const std::function<void(const std::string&)> reads[] = {
        [](const std::string& path) { ReadWholeFile(path); },
        [&length](const std::string& path) { ReadFileHead(path, 32, length); },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (const auto& read : reads) {
            try {
                read(c.path);
                ADD_FAILURE() << "no exception";
            } catch (const EFileError& e) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
    }
}

TEST(FileRead, MovedFromBlockIsEmpty)
{
    TTempDir dir;
    Touch(dir.File("data.bin"), "abc");
    TFileBytes first = ReadWholeFile(dir.File("data.bin"));
    TFileBytes second = std::move(first);
    EXPECT_EQ(second.Size(), 3u);
    EXPECT_EQ(first.Size(), 0u); // NOLINT(bugprone-use-after-move): the state is the point
    EXPECT_EQ(first.Data(), nullptr);
}

// One reading of a folder answers every lookup: the same names as FindEntries, and a name
// found whatever its letter case, the lowest in byte order when several differ only in case.
TEST(Directory, FolderEntriesFindNamesIgnoringCase)
{
    TTempDir dir;
    for (const char* name : {"SHOP1.DBF", "SHOP1.DBT", "Shop2.dbt", "SHOP2.DBT", "b.dbf"})
        Touch(dir.File(name));
    const TFolderEntries entries(dir.Path() + "/");
    EXPECT_EQ(entries.Names("*.dbf"), FindEntries(dir.Path() + "/", "*.dbf"));

    struct Case {
        const char* Looked;
        const char* Found;
    };
    const Case cases[] = {
        {"SHOP1.dbt", "SHOP1.DBT"}, {"shop1.dbf", "SHOP1.DBF"}, {"shop2.DBT", "SHOP2.DBT"},
        {"B.DBF", "b.dbf"},         {"shop3.dbt", ""},          {"SHOP1.DB", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Looked);
        EXPECT_EQ(entries.FindIgnoringCase(c.Looked), c.Found);
    }
    EXPECT_EQ(TFolderEntries(dir.File("missing")).FindIgnoringCase("a"), "");
}

// File and folder names as shown: UTF-8 names as they are, names in code page 1251 (from
// Windows archives) read as such, each part of a path on its own.
#include "platform/FileNameText.h"

#include "platform/CodePage.h"
#include "platform/FileError.h"
#include "platform/FileRead.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace parivox {
namespace {

TEST(FileNameText, EachPartIsReadAsUtf8OrElseAsCp1251)
{
    struct Case {
        const char* What;
        std::string Name;
        std::string Utf8;
    };
    const Case cases[] = {
        {"ASCII", "shop1.dbf", "shop1.dbf"},
        {"UTF-8 Cyrillic", "Пр.dbf", "Пр.dbf"},
        {"cp1251 Cyrillic", "\xCF\xF0.dbf", "Пр.dbf"},
        {"cp1251 file in a UTF-8 folder", "/tmp/Склад/\xCF\xF0.dbf", "/tmp/Склад/Пр.dbf"},
        {"UTF-8 file in a cp1251 folder", "/tmp/\xD1\xEA\xEB\xE0\xE4/Пр.dbf", "/tmp/Склад/Пр.dbf"},
        {"a lone continuation byte", "a\x80.dbf", "a\xD0\x82.dbf"},
        {"an overlong slash", "\xC0\xAF.dbf", "\xD0\x90\xD0\x87.dbf"},
        {"a cut sequence at the end", "a\xD0", "a\xD0\xA0"},
        {"an encoded surrogate", "\xED\xA0\x80", "\xD0\xBD\xC2\xA0\xD0\x82"},
        {"a four-byte character", "\xF0\x9F\x98\x80.dbf", "\xF0\x9F\x98\x80.dbf"},
        {"empty", "", ""},
        {"delimiters only", "//", "//"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(c.Utf8, FileNameToUtf8(c.Name));
        EXPECT_EQ(Utf8ToAnsi(c.Utf8), FileNameToAnsi(c.Name));
    }
}

TEST(FileNameText, Cp1251BytesStayTheSameInAnsiText)
{
    // The report is ANSI: a cp1251 name enters it with its own bytes, not as "??.dbf".
    EXPECT_EQ("\xCF\xF0.dbf", FileNameToAnsi("\xCF\xF0.dbf"));
    EXPECT_EQ("\xCF\xF0.dbf", FileNameToAnsi("Пр.dbf"));
}

TEST(FileNameText, FileMessagesShowACp1251NameReadable)
{
    test::TTempDir dir;
    const std::string path = dir.File("\xCF\xF0.dbf");
    const std::string message = test::ErrorOf([&] { ReadWholeFile(path); });
    EXPECT_NE(std::string::npos, message.find(FileNameToAnsi(path))) << message;
    EXPECT_EQ(std::string::npos, message.find("??")) << message;
}

} // namespace
} // namespace parivox

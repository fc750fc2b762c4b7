#include "platform/AnsiText.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace parivox;

TEST(CodePage, CyrillicRoundTripsThroughOemAndUtf8)
{
    const std::string ansi = Utf8ToAnsi("Ёлка МОЛОКО ёж");
    EXPECT_EQ(AnsiToUtf8(ansi), "Ёлка МОЛОКО ёж");
    EXPECT_EQ(OemToAnsi(AnsiToOem(ansi)), ansi);
    EXPECT_EQ(AnsiToOem(Utf8ToAnsi("А")), "\x80");
}

TEST(AnsiText, FoldsLatinAndCyrillic)
{
    EXPECT_TRUE(AnsiSameText(Utf8ToAnsi("Молоко"), Utf8ToAnsi("МОЛОКО")));
    EXPECT_TRUE(AnsiSameText(Utf8ToAnsi("ёЖ"), Utf8ToAnsi("Ёж")));
    EXPECT_TRUE(AnsiSameText("kod", "KOD"));
    EXPECT_FALSE(AnsiSameText(Utf8ToAnsi("е"), Utf8ToAnsi("ё")));
    EXPECT_EQ(AnsiFoldedHash(Utf8ToAnsi("Молоко")), AnsiFoldedHash(Utf8ToAnsi("мОЛОКО")));
}

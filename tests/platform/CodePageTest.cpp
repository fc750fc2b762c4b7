#include "platform/CodePage.h"

#include "platform/AnsiText.h"

#include <gtest/gtest.h>

using namespace parivox;

namespace {

// The 66 Cyrillic letters of Russian, upper case then lower case.
const std::string RussianUpper = "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
const std::string RussianLower = "абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

} // namespace

TEST(CodePage, CyrillicRoundTripsThroughOemAndUtf8)
{
    const std::string ansi = Utf8ToAnsi(RussianUpper + RussianLower + " №1");
    ASSERT_EQ(ansi.size(), 66u + 3u);
    EXPECT_EQ(AnsiToUtf8(ansi), RussianUpper + RussianLower + " №1");
    const std::string oem = AnsiToOem(ansi);
    EXPECT_EQ(oem.find('?'), std::string::npos);
    EXPECT_EQ(OemToAnsi(oem), ansi);
}

TEST(CodePage, KnownBytesOfBothPages)
{
    struct Case {
        const char* utf8;
        unsigned char ansi, oem;
    };
    const Case cases[] = {
        {"А", 0xC0, 0x80}, {"Я", 0xDF, 0x9F}, {"а", 0xE0, 0xA0}, {"п", 0xEF, 0xAF},
        {"р", 0xF0, 0xE0}, {"я", 0xFF, 0xEF}, {"Ё", 0xA8, 0xF0}, {"ё", 0xB8, 0xF1},
        {"№", 0xB9, 0xFC}, {"A", 0x41, 0x41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const std::string ansi = Utf8ToAnsi(c.utf8);
        ASSERT_EQ(ansi.size(), 1u);
        EXPECT_EQ(static_cast<unsigned char>(ansi[0]), c.ansi);
        EXPECT_EQ(static_cast<unsigned char>(AnsiToOem(ansi)[0]), c.oem);
        EXPECT_EQ(OemToAnsi(std::string(1, static_cast<char>(c.oem))), ansi);
    }
}

TEST(CodePage, CharactersMissingFromTheTargetPageBecomeQuestionMarks)
{
    EXPECT_EQ(OemToAnsi("\xB0\xC5"), "??");       // box drawing: not in 1251
    EXPECT_EQ(AnsiToOem(Utf8ToAnsi("Ђ€")), "??"); // not in 866
    EXPECT_EQ(Utf8ToAnsi("a\xFF"
                         "b"),
              "a?b");                 // malformed UTF-8
    EXPECT_EQ(Utf8ToAnsi("中"), "?"); // no ANSI counterpart

    char buffer[] = "\x80\x81"; // in place, as the table converts
    OemToCharBuff(buffer, buffer, 2);
    EXPECT_EQ(std::string(buffer), Utf8ToAnsi("АБ"));
}

// Texts of every length up to a few blocks, every byte at every place, in place and into
// another buffer, against the byte each OEM byte is the image of under the ANSI to OEM table.
TEST(CodePage, OemTextsOfAnyLengthTranslateByteByByte)
{
    std::string expected(256, '?');
    for (int a = 255; a >= 0; --a) {
        const auto oem
            = static_cast<unsigned char>(AnsiToOem(std::string(1, static_cast<char>(a)))[0]);
        if (oem != '?' || a == '?')
            expected[oem] = static_cast<char>(a);
    }
    for (std::size_t length = 0; length <= 50; ++length) {
        for (int seed = 0; seed < 256; ++seed) {
            std::string text(length, '\0');
            std::string want(length, '\0');
            for (std::size_t i = 0; i < length; ++i) {
                text[i] = static_cast<char>((seed + i * 37) & 0xFF);
                want[i] = expected[static_cast<unsigned char>(text[i])];
            }
            std::string copy(length, '\0');
            OemToCharBuff(text.data(), copy.data(), length);
            OemToCharBuff(text.data(), text.data(), length);
            ASSERT_EQ(want, copy) << "length " << length << ", seed " << seed;
            ASSERT_EQ(want, text) << "length " << length << ", seed " << seed << ", in place";
        }
    }
}

TEST(AnsiText, FoldsLatinAndCyrillic)
{
    const std::string upper = Utf8ToAnsi(RussianUpper);
    const std::string lower = Utf8ToAnsi(RussianLower);
    EXPECT_EQ(AnsiLowerCase(upper), lower);
    EXPECT_EQ(AnsiUpperCase(lower), upper);
    EXPECT_EQ(AnsiUpperCase("kod_1 Zz"), "KOD_1 ZZ");
    EXPECT_TRUE(AnsiSameText(Utf8ToAnsi("Молоко"), Utf8ToAnsi("МОЛОКО")));
    EXPECT_TRUE(AnsiSameText(Utf8ToAnsi("ёЖ"), Utf8ToAnsi("Ёж")));
    EXPECT_TRUE(AnsiSameText("kod", "KOD"));
    EXPECT_FALSE(AnsiSameText(Utf8ToAnsi("е"), Utf8ToAnsi("ё")));
    EXPECT_FALSE(AnsiSameText("KOD", "KOD "));
    EXPECT_EQ(AnsiUpperCase("1.,;@[]"), "1.,;@[]");
    EXPECT_EQ(AnsiFoldedHash(Utf8ToAnsi("Молоко")), AnsiFoldedHash(Utf8ToAnsi("мОЛОКО")));
    EXPECT_EQ(AnsiFoldedHash(Utf8ToAnsi("Ёлка")), AnsiFoldedHash(Utf8ToAnsi("ёЛКА")));
}

// Texts of every length, in lower, upper and mixed case, hash alike; a text with one byte
// changed to another character (not its case partner) hashes otherwise. The alphabets, in
// runs, give words of digits only, of letters only, of the upper half and mixed ones.
TEST(AnsiText, FoldedHashFollowsTheFoldAtEveryLength)
{
    const struct {
        const char* Name;
        std::string Alphabet;
        std::size_t Shift;     // position i takes Alphabet[(i * 7 + length / Shift) % size]
        char Changed, Instead; // a byte is changed to Changed, or to Instead if it is that
    } cases[] = {
        {"letters and signs", "azAZ09 -" + Utf8ToAnsi("абяАБЯёЁ№"), 1, 'q', 'w'},
        {"digits", "0123456789", 3, '5', '6'},
        {"digits and signs", "0123456789 -/@", 3, '5', '6'},
        {"Latin", "azAZ09kK", 3, '5', '6'},
        {"Cyrillic", Utf8ToAnsi("абяАБЯёЁ47"), 3, '5', '6'},
        {"upper half",
         "\x80\x8A\xA8\xB8\xC0\xDF\xE0\xFF"
         "12",
         3, '5', '6'},
    };
    for (const auto& c : cases) {
        for (std::size_t length = 0; length <= 40; ++length) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i)
                text += c.Alphabet[(i * 7 + length / c.Shift) % c.Alphabet.size()];
            std::string mixed = text;
            for (std::size_t i = 0; i < length; i += 2)
                mixed[i] = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(mixed[i])));
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(length));
            const std::uint64_t hash = AnsiFoldedHash(text);
            EXPECT_EQ(hash, AnsiFoldedHash(AnsiUpperCase(text)));
            EXPECT_EQ(hash, AnsiFoldedHash(AnsiLowerCase(text)));
            EXPECT_EQ(hash, AnsiFoldedHash(mixed));
            for (std::size_t i = 0; i < length; ++i) {
                std::string other = text;
                other[i] = AnsiLowerChar(static_cast<unsigned char>(other[i])) == c.Changed
                               ? c.Instead
                               : c.Changed;
                EXPECT_NE(hash, AnsiFoldedHash(other)) << "byte " << i;
            }
        }
    }
}

TEST(AnsiText, CompareTextOrdersFoldedTexts)
{
    EXPECT_EQ(AnsiCompareText("abc", "ABC"), 0);
    EXPECT_LT(AnsiCompareText("abc", "ABD"), 0);
    EXPECT_LT(AnsiCompareText("AB", "abc"), 0);
    EXPECT_GT(AnsiCompareText(Utf8ToAnsi("Б"), Utf8ToAnsi("а")), 0);
    EXPECT_LT(AnsiCompareText("Z", Utf8ToAnsi("а")), 0); // Latin before Cyrillic
}

// Every letter pair of the page folds, and nothing else does: checked against the code
// points, so a wrong byte in the fold table shows here.
TEST(AnsiText, FoldTableAgreesWithUnicodeLetterCase)
{
    const auto unicodeLower = [](char32_t cp) -> char32_t {
        if ((cp >= U'A' && cp <= U'Z') || (cp >= 0x0410 && cp <= 0x042F))
            return cp + 0x20;
        if (cp >= 0x0400 && cp <= 0x040F)
            return cp + 0x50;
        return cp == 0x0490 ? 0x0491 : cp;
    };
    int pairs = 0;
    for (int c = 0; c < 256; ++c) {
        SCOPED_TRACE(c);
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_EQ(AnsiToUnicode(AnsiLowerChar(byte)), unicodeLower(AnsiToUnicode(byte)));
        if (AnsiLowerChar(byte) != byte) {
            ++pairs;
            EXPECT_EQ(AnsiUpperChar(AnsiLowerChar(byte)), byte);
        }
    }
    EXPECT_EQ(pairs, 26 + 32 + 15);
}

TEST(CodePage, EveryAnsiByteRoundTripsThroughUtf8WithinAndAcrossAsciiRuns)
{
    // Each byte alone, then after and before runs of ASCII longer than a word, so that the
    // conversion's word-at-a-time path meets every position.
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    for (const std::string& text :
         {all, "abcdefghij" + all + "0123456789", all.substr(100) + "12345678" + all}) {
        const std::string utf8 = AnsiToUtf8(text);
        EXPECT_EQ(Utf8ToAnsi(utf8), text);
        EXPECT_EQ(Utf8Length(utf8), text.size());
    }
    EXPECT_EQ(AnsiToUtf8("\x88\x96 euro"), "€– euro");
    EXPECT_EQ(AnsiToUtf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

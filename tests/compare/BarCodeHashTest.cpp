#include "compare/BarCodeHash.h"

#include "platform/AnsiText.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

using namespace parivox;

namespace {

// Texts of every length from letters, digits and the other bytes below 'A' in runs, so that
// words of digits only, of letters only and mixed ones all occur: upper, lower and mixed
// case hash alike, and a byte changed to another character hashes otherwise.
TEST(BarCodeHash, FollowsTheFoldAtEveryLength)
{
    const struct {
        const char* Name;
        std::string Alphabet;
    } cases[] = {
        {"digits", "0123456789"},
        {"digits and signs", "0123456789 -/@"},
        {"Latin", "azAZ09kK"},
        {"Cyrillic", Utf8ToAnsi("абяАБЯёЁ47")},
        {"upper half", "\x80\x8A\xA8\xB8\xC0\xDF\xE0\xFF"
                       "12"},
    };
    for (const auto& c : cases) {
        for (std::size_t length = 0; length <= 40; ++length) {
            std::string text;
            for (std::size_t i = 0; i < length; ++i)
                text += c.Alphabet[(i * 7 + length / 3) % c.Alphabet.size()];
            std::string mixed = text;
            for (std::size_t i = 0; i < length; i += 2)
                mixed[i] = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(mixed[i])));
            SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(length));
            const std::uint64_t hash = BarCodeHash(text);
            EXPECT_EQ(hash, BarCodeHash(AnsiUpperCase(text)));
            EXPECT_EQ(hash, BarCodeHash(AnsiLowerCase(text)));
            EXPECT_EQ(hash, BarCodeHash(mixed));
            for (std::size_t i = 0; i < length; ++i) {
                std::string other = text;
                other[i] = AnsiLowerChar(static_cast<unsigned char>(other[i])) == '5' ? '6' : '5';
                EXPECT_NE(hash, BarCodeHash(other)) << "byte " << i;
            }
        }
    }
}

} // namespace

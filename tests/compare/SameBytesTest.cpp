#include "compare/index/SameBytes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

using namespace parivox;

namespace {

// At every length through the word and block boundaries: equal bytes are the same, one byte
// changed anywhere is not, and neither is a text one byte longer or shorter.
TEST(SameBytes, FindsADifferenceAtEveryPlace)
{
    for (std::size_t length = 0; length <= 50; ++length) {
        SCOPED_TRACE(length);
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            text += static_cast<char>('0' + (i * 7 + length) % 43);
        const std::string copy = text; // other storage
        EXPECT_TRUE(SameBytes(text, copy));
        for (std::size_t i = 0; i < length; ++i) {
            std::string other = text;
            other[i] = static_cast<char>(other[i] ^ 0x80);
            EXPECT_FALSE(SameBytes(text, other)) << "byte " << i;
        }
        EXPECT_FALSE(SameBytes(text, text + ' '));
        if (length > 0) {
            EXPECT_FALSE(SameBytes(text, text.substr(0, length - 1)));
        }
    }
}

} // namespace

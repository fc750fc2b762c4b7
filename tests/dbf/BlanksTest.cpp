#include "dbf/Blanks.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace parivox {
namespace {

std::string_view StripTrailingByteByByte(std::string_view text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32)
        text.remove_suffix(1);
    return text;
}

// Every length up to three chunks and a bit, the last kept byte at every place, padded with
// each kind of blank; kept bytes include blanks and bytes above 127 (blank only if read signed).
TEST(Blanks, StripTrailingKeepsUpToTheLastByteAbove32)
{
    const std::string pads[] = {" ", std::string(1, '\0'), "\t", "\x01 ", "\x20\x1f"};
    const char kept[] = {'A', '\x21', '\xa0', '\xff', '\x80', '7'};
    for (std::size_t size = 0; size <= 52; ++size) {
        for (std::size_t end = 0; end <= size; ++end) { // bytes [0, end) hold the text
            for (const std::string& pad : pads) {
                std::string text(size, ' ');
                for (std::size_t i = 0; i < end; ++i)
                    text[i] = (i % 4 == 1) ? ' ' : kept[(i + size) % std::size(kept)];
                if (end > 0)
                    text[end - 1] = kept[end % std::size(kept)];
                for (std::size_t i = end; i < size; ++i)
                    text[i] = pad[i % pad.size()];
                SCOPED_TRACE(testing::Message() << "size " << size << ", end " << end);
                const std::string_view stripped = StripTrailing(text);
                EXPECT_EQ(stripped.size(), end);
                EXPECT_EQ(stripped, StripTrailingByteByByte(text));
                EXPECT_EQ(stripped.data(), text.data());
            }
        }
    }
}

} // namespace
} // namespace parivox

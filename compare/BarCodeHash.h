#pragma once
// The hash the index files a barcode under: equal for barcodes equal ignoring case
// (AnsiSameText), as AnsiFoldedHash, but cheaper on what barcodes mostly are. A word of
// eight bytes all below 'A' (digits, blanks, signs) folds to itself and is mixed in as it
// is; only a word with a letter or an upper-half byte is folded byte by byte.

#include "platform/AnsiText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace parivox {

inline std::uint64_t BarCodeFoldedWord(std::uint64_t word) noexcept
{
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    // A byte below 0x80 plus 0x3F reaches 0x80 exactly when the byte is 'A' or above; a
    // byte of 0x80 or above (whose sum may carry into the next) shows in `word` itself.
    if (((word | (word + Ones * 0x3F)) & (Ones * 0x80)) == 0)
        return word;
    std::uint64_t folded = 0;
    for (int i = 0; i < 8; ++i)
        folded |= std::uint64_t{AnsiLowerChar(static_cast<unsigned char>(word >> (8 * i)))}
                  << (8 * i);
    return folded;
}

inline std::uint64_t BarCodeHash(std::string_view text) noexcept
{
    const auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ BarCodeFoldedWord(word)) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 31);
    };
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        h = mix(h, word);
    }
    if (n > 0) {
        // The last eight bytes, without those the word before took.
        std::uint64_t word = 0;
        if (text.size() >= 8) {
            std::memcpy(&word, p + n - 8, 8);
            word >>= 8 * (8 - n);
        } else {
            std::memcpy(&word, p, n);
        }
        h = mix(h, word);
    }
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

} // namespace parivox

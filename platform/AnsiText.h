#pragma once
// Letter case in the ANSI code page (1251): one fold table used by every case-insensitive
// lookup of the system (field names, barcodes, goods names, file names). Two texts are
// equal ignoring case exactly when they are equal after folding each byte; Latin,
// Cyrillic (Ё/ё included) and the page's other letter pairs fold, nothing else does.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace parivox {

unsigned char AnsiLowerChar(unsigned char c) noexcept;
unsigned char AnsiUpperChar(unsigned char c) noexcept;

std::string AnsiLowerCase(std::string_view text);
std::string AnsiUpperCase(std::string_view text);

bool AnsiSameText(std::string_view a, std::string_view b) noexcept;
// Ordering of the folded texts, byte by byte (negative, 0, positive).
int AnsiCompareText(std::string_view a, std::string_view b) noexcept;
// Eight bytes folded as AnsiLowerChar folds each, one word with a byte of the upper half.
std::uint64_t AnsiFoldedWordByBytes(std::uint64_t word) noexcept;

// Eight bytes folded as AnsiLowerChar folds each. Inline: a word of ASCII (barcodes, digits,
// Latin text) is folded in place in a few operations, a byte from 'A' to 'Z' gaining 0x20.
inline std::uint64_t AnsiFoldedWord(std::uint64_t word) noexcept
{
    constexpr std::uint64_t High = 0x8080808080808080ull;
    if ((word & High) != 0)
        return AnsiFoldedWordByBytes(word);
    const std::uint64_t fromA = word + 0x3F3F3F3F3F3F3F3Full; // top bit: byte >= 'A'
    const std::uint64_t pastZ = word + 0x2525252525252525ull; // top bit: byte > 'Z'
    return word | ((fromA & ~pastZ & High) >> 2);
}

// Hash of the folded text: equal under AnsiSameText implies equal hashes. Inline, as the
// comparison takes it for every row's barcode: folded words of eight bytes, each mixed in by
// a multiply, a barcode two words. The last word of a text of eight bytes or more is its last
// eight bytes, without those the word before took.
inline std::uint64_t AnsiFoldedHash(std::string_view text) noexcept
{
    const auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ AnsiFoldedWord(word)) * 0xBF58476D1CE4E5B9ull;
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

// For unordered containers keyed case-insensitively (transparent: string_view lookups).
struct TAnsiFoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept
    {
        return static_cast<std::size_t>(AnsiFoldedHash(text));
    }
};
struct TAnsiSameText {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept
    {
        return AnsiSameText(a, b);
    }
};

} // namespace parivox

#pragma once
// Letter case in the ANSI code page (1251): one fold table used by every case-insensitive
// lookup of the system (field names, barcodes, goods names, file names). Two texts are
// equal ignoring case exactly when they are equal after folding each byte; Latin,
// Cyrillic (Ё/ё included) and the page's other letter pairs fold, nothing else does.

#include <cstddef>
#include <cstdint>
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
// Hash of the folded text: equal under AnsiSameText implies equal hashes.
std::uint64_t AnsiFoldedHash(std::string_view text) noexcept;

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

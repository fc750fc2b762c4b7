#pragma once
// The blanks of DBF field texts: every character with a code from 0 to 32. Text fields are
// padded with them, numbers are right-aligned behind them, and the table's filter and
// search strip them from what the user typed.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace parivox {

inline bool IsBlank(char c) noexcept
{
    return static_cast<unsigned char>(c) <= 32;
}

// Inlined always: a text field is read on every row of a scan.
inline __attribute__((always_inline)) std::string_view StripTrailing(std::string_view text) noexcept
{
    // Text fields are mostly padding: skip whole words of spaces before looking at bytes.
    std::size_t n = text.size();
    constexpr std::uint64_t Spaces = 0x2020202020202020ull;
    while (n >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + n - 8, 8);
        if (word != Spaces)
            break;
        n -= 8;
    }
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return text.substr(0, n);
}

inline std::string_view Strip(std::string_view text) noexcept
{
    text = StripTrailing(text);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

} // namespace parivox

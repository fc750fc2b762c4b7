#pragma once
// The blanks of DBF field texts: every character with a code from 0 to 32. Text fields are
// padded with them, numbers are right-aligned behind them, and the table's filter and
// search strip them from what the user typed.

#include "platform/Bytes16.h"
#include "platform/Compiler.h"

#include <cstddef>
#include <string_view>

namespace parivox {

inline bool IsBlank(char c) noexcept
{
    return static_cast<unsigned char>(c) <= 32;
}

// Inlined always: a text field is read on every row of a scan.
PARIVOX_ALWAYS_INLINE std::string_view StripTrailing(std::string_view text) noexcept
{
    // Text fields are mostly padding: look at 16 bytes at a time from the end.
    std::size_t n = text.size();
#ifdef PARIVOX_HAS_BYTES16
    while (n >= 16) {
        const unsigned blanks = bytes16::Blanks(bytes16::Load(text.data() + n - 16));
        if (blanks != 0xFFFF) {
            // The text ends after the chunk's last byte that is not blank.
            const auto last = static_cast<std::size_t>(31 - __builtin_clz(~blanks & 0xFFFF));
            return text.substr(0, n - 16 + last + 1);
        }
        n -= 16;
    }
#endif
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

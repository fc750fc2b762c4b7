#pragma once
// The blanks of DBF field texts: every character with a code from 0 to 32. Text fields are
// padded with them, numbers are right-aligned behind them, and the table's filter and
// search strip them from what the user typed.

#include "platform/Compiler.h"

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(32);
    while (n >= 16) {
        const __m128i chunk
            = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + n - 16));
        // A byte is blank when the larger of it and 32, unsigned, is 32.
        const auto blanks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(chunk, blank), blank)));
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

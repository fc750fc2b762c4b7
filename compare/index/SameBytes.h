#pragma once
// Equality of two short byte strings, inlined where a call to memcmp would cost more than
// the comparison: the barcodes and names a row is checked against.

#include "platform/Bytes16.h"
#include "platform/Compiler.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace parivox {

PARIVOX_ALWAYS_INLINE bool SameBytes(std::string_view a, std::string_view b) noexcept
{
    const std::size_t n = a.size();
    if (n != b.size())
        return false;
    const char* p = a.data();
    const char* q = b.data();
    const auto word = [](const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, 8);
        return w;
    };
#ifdef PARIVOX_HAS_BYTES16
    if (n >= 16) {
        // Whole blocks of sixteen, then the last sixteen bytes (overlapping the blocks
        // before them); one test at the end.
        using namespace bytes16;
        TBytes same = EqualLanes(Load(p + n - 16), Load(q + n - 16));
        for (std::size_t i = 0; i + 16 < n; i += 16)
            same = BothLanes(same, EqualLanes(Load(p + i), Load(q + i)));
        return HighBits(same) == 0xFFFF;
    }
#endif
    if (n >= 8) {
        // Whole words, then the last eight bytes (overlapping the words before them).
        std::uint64_t diff = 0;
        std::size_t i = 0;
        for (; i + 8 < n; i += 8)
            diff |= word(p + i) ^ word(q + i);
        return (diff | (word(p + n - 8) ^ word(q + n - 8))) == 0;
    }
    if (n >= 4) {
        std::uint32_t x, y, u, v;
        std::memcpy(&x, p, 4);
        std::memcpy(&y, q, 4);
        std::memcpy(&u, p + n - 4, 4);
        std::memcpy(&v, q + n - 4, 4);
        return ((x ^ y) | (u ^ v)) == 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != q[i])
            return false;
    return true;
}

} // namespace parivox

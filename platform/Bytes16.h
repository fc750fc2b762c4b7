#pragma once
// Sixteen bytes at a time where the processor has SSE2 (every x86-64 one): the vector steps of
// the hot loops over field texts (code page conversion, blank stripping, NUL search), in one
// place. PARIVOX_HAS_BYTES16 says whether they are there; without them each caller takes its
// byte-wise path.

#if defined(__SSE2__)
#include <emmintrin.h>
#define PARIVOX_HAS_BYTES16 1
#endif

namespace parivox::bytes16 {

#ifdef PARIVOX_HAS_BYTES16

using TBytes = __m128i;

// Unaligned loads and stores.
inline TBytes Load(const void* from) noexcept
{
    return _mm_loadu_si128(static_cast<const __m128i*>(from));
}
inline void Store(void* to, TBytes bytes) noexcept
{
    _mm_storeu_si128(static_cast<__m128i*>(to), bytes);
}
inline void Copy(const void* from, void* to) noexcept
{
    Store(to, Load(from));
}

inline TBytes Splat(unsigned char byte) noexcept
{
    return _mm_set1_epi8(static_cast<char>(byte));
}

// Lanes of 0xFF where the bytes of `a` and `b` are equal, 0 elsewhere; lanes set in both.
inline TBytes EqualLanes(TBytes a, TBytes b) noexcept
{
    return _mm_cmpeq_epi8(a, b);
}
inline TBytes BothLanes(TBytes a, TBytes b) noexcept
{
    return _mm_and_si128(a, b);
}

// Masks of a bit per byte, byte 0 in bit 0.

// The bytes whose high bit is set (ASCII has none); for a vector of 0x00/0xFF lanes, the set
// lanes.
inline unsigned HighBits(TBytes bytes) noexcept
{
    return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}
// The blanks of field texts: bytes from 0 to 32.
inline unsigned Blanks(TBytes bytes) noexcept
{
    // A byte is blank when the larger of it and 32, unsigned, is 32.
    const TBytes blank = Splat(32);
    return HighBits(_mm_cmpeq_epi8(_mm_max_epu8(bytes, blank), blank));
}
inline unsigned Nuls(TBytes bytes) noexcept
{
    return HighBits(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
}

#endif

} // namespace parivox::bytes16

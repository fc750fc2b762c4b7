#pragma once
// What the tree asks of the compiler beyond standard C++, in one place: GCC and Clang,
// MinGW's GCC included. Branch hints are the standard [[likely]] and [[unlikely]].

#if !defined(__GNUC__)
#error "Parivox is built with GCC or Clang"
#endif

// Inlined at every call, also where the compiler would judge the function too large.
#define PARIVOX_ALWAYS_INLINE inline __attribute__((always_inline))
// Never inlined: keeps a cold path out of a hot loop.
#define PARIVOX_NOINLINE __attribute__((noinline))
// A structure laid out without padding, as a file format lays out its bytes.
#define PARIVOX_PACKED __attribute__((packed))
// Lets the compiler check a printf-style format (argument number `formatAt`) against the
// arguments from number `firstAt` on. MinGW's plain `printf` checks the system library's dialect;
// the tree's formats are the C standard's.
#if defined(_WIN32)
#define PARIVOX_PRINTF_FORMAT(formatAt, firstAt)                                                   \
    __attribute__((format(gnu_printf, formatAt, firstAt)))
#else
#define PARIVOX_PRINTF_FORMAT(formatAt, firstAt) __attribute__((format(printf, formatAt, firstAt)))
#endif

namespace parivox {

// Starts loading the cache line at `address` for a use a little later.
inline void PrefetchLine(const void* address) noexcept
{
#if defined(__x86_64__)
    // g++ 12 at -O2 drops __builtin_prefetch in these loops; the instruction itself stays.
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address);
#endif
}

// Makes the compiler take the memory at `address` as read here, so that the writes before
// this point are done even though nothing else reads them (a measured copy).
inline void TreatAsRead(const void* address) noexcept
{
    asm volatile("" : : "r"(address) : "memory");
}

} // namespace parivox

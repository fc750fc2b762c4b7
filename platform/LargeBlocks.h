#pragma once
// Large blocks of memory straight from the system, in multiples of `LargeBlockAlignment` and
// backed by huge pages where the system grants them (a block without them works alike), so
// that filling one costs a page fault per 2 MB rather than per 4 KB. Aligned to the huge page
// here, to the system's allocation granularity (64 KB) on Windows.

#include <cstddef>

namespace parivox {

inline constexpr std::size_t LargeBlockAlignment = 2 * 1024 * 1024;

// A block of at least `bytes` bytes (rounded up to the alignment); raises std::bad_alloc
// when there is none.
void* AllocateLargeBlock(std::size_t bytes);
// `bytes` as given to AllocateLargeBlock.
void FreeLargeBlock(void* block, std::size_t bytes) noexcept;

} // namespace parivox

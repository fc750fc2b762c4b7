#pragma once
// Memory for large blocks of the comparison's index: 2 MB aligned and offered to the system
// as huge pages, so that filling millions of rows costs a page fault per 2 MB, not per 4 KB.
// Smaller requests are plain heap memory.

#include <cstddef>

namespace parivox {

struct TBlockMemory {
    static constexpr std::size_t HugePage = 2 * 1024 * 1024;

    static void* Allocate(std::size_t bytes);
    // `bytes` as given to Allocate.
    static void Free(void* block, std::size_t bytes) noexcept;
};

} // namespace parivox

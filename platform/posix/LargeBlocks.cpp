/*
 * Hands out aligned memory blocks that the kernel may back with huge pages.
 */
#include "platform/LargeBlocks.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace parivox {

void* AllocateLargeBlock(std::size_t bytes)
{
    // Rounded up to a whole multiple of the alignment: if that were 4096, 5000 bytes would become
    // 8192.
    const std::size_t rounded
        = (bytes + LargeBlockAlignment - 1) / LargeBlockAlignment * LargeBlockAlignment;
    void* block = std::aligned_alloc(LargeBlockAlignment, rounded);
    if (!block)
        throw std::bad_alloc();
    ::madvise(block, rounded, MADV_HUGEPAGE); // a hint; without it the block still works
    return block;
}

void FreeLargeBlock(void* block, std::size_t) noexcept
{
    std::free(block);
}

} // namespace parivox

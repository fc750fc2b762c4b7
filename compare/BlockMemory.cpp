/*
 * Picks heap or large-block memory by size alone; a block carries no mark of its origin, so Free
 * must repeat Allocate's test on the same count.
 */
#include "compare/BlockMemory.h"

#include "platform/LargeBlocks.h"

#include <new>

namespace parivox {

static_assert(TBlockMemory::HugePage == LargeBlockAlignment);

void* TBlockMemory::Allocate(std::size_t bytes)
{
    if (bytes < HugePage)
        return ::operator new(bytes);
    return AllocateLargeBlock(bytes);
}

void TBlockMemory::Free(void* block, std::size_t bytes) noexcept
{
    if (bytes < HugePage)
        ::operator delete(block);
    else
        FreeLargeBlock(block, bytes);
}

} // namespace parivox

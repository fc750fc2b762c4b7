#include "compare/BlockMemory.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace parivox {

void* TBlockMemory::Allocate(std::size_t bytes)
{
    if (bytes < HugePage)
        return ::operator new(bytes);
    const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
    void* block = std::aligned_alloc(HugePage, rounded);
    if (!block)
        throw std::bad_alloc();
    madvise(block, rounded, MADV_HUGEPAGE); // a hint; without it the block still works
    return block;
}

void TBlockMemory::Free(void* block, std::size_t bytes) noexcept
{
    if (bytes < HugePage)
        ::operator delete(block);
    else
        std::free(block);
}

} // namespace parivox

/*
 * Hands out index memory: plain heap below HugePage, large blocks from there on. Prepare fills
 * FPrepared with touched blocks, and Allocate takes from it only for requests of exactly HugePage
 * bytes. FLock guards the list alone; allocating, touching and freeing in bulk happen outside it,
 * so one thread's page faults don't hold up another's Allocate.
 */
#include "compare/index/BlockMemory.h"

#include "platform/LargeBlocks.h"

#include <new>

namespace parivox {

static_assert(TBlockSupply::HugePage == LargeBlockAlignment);

TBlockSupply::~TBlockSupply()
{
    ReleasePrepared();
}

void* TBlockSupply::Allocate(std::size_t bytes)
{
    if (bytes < HugePage)
        return ::operator new(bytes);
    if (bytes == HugePage) {
        const std::lock_guard lock(FLock);
        if (!FPrepared.empty()) {
            void* block = FPrepared.back();
            FPrepared.pop_back();
            return block;
        }
    }
    return AllocateLargeBlock(bytes);
}

void TBlockSupply::Free(void* block, std::size_t bytes) noexcept
{
    // The size picks the deallocator by the same test Allocate used, so a different size could
    // free the block the wrong way.
    if (bytes < HugePage)
        ::operator delete(block);
    else
        FreeLargeBlock(block, bytes);
}

void TBlockSupply::Prepare(std::size_t blocks) noexcept
{
    for (;;) {
        {
            const std::lock_guard lock(FLock);
            if (FPrepared.size() >= blocks)
                return;
        }
        void* block = nullptr;
        try {
            block = AllocateLargeBlock(HugePage);
        } catch (const std::bad_alloc&) {
            return;
        }
        // A write per small page faults every page in (one huge page where granted).
        for (std::size_t at = 0; at < HugePage; at += 4096)
            static_cast<volatile char*>(block)[at] = 0;
        const std::lock_guard lock(FLock);
        // Until push_back succeeds nothing else knows of the block, so a failure must free it
        // here.
        try {
            FPrepared.push_back(block);
        } catch (const std::bad_alloc&) {
            FreeLargeBlock(block, HugePage);
            return;
        }
    }
}

void TBlockSupply::ReleasePrepared() noexcept
{
    std::vector<void*> blocks;
    {
        const std::lock_guard lock(FLock);
        blocks.swap(FPrepared);
    }
    for (void* block : blocks)
        FreeLargeBlock(block, HugePage);
}

} // namespace parivox

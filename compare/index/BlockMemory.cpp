#include "compare/index/BlockMemory.h"

#include "platform/LargeBlocks.h"

#include <mutex>
#include <new>
#include <vector>

namespace parivox {

static_assert(TBlockMemory::HugePage == LargeBlockAlignment);

namespace {

// The blocks Prepare made ready, for Allocate.
struct TPrepared {
    std::mutex Lock;
    std::vector<void*> Blocks; // under Lock
};

TPrepared& Prepared()
{
    static TPrepared prepared;
    return prepared;
}

} // namespace

void* TBlockMemory::Allocate(std::size_t bytes)
{
    if (bytes < HugePage)
        return ::operator new(bytes);
    if (bytes == HugePage) {
        TPrepared& prepared = Prepared();
        const std::lock_guard lock(prepared.Lock);
        if (!prepared.Blocks.empty()) {
            void* block = prepared.Blocks.back();
            prepared.Blocks.pop_back();
            return block;
        }
    }
    return AllocateLargeBlock(bytes);
}

void TBlockMemory::Free(void* block, std::size_t bytes) noexcept
{
    if (bytes < HugePage)
        ::operator delete(block);
    else
        FreeLargeBlock(block, bytes);
}

void TBlockMemory::Prepare(std::size_t blocks) noexcept
{
    TPrepared& prepared = Prepared();
    for (;;) {
        {
            const std::lock_guard lock(prepared.Lock);
            if (prepared.Blocks.size() >= blocks)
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
        const std::lock_guard lock(prepared.Lock);
        try {
            prepared.Blocks.push_back(block);
        } catch (const std::bad_alloc&) {
            FreeLargeBlock(block, HugePage);
            return;
        }
    }
}

void TBlockMemory::ReleasePrepared() noexcept
{
    TPrepared& prepared = Prepared();
    std::vector<void*> blocks;
    {
        const std::lock_guard lock(prepared.Lock);
        blocks.swap(prepared.Blocks);
    }
    for (void* block : blocks)
        FreeLargeBlock(block, HugePage);
}

} // namespace parivox

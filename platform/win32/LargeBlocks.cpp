#include "platform/LargeBlocks.h"

#include <atomic>
#include <new>
#include <windows.h>

namespace parivox {

namespace {

// Large pages need a right most accounts lack; once refused they are not asked for again.
std::atomic<bool> gLargePagesRefused{false};

} // namespace

void* AllocateLargeBlock(std::size_t bytes)
{
    const std::size_t rounded
        = (bytes + LargeBlockAlignment - 1) / LargeBlockAlignment * LargeBlockAlignment;
    const SIZE_T largePage = ::GetLargePageMinimum();
    if (largePage != 0 && rounded % largePage == 0 && !gLargePagesRefused.load()) {
        if (void* block = ::VirtualAlloc(
                nullptr, rounded, MEM_RESERVE | MEM_COMMIT | MEM_LARGE_PAGES, PAGE_READWRITE))
            return block;
        gLargePagesRefused.store(true);
    }
    void* block = ::VirtualAlloc(nullptr, rounded, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void FreeLargeBlock(void* block, std::size_t) noexcept
{
    ::VirtualFree(block, 0, MEM_RELEASE);
}

} // namespace parivox

#pragma once
// Memory for large blocks of the comparison's index: 2 MB aligned and offered to the system
// as huge pages, so that filling millions of rows costs a page fault per 2 MB, not per 4 KB.
// Smaller requests are plain heap memory.
//
// The system clears each fresh page at its first touch, a cost the thread filing the index
// would pay row by row. Another thread can pay it instead: Prepare touches blocks ahead, and
// Allocate hands them out first. The run owns one supply and hands it to the index it files
// into and to the reader whose spare time prepares the blocks.

#include <cstddef>
#include <mutex>
#include <vector>

namespace parivox {

class TBlockSupply {
public:
    static constexpr std::size_t HugePage = 2 * 1024 * 1024;

    TBlockSupply() = default;
    // Frees the blocks still ready.
    ~TBlockSupply();
    TBlockSupply(const TBlockSupply&) = delete;
    TBlockSupply& operator=(const TBlockSupply&) = delete;

    void* Allocate(std::size_t bytes);
    // `bytes` as given to Allocate.
    static void Free(void* block, std::size_t bytes) noexcept;

    // Keeps up to `blocks` blocks of HugePage bytes ready, their pages touched. Safe from any
    // thread; a block that cannot be had is left out (Allocate then meets the shortage).
    void Prepare(std::size_t blocks) noexcept;
    // Frees the blocks still ready.
    void ReleasePrepared() noexcept;

private:
    std::mutex FLock;
    std::vector<void*> FPrepared; // under FLock
};

} // namespace parivox

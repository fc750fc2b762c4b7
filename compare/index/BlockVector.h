#pragma once
// Storage in fixed-size blocks with 32-bit entry numbers, for the comparison's index.

#include "compare/index/BlockMemory.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <type_traits>
#include <vector>

namespace parivox {

// The entry number no entry gets: marks an empty slot or a text not yet met.
inline constexpr std::uint32_t NoId = 0xFFFFFFFFu;

// Growing never moves what is stored, so a run of millions of rows never needs room for two
// copies of its index. For trivially copyable entries only; a slot is written before it is
// read.
template <class T, unsigned BlockBits = 16>
class TBlockVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    explicit TBlockVector(TBlockSupply& supply) noexcept : FSupply(&supply) {}
    TBlockVector(const TBlockVector&) = delete;
    TBlockVector& operator=(const TBlockVector&) = delete;
    ~TBlockVector()
    {
        for (T* block : FBlocks)
            TBlockSupply::Free(block, BlockBytes);
    }

    std::uint32_t Size() const noexcept { return FSize; }
    T& operator[](std::uint32_t i) noexcept { return FBlocks[i >> BlockBits][i & Mask]; }
    const T& operator[](std::uint32_t i) const noexcept
    {
        return FBlocks[i >> BlockBits][i & Mask];
    }

    // The entries from `i` to the end of its block (or of the vector), one after another.
    std::span<const T> Run(std::uint32_t i) const noexcept
    {
        const std::uint32_t end = std::min(FSize, (i | Mask) + 1);
        return {&(*this)[i], static_cast<std::size_t>(end - i)};
    }

    std::uint32_t Add(const T& value)
    {
        if (FSize == FBlockEnd) [[unlikely]]
            NewBlock();
        std::construct_at(FTail++, value);
        return FSize++;
    }

private:
    static constexpr std::uint32_t BlockSize = 1u << BlockBits;
    static constexpr std::uint32_t Mask = BlockSize - 1;
    static constexpr std::size_t BlockBytes = sizeof(T) * BlockSize;
    // Out of the way of Add's inlined path: a block is begun once per BlockSize entries.
    [[gnu::noinline]] void NewBlock()
    {
        if (FSize == NoId)
            throw Exception("Too many entries in the barcode index");
        FBlocks.reserve(FBlocks.size() + 1);
        FBlocks.push_back(static_cast<T*>(FSupply->Allocate(BlockBytes)));
        FTail = FBlocks.back();
        // The last block ends at NoId, the number no entry gets.
        FBlockEnd = FSize > NoId - BlockSize ? NoId : FSize + BlockSize;
    }

    TBlockSupply* FSupply;
    std::vector<T*> FBlocks;
    std::uint32_t FSize = 0;
    std::uint32_t FBlockEnd = 0; // the number the next block begins with (NoId: the end)
    T* FTail = nullptr;          // where the entry numbered FSize goes
};

} // namespace parivox

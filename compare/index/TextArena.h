#pragma once
// Bytes of the texts a run keeps, copied once into large blocks.

#include "compare/index/BlockMemory.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace parivox {

class TTextArena {
public:
    explicit TTextArena(TBlockSupply& supply) noexcept : FSupply(&supply) {}
    ~TTextArena();
    TTextArena(const TTextArena&) = delete;
    TTextArena& operator=(const TTextArena&) = delete;

    // A copy of `text` that lives as long as the arena.
    std::string_view Store(std::string_view text);

private:
    // Huge-page blocks: the texts are read at random, a page-table walk per 4 KB page would
    // cost more than the read.
    static constexpr std::size_t BlockSize = TBlockSupply::HugePage;
    struct TBlock {
        char* Data;
        std::size_t Size;
    };
    TBlockSupply* FSupply;
    std::vector<TBlock> FBlocks;
    char* FNext = nullptr;
    std::size_t FRoom = 0;
};

} // namespace parivox

/*
 * Copies texts end to end into blocks that stay put, so a returned view holds until the arena is
 * destroyed.
 */
#include "compare/index/TextArena.h"

#include <cstring>

namespace parivox {

TTextArena::~TTextArena()
{
    for (const TBlock& block : FBlocks)
        TBlockSupply::Free(block.Data, block.Size);
}

std::string_view TTextArena::Store(std::string_view text)
{
    // The old block's leftover room is abandoned. An empty text never begins a block, so its view
    // may have a null pointer.
    if (text.size() > FRoom) {
        const std::size_t size = text.size() > BlockSize ? text.size() : BlockSize;
        FBlocks.reserve(FBlocks.size() + 1);
        // Not zero-filled: every byte handed out is copied in first.
        FBlocks.push_back({static_cast<char*>(FSupply->Allocate(size)), size});
        FNext = FBlocks.back().Data;
        FRoom = size;
    }
    if (!text.empty())
        std::memcpy(FNext, text.data(), text.size());
    const std::string_view stored(FNext, text.size());
    FNext += text.size();
    FRoom -= text.size();
    return stored;
}

} // namespace parivox

/*
 * Packs texts end to end into heap blocks that stay in place until the arena goes, so stored views
 * remain valid as it grows.
 */
#include "TextArena.h"

#include <cstring>

namespace parivox {

std::string_view TTextArena::Store(std::string_view text)
{
    if (text.size() > FRoom) {
        // A text longer than BlockSize gets a block of exactly its size.
        const std::size_t size = text.size() > BlockSize ? text.size() : BlockSize;
        FBlocks.push_back(std::make_unique<char[]>(size));
        FNext = FBlocks.back().get();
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

#pragma once
// Bytes of the texts a run keeps, copied once into large blocks.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace parivox {

class TTextArena {
public:
    // A copy of `text` that lives as long as the arena.
    std::string_view Store(std::string_view text);

private:
    static constexpr std::size_t BlockSize = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> FBlocks;
    char* FNext = nullptr;
    std::size_t FRoom = 0;
};

} // namespace parivox

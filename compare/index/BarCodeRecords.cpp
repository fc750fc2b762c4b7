/*
 * Packs each barcode's record and its three texts into one stretch of a large block and names that
 * place by a 32-bit reference. Add begins a block through NewBlock when the last one lacks room,
 * then writes at FUsed. Blocks stay where they are until the destructor frees them, so references
 * and views remain good that long.
 */
#include "compare/index/BarCodeRecords.h"

#include "platform/Exception.h"

#include <cstring>
#include <memory>

namespace parivox {

TBarCodeRecords::~TBarCodeRecords()
{
    for (const TBlock& block : FBlocks)
        TBlockSupply::Free(block.Data, block.Size);
}

void TBarCodeRecords::NewBlock(std::size_t bytes)
{
    // The last reference, all ones, is NoId: its block is never begun.
    if (FBlocks.size() + 1 >= (std::size_t{1} << (32 - OffsetBits)))
        throw Exception("Too many entries in the barcode index");
    const std::size_t size = bytes > BlockSize ? bytes : BlockSize;
    // Reserving first means push_back cannot throw once the block is allocated, which would leak
    // it.
    FBlocks.reserve(FBlocks.size() + 1);
    // Not zero-filled: every byte handed out is written first.
    FBlocks.push_back({static_cast<char*>(FSupply->Allocate(size)), size});
    FUsed = 0;
}

std::uint32_t TBarCodeRecords::Add(std::uint32_t id, std::string_view barCode,
                                   std::string_view name, std::string_view category, bool oemTexts)
{
    // Rounded up to whole units, so FUsed / Unit below is exact and the next record is aligned: 47
    // bytes become 48.
    const std::size_t bytes
        = (sizeof(TBarCodeRecord) + barCode.size() + name.size() + category.size() + Unit - 1)
          & ~(Unit - 1);
    if (FBlocks.empty() || FBlocks.back().Size - FUsed < bytes)
        NewBlock(bytes);
    TBlock& block = FBlocks.back();
    char* at = block.Data + FUsed;
    // With two blocks and FUsed at 48, the reference is (1 << 18) | 6 = 262150.
    const auto ref
        = static_cast<std::uint32_t>(((FBlocks.size() - 1) << OffsetBits) | (FUsed / Unit));
    // A block of its own is not shared: places past its first 2 MB have no reference.
    FUsed = block.Size > BlockSize ? block.Size : FUsed + bytes;
    auto* record = std::construct_at(reinterpret_cast<TBarCodeRecord*>(at),
                                     TBarCodeRecord{id, static_cast<std::uint32_t>(barCode.size()),
                                                    static_cast<std::uint32_t>(name.size()),
                                                    static_cast<std::uint32_t>(category.size()),
                                                    false, oemTexts});
    char* text = const_cast<char*>(record->Texts());
    for (const std::string_view part : {barCode, name, category}) {
        if (!part.empty())
            std::memcpy(text, part.data(), part.size());
        text += part.size();
    }
    return ref;
}

} // namespace parivox

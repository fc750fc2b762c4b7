#pragma once
// The barcodes of a run as the index files them: one record each, holding the barcode as first
// met and the name and category of its first row, back to back in large blocks. A row's lookup
// then loads one place (two or three cache lines) to learn whether it repeats its barcode's
// first row. A record is named by a 32-bit reference that the hash slots keep.

#include "compare/index/BlockMemory.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace parivox {

struct TBarCodeRecord {
    std::uint32_t Id; // the barcode's number, in order of first appearance
    std::uint32_t BarCodeSize, NameSize, CategorySize;
    bool NamesDiffer; // a later row carried a name of another class
    bool OemTexts;    // the first name and category are in the OEM code page
    // The texts follow: the barcode (ANSI), the first name, the first category.

    const char* Texts() const noexcept { return reinterpret_cast<const char*>(this + 1); }
    std::string_view BarCode() const noexcept { return {Texts(), BarCodeSize}; }
    std::string_view Name() const noexcept { return {Texts() + BarCodeSize, NameSize}; }
    std::string_view Category() const noexcept
    {
        return {Texts() + BarCodeSize + NameSize, CategorySize};
    }
    // One past the record's last byte.
    const char* End() const noexcept { return Texts() + BarCodeSize + NameSize + CategorySize; }
};

class TBarCodeRecords {
public:
    explicit TBarCodeRecords(TBlockSupply& supply) noexcept : FSupply(&supply) {}
    ~TBarCodeRecords();
    TBarCodeRecords(const TBarCodeRecords&) = delete;
    TBarCodeRecords& operator=(const TBarCodeRecords&) = delete;

    // Stores a record numbered `id`; its reference. Raises "Too many entries in the barcode
    // index" when the references run out.
    std::uint32_t Add(std::uint32_t id, std::string_view barCode, std::string_view name,
                      std::string_view category, bool oemTexts);

    TBarCodeRecord& operator[](std::uint32_t ref) noexcept
    {
        return *reinterpret_cast<TBarCodeRecord*>(FBlocks[ref >> OffsetBits].Data
                                                  + std::size_t{ref & OffsetMask} * Unit);
    }
    const TBarCodeRecord& operator[](std::uint32_t ref) const noexcept
    {
        return const_cast<TBarCodeRecords&>(*this)[ref];
    }

private:
    // A reference is a block number and a place in it, in units of 8 bytes: 2 MB blocks of
    // 2^18 units, 16,384 of them. A record longer than a block gets one of its own.
    static constexpr std::size_t Unit = 8;
    static constexpr unsigned OffsetBits = 18;
    static constexpr std::uint32_t OffsetMask = (1u << OffsetBits) - 1;
    static constexpr std::size_t BlockSize = TBlockSupply::HugePage;
    static_assert(BlockSize == (std::size_t{1} << OffsetBits) * Unit);
    static_assert(alignof(TBarCodeRecord) <= Unit);

    void NewBlock(std::size_t bytes);

    struct TBlock {
        char* Data;
        std::size_t Size;
    };
    TBlockSupply* FSupply;
    std::vector<TBlock> FBlocks;
    std::size_t FUsed = 0; // bytes used of the last block
};

} // namespace parivox

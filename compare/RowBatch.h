#pragma once
// Rows read from an export file and not yet filed: the reader fills batches of them, the
// comparison files each batch into its index (TBarCodeIndex::AddRows).

#include "compare/index/BarCodeIndex.h"
#include "platform/AnsiText.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parivox {

// One row as the reader hands it over: its texts in the batch's Texts, the barcode's folded
// hash already taken.
struct TReadRow {
    std::uint64_t BarCodeHash = 0; // AnsiFoldedHash of the barcode
    std::uint32_t BarCodeAt = 0, BarCodeSize = 0;
    std::uint32_t NameAt = 0, NameSize = 0;
    std::uint32_t CategoryAt = 0, CategorySize = 0;
    TGoodsInfo Row;
};

// The bytes of a batch's texts, back to back. Written in place: a text is converted
// straight into the room it will keep.
class TBatchTexts {
public:
    std::size_t Size() const noexcept { return FSize; }
    const char* Data() const noexcept { return FData.get(); }
    void Clear() noexcept { FSize = 0; }
    // Drops what was kept after the first `size` bytes.
    void Truncate(std::size_t size) noexcept { FSize = std::min(FSize, size); }
    // Room for `bytes` more at the end; what is written there is kept by Grow.
    char* Room(std::size_t bytes)
    {
        if (FCapacity - FSize < bytes)
            Reserve(bytes);
        return FData.get() + FSize;
    }
    // Keeps `bytes` written at Room; the place and size of the text they make.
    std::pair<std::uint32_t, std::uint32_t> Grow(std::size_t bytes) noexcept
    {
        const auto at = static_cast<std::uint32_t>(FSize);
        FSize += bytes;
        return {at, static_cast<std::uint32_t>(bytes)};
    }
    std::pair<std::uint32_t, std::uint32_t> Append(std::string_view text)
    {
        if (!text.empty())
            std::memcpy(Room(text.size()), text.data(), text.size());
        return Grow(text.size());
    }

private:
    // Out of the way of Room's inlined check: room is rarely short.
    [[gnu::noinline]] void Reserve(std::size_t bytes)
    {
        const std::size_t capacity = std::max(FCapacity * 2, FSize + bytes);
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (FSize != 0)
            std::memcpy(grown.get(), FData.get(), FSize);
        FData = std::move(grown);
        FCapacity = capacity;
    }

    std::unique_ptr<char[]> FData;
    std::size_t FSize = 0;
    std::size_t FCapacity = 0;
};

struct TRowBatch {
    std::uint32_t FileNo = 0;
    // Names and categories as the file holds them, in the OEM code page: the index compares
    // them as they are and converts only what it keeps apart or shows (AnsiName). Barcodes
    // are always ANSI.
    bool OemTexts = false;
    // Whether the rows' BarCodeHash is taken; else TakeHashes takes them.
    bool Hashed = true;
    bool Opened = false;        // the first batch of a file that opened
    double RecordTotal = 0;     // the file's RecordTotal, for the progress
    std::vector<TReadRow> Rows; // in reading order
    TBatchTexts Texts;          // every row's texts back to back
    bool FileEnd = false;       // the file's last batch

    std::string_view BarCode(const TReadRow& row) const noexcept
    {
        return {Texts.Data() + row.BarCodeAt, row.BarCodeSize};
    }
    std::string_view Name(const TReadRow& row) const noexcept
    {
        return {Texts.Data() + row.NameAt, row.NameSize};
    }
    std::string_view Category(const TReadRow& row) const noexcept
    {
        return {Texts.Data() + row.CategoryAt, row.CategorySize};
    }
    void TakeHashes() noexcept
    {
        if (!Hashed)
            for (TReadRow& row : Rows)
                row.BarCodeHash = AnsiFoldedHash(BarCode(row));
        Hashed = true;
    }
    std::string AnsiName(const TReadRow& row) const { return Ansi(Name(row)); }
    std::string AnsiCategory(const TReadRow& row) const { return Ansi(Category(row)); }

private:
    std::string Ansi(std::string_view text) const
    {
        return OemTexts ? OemToAnsi(text) : std::string(text);
    }
};

} // namespace parivox

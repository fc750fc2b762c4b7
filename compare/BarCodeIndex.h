#pragma once
// The comparison's index: barcodes in order of first appearance, found by their folded hash;
// every row in reading order with the number of its barcode. Whether a barcode's names
// differ is settled while the rows are read, so that the reporting phase gathers rows only
// for the barcodes that get a block.

#include "compare/BlockVector.h"
#include "compare/HashSlots.h"
#include "compare/TextArena.h"
#include "compare/TextPool.h"
#include "platform/AnsiText.h"
#include "platform/Compiler.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace parivox {

// One row taken from an export file, as the index keeps it: category and name are stored
// once per run and referred to by number; the row's own spelling of the barcode is not kept,
// since the report shows the barcode as first met. 16 bytes a row.
struct TGoodsInfo {
    std::uint32_t Category = 0;  // text number of CATEGORY
    std::uint32_t GoodsName = 0; // text number of NAME
    std::int32_t RecordNo = 0;   // RecordNumber, counting from 1
    std::uint32_t FileNo : 30 = 0;
    std::uint32_t IsDeleted : 1 = 0;
    std::uint32_t IsMain : 1 = 0;
};

// A barcode as the index files it.
struct alignas(64) TBarCodeEntry {
    // The barcode as first met: up to InlineSize bytes held here, so that a lookup touches
    // one place; longer ones in the index's arena.
    static constexpr std::size_t InlineSize = 16;
    struct TStored {
        const char* Data;
        std::uint32_t Length;
    };
    union {
        char Inline[InlineSize];
        TStored Stored;
    };
    std::uint8_t Length = 0xFF;         // 0xFF: held in Stored
    bool NamesDiffer = false;           // a later row carried a name of another class
    std::uint32_t FirstName = NoId;     // text number of the first row's name
    std::uint32_t FirstNameFold = NoId; // and its case-folded class
    std::uint32_t FirstCategory = NoId; // text number of the first row's category
    // The first name's bytes, so that the row's name is compared without first looking up
    // where that text lies.
    const char* FirstNameText = nullptr;
    std::uint32_t FirstNameSize = 0;

    std::string_view Text() const noexcept
    {
        return Length != 0xFF ? std::string_view(Inline, Length)
                              : std::string_view(Stored.Data, Stored.Length);
    }
    std::string_view FirstNameBytes() const noexcept { return {FirstNameText, FirstNameSize}; }
};
// One cache line: a lookup that has loaded its entry has everything it needs but the name.
static_assert(sizeof(TBarCodeEntry) <= 64);

class TBarCodeIndex {
public:
    // The slot of a barcode is far from everything else a row touches: its load is started
    // a dozen rows before the row is filed (AddRows).
    void Prefetch(std::uint64_t barCodeHash) const noexcept { FIndex.Prefetch(barCodeHash); }
    // The later steps of the same lookup, each once the step before has had time to load:
    // the barcode's entry, then its first name's bytes. A barcode not filed yet has neither,
    // but will file its name, most likely a new one: the name pool's slots are loaded
    // instead (hashing the name here is cheap next to the misses it saves).
    void PrefetchEntry(std::uint64_t barCodeHash, std::string_view name) const noexcept
    {
        if (const TBarCodeEntry* entry = Filed(barCodeHash))
            PrefetchLine(entry);
        else
            FNames.Prefetch(name);
    }
    void PrefetchFirstName(std::uint64_t barCodeHash) const noexcept
    {
        const TBarCodeEntry* entry = Filed(barCodeHash);
        if (!entry || entry->FirstNameSize == 0)
            return;
        // A name often crosses into a second cache line; its comparison reads both.
        PrefetchLine(entry->FirstNameText);
        PrefetchLine(entry->FirstNameText + entry->FirstNameSize - 1);
    }

    // Files a batch's rows (TRowBatch) in reading order, calling `beforeRow(row)` before
    // each. The barcode slot a row probes is usually far out of the cache, and the entry and
    // first name behind it too: each step of a row's lookup is started a few rows ahead, once
    // the step before it has had time to load, so that the row finds all of them loaded.
    template <class TBatch, class TBeforeRow>
    void AddRows(const TBatch& batch, TBeforeRow&& beforeRow)
    {
        constexpr std::size_t SlotAhead = 12, EntryAhead = 8, NameAhead = 4;
        const auto& rows = batch.Rows;
        const std::size_t count = rows.size();
        for (std::size_t i = 0; i < count && i < SlotAhead; ++i)
            Prefetch(rows[i].BarCodeHash);
        for (std::size_t i = 0; i < count; ++i) {
            if (i + SlotAhead < count)
                Prefetch(rows[i + SlotAhead].BarCodeHash);
            if (i + EntryAhead < count)
                PrefetchEntry(rows[i + EntryAhead].BarCodeHash, batch.Name(rows[i + EntryAhead]));
            if (i + NameAhead < count)
                PrefetchFirstName(rows[i + NameAhead].BarCodeHash);
            const auto& row = rows[i];
            beforeRow(row);
            AddRow(batch.BarCode(row), row.BarCodeHash, batch.Name(row), batch.Category(row),
                   row.Row);
        }
    }

    // Files `row` under `barCode`, setting its category and name numbers. `barCodeHash` is
    // AnsiFoldedHash(barCode).
    void AddRow(std::string_view barCode, std::uint64_t barCodeHash, std::string_view name,
                std::string_view category, TGoodsInfo row);

    const TTextPool& Categories() const noexcept { return FCategories; }
    const TNamePool& Names() const noexcept { return FNames; }
    std::uint32_t BarCodeCount() const noexcept { return FBarCodes.Size(); }
    const TBarCodeEntry& BarCode(std::uint32_t i) const noexcept { return FBarCodes[i]; }
    std::uint32_t RowCount() const noexcept { return FRows.Size(); }
    const TGoodsInfo& Row(std::uint32_t id) const noexcept { return FRows[id]; }
    std::uint32_t RowBarCode(std::uint32_t id) const noexcept { return FRowBarCode[id]; }

private:
    // The entry the slot for this hash names, if any: a guess for prefetching (the slot may
    // belong to another barcode), never a lookup.
    const TBarCodeEntry* Filed(std::uint64_t barCodeHash) const noexcept
    {
        const std::uint32_t id = FIndex.Peek(barCodeHash);
        return id != NoId && id < FBarCodes.Size() ? &FBarCodes[id] : nullptr;
    }

    TTextPool FCategories;
    TNamePool FNames;
    TTextArena FArena;                         // barcode texts too long to be held in their entry
    TBlockVector<TBarCodeEntry, 16> FBarCodes; // 4 MB blocks
    THashSlots FIndex;
    TBlockVector<TGoodsInfo, 17> FRows;          // 2 MB blocks
    TBlockVector<std::uint32_t, 19> FRowBarCode; // 2 MB blocks
};

} // namespace parivox

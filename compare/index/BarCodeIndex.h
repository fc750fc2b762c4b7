#pragma once
// The comparison's index: barcodes in order of first appearance, found by their folded hash;
// every row in reading order with the number of its barcode. Whether a barcode's names
// differ is settled while the rows are read, so that the reporting phase gathers rows only
// for the barcodes that get a block.
//
// Most rows repeat the name and category their barcode was first met with, and the rows of
// one file follow each other by record number: such a row costs the index 4 bytes. Only a
// row that departs in name or category files its texts, in the pools; only a break in the
// record numbers (a deleted record, the next file) is noted on its own.

#include "compare/index/BarCodeRecords.h"
#include "compare/index/BlockVector.h"
#include "compare/index/HashSlots.h"
#include "compare/index/SameBytes.h"
#include "compare/index/TextPool.h"
#include "platform/AnsiText.h"
#include "platform/Compiler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

namespace parivox {

// Where a row was read and its flags, as the reader hands them over.
struct TGoodsInfo {
    std::int32_t RecordNo = 0; // RecordNumber, counting from 1
    std::uint32_t FileNo : 30 = 0;
    std::uint32_t IsDeleted : 1 = 0;
    std::uint32_t IsMain : 1 = 0;
};

// A barcode as the report sees it.
struct TBarCodeView {
    std::string_view Text; // as first met
    bool NamesDiffer;
};

// A row as the report sees it: where it was read and its flags. Its texts are numbers in the
// index's pools (NameText, CategoryText), NoId where the row carries its barcode's first
// (FirstNameOf, FirstCategoryOf), so that reading a million rows copies no text.
struct TFiledRow {
    std::uint32_t Name, Category;
    std::uint32_t FileNo;
    std::int32_t RecordNo;
    bool IsDeleted, IsMain;
};

class TBarCodeIndex {
public:
    // Its blocks come from `supply`, which outlives it.
    explicit TBarCodeIndex(TBlockSupply& supply) noexcept
        : FRecords(supply), FIndex(supply), FRecordOf(supply), FRows(supply), FDepartures(supply),
          FPlaces(supply), FNames(supply), FCategories(supply)
    {
    }

    // The slot of a barcode is far from everything else a row touches: its load is started
    // a dozen rows before the row is filed (AddRows).
    void Prefetch(std::uint64_t barCodeHash) const noexcept { FIndex.Prefetch(barCodeHash); }
    // The next step of the same lookup, once the slot has had time to load: the record the
    // slot names (a guess: the slot may belong to another barcode), its first lines. Returns
    // it, for PrefetchRecordEnd.
    const TBarCodeRecord* PrefetchRecord(std::uint64_t barCodeHash) const noexcept
    {
        const std::uint32_t ref = FIndex.Peek(barCodeHash);
        if (ref == NoId)
            return nullptr;
        const TBarCodeRecord* record = &FRecords[ref];
        PrefetchLine(record);
        PrefetchLine(reinterpret_cast<const char*>(record) + 64);
        return record;
    }
    // And its last line, once the sizes at its start have loaded.
    static void PrefetchRecordEnd(const TBarCodeRecord* record) noexcept
    {
        if (record)
            PrefetchLine(record->End() - 1);
    }

    // Files a batch's rows (TRowBatch) in reading order, calling `beforeRow(row, i)` before
    // each (i: its place in the batch). Each step of a row's lookup is started a few rows
    // ahead, once the step before it has had time to load, so that the row finds its slot
    // and record loaded.
    template <class TBatch, class TBeforeRow>
    void AddRows(const TBatch& batch, TBeforeRow&& beforeRow)
    {
        constexpr std::size_t SlotAhead = 20, RecordAhead = 12, EndAhead = 5;
        // The records guessed at RecordAhead, by row number modulo 8, taken up at EndAhead.
        const TBarCodeRecord* guessed[8] = {};
        static_assert(RecordAhead - EndAhead < std::size(guessed));
        const auto& rows = batch.Rows;
        const std::size_t count = rows.size();
        for (std::size_t i = 0; i < count && i < SlotAhead; ++i)
            Prefetch(rows[i].BarCodeHash);
        for (std::size_t i = 0; i < count && i < RecordAhead; ++i)
            guessed[i % 8] = PrefetchRecord(rows[i].BarCodeHash);
        for (std::size_t i = 0; i < count; ++i) {
            if (i + SlotAhead < count)
                Prefetch(rows[i + SlotAhead].BarCodeHash);
            if (i + RecordAhead < count)
                guessed[(i + RecordAhead) % 8] = PrefetchRecord(rows[i + RecordAhead].BarCodeHash);
            if (i + EndAhead < count)
                PrefetchRecordEnd(guessed[(i + EndAhead) % 8]);
            const auto& row = rows[i];
            beforeRow(row, i);
            AddRow(batch.BarCode(row), row.BarCodeHash, batch.Name(row), batch.Category(row),
                   batch.OemTexts, row.Row);
        }
    }

    // Files `row` under `barCode` with its name and category, in the OEM code page where
    // `oemTexts`. `barCodeHash` is AnsiFoldedHash(barCode). Inlined into the loop of AddRows:
    // what a usual row needs is here, what a new barcode or a departing row needs is not.
    // Texts equal as they are are equal in ANSI; texts that differ so, or come from another
    // code page than the first row's, are compared in ANSI.
    PARIVOX_ALWAYS_INLINE void AddRow(std::string_view barCode, std::uint64_t barCodeHash,
                                      std::string_view name, std::string_view category,
                                      bool oemTexts, TGoodsInfo row)
    {
        bool added = false;
        const std::uint32_t ref = FIndex.FindOrAdd(
            barCodeHash,
            [&](std::uint32_t found) {
                // Most rows spell their barcode as it was first met.
                const std::string_view text = FRecords[found].BarCode();
                return SameBytes(text, barCode) || AnsiSameText(text, barCode);
            },
            [&] {
                added = true;
                return NewBarCode(barCode, name, category, oemTexts);
            });
        TBarCodeRecord& record = FRecords[ref];
        if (!added
            && !(record.OemTexts == oemTexts && SameBytes(record.Name(), name)
                 && SameBytes(record.Category(), category))) [[unlikely]]
            Departure(record, name, category, oemTexts);
        const auto recordNo = static_cast<std::uint32_t>(row.RecordNo);
        if (row.FileNo != FPlaceFileNo || recordNo != FPlaceNext) [[unlikely]]
            NewPlace(row);
        FPlaceNext = recordNo + 1;
        FRows.Add(record.Id | (row.IsDeleted ? DeletedBit : 0) | (row.IsMain ? MainBit : 0));
    }

    std::uint32_t BarCodeCount() const noexcept { return FRecordOf.Size(); }
    TBarCodeView BarCode(std::uint32_t id) const noexcept
    {
        const TBarCodeRecord& record = FRecords[FRecordOf[id]];
        return {record.BarCode(), record.NamesDiffer};
    }
    std::uint32_t RowCount() const noexcept { return FRows.Size(); }

    // Where a row's details are kept: its number, its run of consecutive records, and its
    // departure from its barcode's first row (plus one; 0: none).
    struct TRowRef {
        std::uint32_t Id, Place, Departure;
    };
    // Calls `f(ref, barCode)` for every row in reading order.
    template <class F>
    void WalkRows(F&& f) const
    {
        const std::uint32_t rows = FRows.Size(), places = FPlaces.Size(),
                            departures = FDepartures.Size();
        std::uint32_t place = 0, departure = 0; // the run, the departures passed
        for (std::uint32_t id = 0; id < rows;) {
            while (place + 1 < places && FPlaces[place + 1].FirstRow <= id)
                ++place;
            if (departure < departures && FDepartures[departure].Row == id) {
                ++departure;
                f(TRowRef{id, place, departure}, FRows[id] & BarCodeMask);
                ++id;
                continue;
            }
            // The rows up to the next run or departure, from one block, in a tight loop.
            std::uint32_t end = rows;
            if (place + 1 < places)
                end = std::min(end, FPlaces[place + 1].FirstRow);
            if (departure < departures)
                end = std::min(end, FDepartures[departure].Row);
            const std::span<const std::uint32_t> run = FRows.Run(id);
            end = static_cast<std::uint32_t>(std::min<std::size_t>(end, id + run.size()));
            for (const std::uint32_t* row = run.data(); id < end; ++id, ++row)
                f(TRowRef{id, place, 0}, *row & BarCodeMask);
        }
    }
    // The row `ref` names.
    TFiledRow Row(const TRowRef& ref) const noexcept;
    // Starts loading what Row(ref) reads: a block's rows lie far apart, one in each file.
    void PrefetchRow(const TRowRef& ref) const noexcept
    {
        PrefetchLine(&FRows[ref.Id]);
        PrefetchLine(&FPlaces[ref.Place]);
        if (ref.Departure != 0)
            PrefetchLine(&FDepartures[ref.Departure - 1]);
    }
    // The number among the names of barcode `id`'s first name, filed there at the first ask,
    // so the names may grow.
    std::uint32_t FirstNameOf(std::uint32_t id);
    // The number among the categories of barcode `id`'s first category, filed there at the
    // first ask, so the categories may grow.
    std::uint32_t FirstCategoryOf(std::uint32_t id);
    // Names and categories by number, in ANSI; a name's class of names equal ignoring case.
    std::string_view NameText(std::uint32_t name) const noexcept { return FNames.Text(name); }
    std::uint32_t NameClass(std::uint32_t name) const noexcept { return FNames.FoldOf(name); }
    std::uint32_t NameCount() const noexcept { return FNames.Size(); }
    std::uint32_t NameClassCount() const noexcept { return FNames.FoldCount(); }
    std::string_view CategoryText(std::uint32_t category) const noexcept
    {
        return FCategories.Text(category);
    }
    std::uint32_t CategoryCount() const noexcept { return FCategories.Size(); }

private:
    // A row as the index keeps it: its barcode's number and its flags, in 4 bytes.
    static constexpr std::uint32_t DeletedBit = 1u << 31, MainBit = 1u << 30;
    static constexpr std::uint32_t BarCodeMask = MainBit - 1;
    // The texts of a row that departs from its barcode's first row: a number in the pools,
    // or NoId where it keeps the first row's text.
    struct TDeparture {
        std::uint32_t Row;
        std::uint32_t Name, Category;
    };
    // The rows from FirstRow on follow each other by record number, from RecordNo.
    struct TPlace {
        std::uint32_t FirstRow;
        std::uint32_t FileNo;
        std::int32_t RecordNo;
    };

    std::uint32_t NewBarCode(std::string_view barCode, std::string_view name,
                             std::string_view category, bool oemTexts);
    // Files the texts of the next row that differ from the first row's; a name of another
    // class marks the names as differing.
    [[gnu::noinline]] void Departure(TBarCodeRecord& record, std::string_view name,
                                     std::string_view category, bool oemTexts);
    // The first name and category of `record` in ANSI.
    static std::string FirstName(const TBarCodeRecord& record);
    static std::string FirstCategory(const TBarCodeRecord& record);
    [[gnu::noinline]] void NewPlace(TGoodsInfo row);

    TBarCodeRecords FRecords;
    THashSlots FIndex;                         // barcode hash -> reference of its record
    TBlockVector<std::uint32_t, 19> FRecordOf; // barcode number -> reference (2 MB blocks)
    TBlockVector<std::uint32_t, 19> FRows;     // 2 MB blocks
    TBlockVector<TDeparture, 17> FDepartures;  // 1.5 MB blocks, in row order
    TBlockVector<TPlace, 17> FPlaces;          // 1.5 MB blocks
    std::uint32_t FPlaceFileNo = NoId;         // the file of the last row filed
    std::uint32_t FPlaceNext = 0;              // and the record number after it
    TNamePool FNames;      // names of departing rows, and first names the report asks for
    TTextPool FCategories; // categories of departing rows
};

} // namespace parivox

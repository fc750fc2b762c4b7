#pragma once
// The rows of the barcodes that get a block in the report, grouped by barcode in reading
// order, so that the report never walks all rows once per barcode.

#include "compare/index/BarCodeIndex.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace parivox {

class TReportedRows {
public:
    // `reported[i]`: barcode i of `index` gets a block.
    TReportedRows(const TBarCodeIndex& index, const std::vector<bool>& reported);

    using TRowRef = TBarCodeIndex::TRowRef;
    // The rows of reported barcode `code`, in reading order.
    std::pair<const TRowRef*, const TRowRef*> Rows(std::uint32_t code) const noexcept
    {
        const std::uint32_t slot = FSlotOf[code];
        return {FRows.data() + FStart[slot], FRows.data() + FStart[slot + 1]};
    }
    // The end of every reported barcode's rows, which follow each other in barcode order.
    const TRowRef* End() const noexcept { return FRows.data() + FRows.size(); }

private:
    std::vector<std::uint32_t> FSlotOf; // by barcode: its group, or NoId
    std::vector<std::size_t> FStart;    // by group: where its rows begin in FRows
    std::vector<TRowRef> FRows;
};

} // namespace parivox

#include "compare/ReportedRows.h"

namespace parivox {

// One pass over the rows picks out those of reported barcodes (a bit per barcode says which,
// small enough to stay in the cache); they are then grouped by a counting pass over
// themselves alone.
TReportedRows::TReportedRows(const TBarCodeIndex& index, const std::vector<bool>& reported)
    : FSlotOf(index.BarCodeCount(), NoId)
{
    std::uint32_t slots = 0;
    for (std::uint32_t i = 0; i < index.BarCodeCount(); ++i)
        if (reported[i])
            FSlotOf[i] = slots++;
    std::vector<std::pair<std::uint32_t, TRowRef>> found;
    index.WalkRows([&](const TRowRef& ref, std::uint32_t barCode) {
        if (reported[barCode])
            found.emplace_back(FSlotOf[barCode], ref);
    });
    FStart.assign(static_cast<std::size_t>(slots) + 1, 0);
    for (const auto& [slot, ref] : found)
        ++FStart[slot + 1];
    for (std::uint32_t k = 0; k < slots; ++k)
        FStart[k + 1] += FStart[k];
    FRows.resize(found.size());
    std::vector<std::size_t> next(FStart.begin(), FStart.end() - 1);
    for (const auto& [slot, ref] : found)
        FRows[next[slot]++] = ref;
}

} // namespace parivox

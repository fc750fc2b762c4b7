#include "compare/ReportedRows.h"

namespace parivox {

// One counting pass and one filling pass over the rows.
TReportedRows::TReportedRows(const TBarCodeIndex& index, const std::vector<bool>& reported)
    : FSlotOf(index.BarCodeCount(), NoId)
{
    std::uint32_t slots = 0;
    for (std::uint32_t i = 0; i < index.BarCodeCount(); ++i)
        if (reported[i])
            FSlotOf[i] = slots++;
    FStart.assign(static_cast<std::size_t>(slots) + 1, 0);
    index.WalkRows([&](const TRowRef&, std::uint32_t barCode) {
        const std::uint32_t slot = FSlotOf[barCode];
        if (slot != NoId)
            ++FStart[slot + 1];
    });
    for (std::uint32_t k = 0; k < slots; ++k)
        FStart[k + 1] += FStart[k];
    FRows.resize(FStart[slots]);
    std::vector<std::size_t> next(FStart.begin(), FStart.end() - 1);
    index.WalkRows([&](const TRowRef& ref, std::uint32_t barCode) {
        const std::uint32_t slot = FSlotOf[barCode];
        if (slot != NoId)
            FRows[next[slot]++] = ref;
    });
}

} // namespace parivox

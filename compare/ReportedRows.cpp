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
    for (std::uint32_t r = 0; r < index.RowCount(); ++r) {
        const std::uint32_t slot = FSlotOf[index.RowBarCode(r)];
        if (slot != NoId)
            ++FStart[slot + 1];
    }
    for (std::uint32_t k = 0; k < slots; ++k)
        FStart[k + 1] += FStart[k];
    FRows.resize(FStart[slots]);
    std::vector<std::size_t> next(FStart.begin(), FStart.end() - 1);
    // The runs are walked beside the rows: each row learns its run here, not by a search.
    std::uint32_t place = 0;
    const std::uint32_t places = index.PlaceCount();
    for (std::uint32_t r = 0; r < index.RowCount(); ++r) {
        while (place + 1 < places && index.PlaceFirstRow(place + 1) <= r)
            ++place;
        const std::uint32_t slot = FSlotOf[index.RowBarCode(r)];
        if (slot != NoId)
            FRows[next[slot]++] = {r, place};
    }
}

} // namespace parivox

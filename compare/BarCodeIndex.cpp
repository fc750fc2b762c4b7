#include "compare/BarCodeIndex.h"

#include "platform/AnsiText.h"

#include <cstring>

namespace parivox {

void TBarCodeIndex::AddRow(std::string_view barCode, std::uint64_t barCodeHash,
                           std::string_view name, std::string_view category, TGoodsInfo row)
{
    const std::uint32_t code = FIndex.FindOrAdd(
        barCodeHash,
        [&](std::uint32_t id) {
            // Most rows spell their barcode as it was first met.
            const std::string_view text = FBarCodes[id].Text();
            return text == barCode || AnsiSameText(text, barCode);
        },
        [&] {
            TBarCodeEntry entry;
            if (barCode.size() <= TBarCodeEntry::InlineSize) {
                std::memcpy(entry.Inline, barCode.data(), barCode.size());
                entry.Length = static_cast<std::uint8_t>(barCode.size());
            } else {
                entry.Stored
                    = {FArena.Store(barCode).data(), static_cast<std::uint32_t>(barCode.size())};
            }
            return FBarCodes.Add(entry);
        });
    TBarCodeEntry& entry = FBarCodes[code];
    // Most rows repeat the name and category their barcode was first met with: one
    // comparison then saves a lookup.
    if (entry.FirstCategory != NoId && FCategories.Text(entry.FirstCategory) == category) {
        row.Category = entry.FirstCategory;
    } else {
        row.Category = FCategories.Intern(category);
        if (entry.FirstCategory == NoId)
            entry.FirstCategory = row.Category;
    }
    if (entry.FirstName != NoId && entry.FirstNameBytes() == name) {
        row.GoodsName = entry.FirstName;
    } else {
        row.GoodsName = FNames.Intern(name);
        const std::uint32_t fold = FNames.FoldOf(row.GoodsName);
        if (entry.FirstName == NoId) {
            entry.FirstName = row.GoodsName;
            entry.FirstNameFold = fold;
            const std::string_view stored = FNames.Text(row.GoodsName);
            entry.FirstNameText = stored.data();
            entry.FirstNameSize = static_cast<std::uint32_t>(stored.size());
        } else if (fold != entry.FirstNameFold) {
            entry.NamesDiffer = true;
        }
    }
    FRows.Add(row);
    FRowBarCode.Add(code);
}

} // namespace parivox

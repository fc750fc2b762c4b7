#include "compare/BarCodeIndex.h"

#include "platform/AnsiText.h"

#include <cstring>

namespace parivox {

std::uint32_t TBarCodeIndex::NewBarCode(std::string_view barCode)
{
    TBarCodeEntry entry;
    if (barCode.size() <= TBarCodeEntry::InlineSize) {
        std::memcpy(entry.Inline, barCode.data(), barCode.size());
        entry.Length = static_cast<std::uint8_t>(barCode.size());
    } else {
        entry.Stored = {FArena.Store(barCode).data(), static_cast<std::uint32_t>(barCode.size())};
    }
    return FBarCodes.Add(entry);
}

std::uint32_t TBarCodeIndex::FileCategory(TBarCodeEntry& entry, std::string_view category)
{
    const std::uint32_t id = FCategories.Intern(category);
    if (entry.FirstCategory == NoId) {
        entry.FirstCategory = id;
        const std::string_view stored = FCategories.Text(id);
        entry.FirstCategoryText = stored.data();
        entry.FirstCategorySize = static_cast<std::uint32_t>(stored.size());
    }
    return id;
}

std::uint32_t TBarCodeIndex::FileName(TBarCodeEntry& entry, std::string_view name)
{
    const std::uint32_t id = FNames.Intern(name);
    const std::uint32_t fold = FNames.FoldOf(id);
    if (entry.FirstName == NoId) {
        entry.FirstName = id;
        entry.FirstNameFold = fold;
        const std::string_view stored = FNames.Text(id);
        entry.FirstNameText = stored.data();
        entry.FirstNameSize = static_cast<std::uint32_t>(stored.size());
    } else if (fold != entry.FirstNameFold) {
        entry.NamesDiffer = true;
    }
    return id;
}

} // namespace parivox

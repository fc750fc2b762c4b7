#include "compare/BarCodeIndex.h"

#include "platform/AnsiText.h"
#include "platform/Exception.h"

namespace parivox {

std::uint32_t TBarCodeIndex::NewBarCode(std::string_view barCode, std::string_view name,
                                        std::string_view category)
{
    const std::uint32_t id = FRecordOf.Size();
    const std::uint32_t ref = FRecords.Add(id, barCode, name, category);
    FRecordOf.Add(ref);
    return ref;
}

std::uint32_t TBarCodeIndex::Departure(TBarCodeRecord& record, std::string_view name,
                                       std::string_view category)
{
    if (FDepartures.Size() >= DepartureMask)
        throw Exception("Too many entries in the barcode index");
    TDeparture departure{NoId, NoId};
    if (!SameBytes(record.Name(), name)) {
        departure.Name = FNames.Intern(name);
        if (!record.NamesDiffer && !AnsiSameText(record.Name(), name))
            record.NamesDiffer = true;
    }
    if (!SameBytes(record.Category(), category))
        departure.Category = FCategories.Intern(category);
    return FDepartures.Add(departure) + 1;
}

void TBarCodeIndex::NewPlace(TGoodsInfo row)
{
    FPlaces.Add({FRows.Size(), row.FileNo, row.RecordNo});
    FPlaceFileNo = row.FileNo;
}

TFiledRow TBarCodeIndex::Row(std::uint32_t id)
{
    const TRow row = FRows[id];
    const TBarCodeRecord& record = FRecords[FRecordOf[row.BarCode]];
    TFiledRow filed{record.Name(),
                    record.Category(),
                    NoId,
                    0,
                    0,
                    (row.Word & DeletedBit) != 0,
                    (row.Word & MainBit) != 0};
    std::uint32_t name = NoId;
    if (const std::uint32_t departure = row.Word & DepartureMask) {
        const TDeparture& texts = FDepartures[departure - 1];
        name = texts.Name;
        if (texts.Name != NoId)
            filed.Name = FNames.Text(texts.Name);
        if (texts.Category != NoId)
            filed.Category = FCategories.Text(texts.Category);
    }
    if (name == NoId)
        name = FNames.Intern(record.Name());
    filed.NameClass = FNames.FoldOf(name);
    // The last place that begins at or before the row.
    std::uint32_t low = 0, high = FPlaces.Size();
    while (high - low > 1) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (FPlaces[middle].FirstRow <= id)
            low = middle;
        else
            high = middle;
    }
    const TPlace& place = FPlaces[low];
    filed.FileNo = place.FileNo;
    filed.RecordNo = static_cast<std::int32_t>(static_cast<std::uint32_t>(place.RecordNo)
                                               + (id - place.FirstRow));
    return filed;
}

} // namespace parivox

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

TFiledRow TBarCodeIndex::Row(std::uint32_t id, std::uint32_t place) const noexcept
{
    const TRow row = FRows[id];
    const TBarCodeRecord& record = FRecords[FRecordOf[row.BarCode]];
    const TPlace& run = FPlaces[place];
    TFiledRow filed{
        record.Name(),
        record.Category(),
        NoId,
        run.FileNo,
        static_cast<std::int32_t>(static_cast<std::uint32_t>(run.RecordNo) + (id - run.FirstRow)),
        (row.Word & DeletedBit) != 0,
        (row.Word & MainBit) != 0};
    if (const std::uint32_t departure = row.Word & DepartureMask) {
        const TDeparture& texts = FDepartures[departure - 1];
        if (texts.Name != NoId) {
            filed.Name = FNames.Text(texts.Name);
            filed.NameClass = FNames.FoldOf(texts.Name);
        }
        if (texts.Category != NoId)
            filed.Category = FCategories.Text(texts.Category);
    }
    return filed;
}

std::uint32_t TBarCodeIndex::FirstNameClass(std::uint32_t id)
{
    return FNames.FoldOf(FNames.Intern(FRecords[FRecordOf[id]].Name()));
}

} // namespace parivox

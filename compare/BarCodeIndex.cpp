/*
 * Keeps rows compactly and rebuilds them on request. A barcode's record holds the name and
 * category it was created with; a row whose texts differ gets a departure, and a place starts a
 * run of rows with consecutive record numbers. Row joins these again.
 */
#include "compare/BarCodeIndex.h"

#include "platform/AnsiText.h"
#include "platform/Exception.h"

namespace parivox {

std::uint32_t TBarCodeIndex::NewBarCode(std::string_view barCode, std::string_view name,
                                        std::string_view category)
{
    // The id shares a word with DeletedBit and MainBit in FRows, so it must fit BarCodeMask.
    const std::uint32_t id = FRecordOf.Size();
    if (id > BarCodeMask)
        throw Exception("Too many entries in the barcode index");
    const std::uint32_t ref = FRecords.Add(id, barCode, name, category);
    FRecordOf.Add(ref);
    return ref;
}

void TBarCodeIndex::Departure(TBarCodeRecord& record, std::string_view name,
                              std::string_view category)
{
    TDeparture departure{FRows.Size(), NoId, NoId};
    if (!SameBytes(record.Name(), name)) {
        departure.Name = FNames.Intern(name);
        // Names differing only in case get a departure but leave NamesDiffer unset; once set, it
        // stays set and spares the comparison.
        if (!record.NamesDiffer && !AnsiSameText(record.Name(), name))
            record.NamesDiffer = true;
    }
    if (!SameBytes(record.Category(), category))
        departure.Category = FCategories.Intern(category);
    FDepartures.Add(departure);
}

void TBarCodeIndex::NewPlace(TGoodsInfo row)
{
    // FRows.Size() is the id the next row will get, so the place goes in before its row.
    FPlaces.Add({FRows.Size(), row.FileNo, row.RecordNo});
    FPlaceFileNo = row.FileNo;
}

TFiledRow TBarCodeIndex::Row(const TRowRef& ref) const noexcept
{
    const std::uint32_t row = FRows[ref.Id];
    const TBarCodeRecord& record = FRecords[FRecordOf[row & BarCodeMask]];
    const TPlace& run = FPlaces[ref.Place];
    // In a run with FirstRow 100 and RecordNo 7, row 103 has record number 10.
    TFiledRow filed{record.Name(),
                    record.Category(),
                    NoId,
                    run.FileNo,
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(run.RecordNo)
                                              + (ref.Id - run.FirstRow)),
                    (row & DeletedBit) != 0,
                    (row & MainBit) != 0};
    // Departure is the index plus one, 0 meaning none. NameClass stays NoId when the row uses the
    // record's own name.
    if (ref.Departure != 0) {
        const TDeparture& texts = FDepartures[ref.Departure - 1];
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
    // Interning here can add the name to FNames, so the method is not const.
    return FNames.FoldOf(FNames.Intern(FRecords[FRecordOf[id]].Name()));
}

} // namespace parivox

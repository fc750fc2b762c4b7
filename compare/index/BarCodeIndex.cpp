/*
 * Handles the rarer steps of filing a row, namely a new barcode, a departure in texts and a break
 * in record numbers, and rebuilds a row from its reference. AddRow calls these steps before it
 * appends to FRows, so FRows.Size() is still the number of the row being filed; appending first
 * would shift every note by one.
 */
#include "compare/index/BarCodeIndex.h"

#include "platform/AnsiText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"

namespace parivox {

namespace {

std::string Ansi(std::string_view text, bool oem)
{
    return oem ? OemToAnsi(text) : std::string(text);
}

} // namespace

std::uint32_t TBarCodeIndex::NewBarCode(std::string_view barCode, std::string_view name,
                                        std::string_view category, bool oemTexts)
{
    const std::uint32_t id = FRecordOf.Size();
    // A row keeps the barcode number in the 30 bits below its two flags, so the highest number is
    // 1073741823; a larger one would spill into MainBit.
    if (id > BarCodeMask)
        throw Exception("Too many entries in the barcode index");
    const std::uint32_t ref = FRecords.Add(id, barCode, name, category, oemTexts);
    FRecordOf.Add(ref);
    return ref;
}

std::string TBarCodeIndex::FirstName(const TBarCodeRecord& record)
{
    return Ansi(record.Name(), record.OemTexts);
}

std::string TBarCodeIndex::FirstCategory(const TBarCodeRecord& record)
{
    return Ansi(record.Category(), record.OemTexts);
}

void TBarCodeIndex::Departure(TBarCodeRecord& record, std::string_view name,
                              std::string_view category, bool oemTexts)
{
    // Texts of one code page that are the same bytes need no conversion to be the same.
    const bool samePage = record.OemTexts == oemTexts;
    TDeparture departure{FRows.Size(), NoId, NoId};
    if (!(samePage && SameBytes(record.Name(), name))) {
        const std::string ansi = Ansi(name, oemTexts), first = FirstName(record);
        if (!SameBytes(first, ansi)) {
            departure.Name = FNames.Intern(ansi);
            // A name differing only in case is filed as a departure but does not set the flag.
            // Comparing with the first name is enough: if all names equal it, they equal each
            // other.
            if (!record.NamesDiffer && !AnsiSameText(first, ansi))
                record.NamesDiffer = true;
        }
    }
    if (!(samePage && SameBytes(record.Category(), category))) {
        const std::string ansi = Ansi(category, oemTexts);
        if (!SameBytes(FirstCategory(record), ansi))
            departure.Category = FCategories.Intern(ansi);
    }
    if (departure.Name != NoId || departure.Category != NoId)
        FDepartures.Add(departure);
}

void TBarCodeIndex::NewPlace(TGoodsInfo row)
{
    FPlaces.Add({FRows.Size(), row.FileNo, row.RecordNo});
    FPlaceFileNo = row.FileNo;
}

TFiledRow TBarCodeIndex::Row(const TRowRef& ref) const noexcept
{
    const std::uint32_t row = FRows[ref.Id];
    const TPlace& run = FPlaces[ref.Place];
    // In a run with FirstRow 100 and RecordNo 5, row 103 is record 5 + (103 - 100) = 8.
    TFiledRow filed{NoId,
                    NoId,
                    run.FileNo,
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(run.RecordNo)
                                              + (ref.Id - run.FirstRow)),
                    (row & DeletedBit) != 0,
                    (row & MainBit) != 0};
    // The reference is one-based: 1 names FDepartures[0], and 0 leaves both texts at NoId.
    if (ref.Departure != 0) {
        const TDeparture& texts = FDepartures[ref.Departure - 1];
        filed.Name = texts.Name;
        filed.Category = texts.Category;
    }
    return filed;
}

std::uint32_t TBarCodeIndex::FirstNameOf(std::uint32_t id)
{
    return FNames.Intern(FirstName(FRecords[FRecordOf[id]]));
}

std::uint32_t TBarCodeIndex::FirstCategoryOf(std::uint32_t id)
{
    return FCategories.Intern(FirstCategory(FRecords[FRecordOf[id]]));
}

} // namespace parivox

#pragma once
// The export format: the six fields an export file carries and what a row of it means to the
// comparison. The file list checks for the fields; the reader takes the rows through
// TExportRows.
//
// A row is every record the table shows (not flagged deleted in the file), numbered by its
// record number: KOD, CATEGORY and NAME as texts without trailing blanks (KOD in ANSI, the
// other two as TRowBatch::OemTexts says), ISDEL true when the logical field is true or the
// number is 1, ISMAIN true when the number is 1.

#include <cstddef>
#include <cstdint>
#include <string>

namespace parivox {

class TField;
class TMemDBFTable;
class TRecordStore;
struct TDBFFieldInfo;
struct TRowBatch;

// The fields an export file must have, in the order they are looked for.
extern const char* const ExportFieldNames[6];

class TExportRows {
public:
    // How the rows are read. Direct reads the texts straight from the record bytes through
    // the table's layout, converting each into the batch as it is copied; Fields reads every
    // value through the table's field objects. Direct gives way to Fields wherever a field's
    // type or the table's settings fall outside what it reads.
    enum class TPath { Direct, Fields };

    // `table` is open at its first row, its NUL bytes blanked at the load or not
    // (TMemDBFTable::SetBlankNulsAtLoad): the rows read the same. Raises "Field 'KOD' not found" at
    // once; the other fields are looked for at the first row, so a file without rows needs only
    // KOD.
    explicit TExportRows(TMemDBFTable& table, TPath path = TPath::Direct);

    // Appends the next row to `batch` (file number batch.FileNo); false after the last. A
    // row that fails is not appended.
    bool ReadInto(TRowBatch& batch) { return ReadRows(batch, 1) == 1; }
    // Appends up to `limit` rows, as that many ReadInto would; the count appended, fewer
    // than `limit` only after the last row.
    std::size_t ReadRows(TRowBatch& batch, std::size_t limit);
    // The path the rows are read by, settled at the first row.
    bool ReadsDirect() const noexcept { return FDirect; }

private:
    void Resolve();
    // Places the fields for the direct path; false when it does not fit them.
    bool PlaceDirect();
    std::size_t ReadDirect(TRowBatch& batch, std::size_t limit);
    bool ReadFields(TRowBatch& batch);

    TMemDBFTable& FTable;
    const TPath FPath;
    bool FResolved = false;
    bool FDirect = false;
    TField* FKod = nullptr;
    TField* FCategory = nullptr;
    TField* FName = nullptr;
    TField* FIsDel = nullptr;
    TField* FIsMain = nullptr;
    // The direct path: the rows, the next one to look at, and the fields' places.
    const TRecordStore* FRecords = nullptr;
    std::size_t FNext = 0;
    std::size_t FDataSize = 0;
    const TDBFFieldInfo* FKodInfo = nullptr;
    const TDBFFieldInfo* FCategoryInfo = nullptr;
    const TDBFFieldInfo* FNameInfo = nullptr;
    const TDBFFieldInfo* FIsDelInfo = nullptr;
    const TDBFFieldInfo* FIsMainInfo = nullptr;
    std::size_t FRowRoom = 0; // the batch's room a row's texts may take, OemBlock behind them
    bool FIsDelLogical = false;
    std::string FRecord; // a copy of the record being read, with room behind it
    std::string FText;   // the fields path's text of one field
};

} // namespace parivox

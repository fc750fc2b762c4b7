#include "compare/ExportFormat.h"

#include "compare/RowBatch.h"
#include "dataset/Field.h"
#include "dataset/ValueArea.h"
#include "dbf/Blanks.h"
#include "dbf/FieldEncoding.h"
#include "dbf/MemDBFTable.h"
#include "platform/AnsiText.h"
#include "platform/Bytes16.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <tuple>

namespace parivox {

const char* const ExportFieldNames[6] = {"ISDEL", "CATEGORY", "KOD", "NAME", "ISMAIN", "KEYNUMBER"};

namespace {

// Copies sixteen bytes from `from` to `to` when all are ASCII, which both code pages hold
// alike: a barcode of digits is taken without a call to the conversion.
inline bool CopiedAscii16(const char* from, char* to) noexcept
{
#ifdef PARIVOX_HAS_BYTES16
    const bytes16::TBytes bytes = bytes16::Load(from);
    if (bytes16::HighBits(bytes) != 0)
        return false;
    bytes16::Store(to, bytes);
    return true;
#else
    (void)from;
    (void)to;
    return false;
#endif
}

// A text field without its trailing blanks (StripTrailing), for fields of up to 128 bytes
// read in whole blocks of OemBlock from the start: the bytes past the field's end that the
// last block reads are masked off. Every block is looked at, so the work depends on the
// width alone, not on where the text ends: the per-row guess of how many blocks of padding
// to skip would miss more often than not.
inline std::string_view KeptText(std::string_view field) noexcept
{
#ifdef PARIVOX_HAS_BYTES16
    static_assert(OemBlock == 16);
    const std::size_t width = field.size();
    if (width > 128)
        return StripTrailing(field);
    std::uint64_t low = 0, high = 0; // a bit per byte that is not blank
    for (std::size_t i = 0; i < width; i += 16) {
        const std::uint64_t kept = ~bytes16::Blanks(bytes16::Load(field.data() + i)) & 0xFFFFu;
        if (i < 64)
            low |= kept << i;
        else
            high |= kept << (i - 64);
    }
    if (width < 64)
        low &= (std::uint64_t{1} << width) - 1;
    else if (width < 128)
        high &= (std::uint64_t{1} << (width - 64)) - 1;
    const std::size_t length = high != 0  ? 128 - static_cast<std::size_t>(__builtin_clzll(high))
                               : low != 0 ? 64 - static_cast<std::size_t>(__builtin_clzll(low))
                                          : 0;
    return field.substr(0, length);
#else
    return StripTrailing(field);
#endif
}

// Copies `size` bytes in whole blocks of OemBlock, as OemToCharBlocks converts them: short
// texts without a call to memcpy.
inline void CopyBlocks(const char* from, char* to, std::size_t size) noexcept
{
#ifdef PARIVOX_HAS_BYTES16
    static_assert(OemBlock == 16);
    for (std::size_t i = 0; i < size; i += 16)
        bytes16::Copy(from + i, to + i);
#else
    std::memcpy(to, from, size);
#endif
}

// A number field equal to 1, as the field object reads it: the one-byte marks the files
// carry here, anything else through the field's own decoding.
bool IsOne(std::string_view bytes, bool oem)
{
    if (bytes.size() == 1 && (bytes[0] == '1' || bytes[0] == '0' || bytes[0] == ' '))
        return bytes[0] == '1';
    TIntegerValue value = 0;
    return DecodeFieldText(ftInteger, bytes, &value, oem) && value == 1;
}

// Whether the first `size` bytes at `text` hold a NUL; reads whole blocks of OemBlock bytes.
// The source is looked at, not the copy just written: a wide load of bytes stored a moment
// before in narrower pieces waits for the stores.
inline bool HasNul(const char* text, std::size_t size) noexcept
{
#ifdef PARIVOX_HAS_BYTES16
    static_assert(OemBlock == 16);
    for (std::size_t i = 0; i < size; i += 16) {
        unsigned nuls = bytes16::Nuls(bytes16::Load(text + i));
        if (size - i < 16)
            nuls &= (1u << (size - i)) - 1;
        if (nuls != 0)
            return true;
    }
    return false;
#else
    return std::memchr(text, 0, size) != nullptr;
#endif
}

bool IsTrue(std::string_view bytes, bool oem)
{
    TBooleanValue value = 0;
    return DecodeFieldText(ftBoolean, bytes, &value, oem) && value != 0;
}

} // namespace

TExportRows::TExportRows(TMemDBFTable& table, TPath path)
    : FTable(table), FPath(path), FKod(&table.RequireField("KOD"))
{
}

void TExportRows::Resolve()
{
    FCategory = &FTable.RequireField("CATEGORY");
    FName = &FTable.RequireField("NAME");
    FIsDel = &FTable.RequireField("ISDEL");
    FIsMain = &FTable.RequireField("ISMAIN");
    FResolved = true;
    FDirect = FPath == TPath::Direct && PlaceDirect();
    // The direct path blanks the NUL bytes of what it reads; the field objects need the
    // table to have done it.
    if (!FDirect)
        FTable.BlankNuls();
    if (FDirect) {
        FNext = static_cast<std::size_t>(FTable.RecordNumber() - 1); // the first row shown
        FRecord.assign(FDataSize + OemBlock, ' ');
        FRowRoom = FKodInfo->Width + FNameInfo->Width + FCategoryInfo->Width + OemBlock;
        FIsDelLogical = FIsDel->DataType() == ftBoolean;
    }
}

bool TExportRows::PlaceDirect()
{
    // Only rows the table shows unfiltered, flagged by their first byte alone.
    if (FTable.ShowDeleted() || FTable.Filtered())
        return false;
    const TDBFStructure& structure = FTable.Structure();
    if (!structure.Records || !structure.Fields)
        return false;
    const auto info = [&](const TField* field) -> const TDBFFieldInfo* {
        const int number = field->FieldNo();
        if (number <= 0 || static_cast<std::size_t>(number) > structure.Fields->size())
            return nullptr;
        return &(*structure.Fields)[static_cast<std::size_t>(number - 1)];
    };
    FRecords = structure.Records;
    FDataSize = static_cast<std::size_t>(FTable.DataSize());
    FKodInfo = info(FKod);
    FCategoryInfo = info(FCategory);
    FNameInfo = info(FName);
    FIsDelInfo = info(FIsDel);
    FIsMainInfo = info(FIsMain);
    if (!FKodInfo || !FCategoryInfo || !FNameInfo || !FIsDelInfo || !FIsMainInfo)
        return false;
    // The texts as the table decodes a text field; ISDEL logical or a whole number, ISMAIN a
    // whole number (a float, or a text read as a number, keep to the field objects).
    return FKod->DataType() == ftString && FCategory->DataType() == ftString
           && FName->DataType() == ftString
           && (FIsDel->DataType() == ftBoolean || FIsDel->DataType() == ftInteger)
           && FIsMain->DataType() == ftInteger;
}

std::size_t TExportRows::ReadRows(TRowBatch& batch, std::size_t limit)
{
    if (!FResolved) {
        if (FTable.AtEnd())
            return 0;
        Resolve();
    }
    batch.OemTexts = FDirect && FTable.OEM();
    if (FDirect)
        return ReadDirect(batch, limit);
    std::size_t read = 0;
    while (read < limit && ReadFields(batch))
        ++read;
    return read;
}

std::size_t TExportRows::ReadDirect(TRowBatch& batch, std::size_t limit)
{
    // What every row needs, loaded once for the run of rows.
    const std::size_t count = FRecords->Count();
    const bool oem = FTable.OEM();
    struct TPlace {
        std::size_t Offset, Width;
    };
    const auto place = [](const TDBFFieldInfo* info) { return TPlace{info->Offset, info->Width}; };
    const TPlace kod = place(FKodInfo), name = place(FNameInfo), category = place(FCategoryInfo),
                 isDel = place(FIsDelInfo), isMain = place(FIsMainInfo);
    const auto bytes = [](const char* record, TPlace at) {
        return std::string_view(record + at.Offset, at.Width);
    };
    std::size_t read = 0;
    for (; read < limit; ++read) {
        while (FNext < count && FRecords->Data(FNext)[0] == '*')
            ++FNext;
        if (FNext == count)
            break;
        const std::size_t index = FNext++;
        // The texts are stripped and converted in whole blocks, reading up to OemBlock - 1
        // bytes past a field's end. A record followed by the next one of the file's bytes is
        // read in place; the last, or one shorter than its fields (a header that under-states
        // the record length, read as blanks past its end), from a copy with room behind it.
        const char* record = FRecords->Data(index);
        const std::size_t length = FRecords->Length(index);
        if (length < FDataSize || index + 1 == count || FRecords->Data(index + 1) != record + length
            || FRecords->Length(index + 1) < OemBlock) {
            const std::size_t kept = std::min(length, FDataSize);
            std::memcpy(FRecord.data(), record, kept);
            if (kept < FDataSize)
                std::memset(FRecord.data() + kept, ' ', FDataSize - kept);
            record = FRecord.data();
        }
        // Room for the three texts at once: each is written where the one before it ended.
        // The barcode is converted; name and category are left in the file's code page.
        char* out = batch.Texts.Room(FRowRoom);
        const auto text = [&](TPlace at, bool convert) __attribute__((always_inline))
        {
            const std::string_view kept = KeptText(bytes(record, at));
            if (convert && !(kept.size() <= OemBlock && CopiedAscii16(kept.data(), out)))
                OemToCharBlocks(kept.data(), out, kept.size());
            else if (!convert)
                CopyBlocks(kept.data(), out, kept.size());
            // NUL bytes the table left read as blanks, as the table's own blanking gives them.
            if (HasNul(kept.data(), kept.size())) [[unlikely]]
                std::replace(out, out + kept.size(), '\0', ' ');
            out += kept.size();
            return batch.Texts.Grow(kept.size());
        };
        TReadRow& row = batch.Rows.emplace_back();
        row.Row.RecordNo = static_cast<std::int32_t>(index + 1);
        row.Row.FileNo = batch.FileNo;
        // A flag's NUL bytes need no blanking: its decoding takes them as blanks.
        row.Row.IsDeleted
            = FIsDelLogical ? IsTrue(bytes(record, isDel), oem) : IsOne(bytes(record, isDel), oem);
        row.Row.IsMain = IsOne(bytes(record, isMain), oem);
        std::tie(row.BarCodeAt, row.BarCodeSize) = text(kod, oem);
        std::tie(row.NameAt, row.NameSize) = text(name, false);
        std::tie(row.CategoryAt, row.CategorySize) = text(category, false);
        if (batch.Hashed)
            row.BarCodeHash = AnsiFoldedHash(batch.BarCode(row));
    }
    return read;
}

bool TExportRows::ReadFields(TRowBatch& batch)
{
    if (FTable.AtEnd())
        return false;
    const int recordNo = FTable.RecordNumber();
    const std::size_t start = batch.Texts.Size();
    // Only a row read whole is appended: its texts are taken back when a read fails.
    try {
        TReadRow row;
        FKod->ReadText(FText);
        std::tie(row.BarCodeAt, row.BarCodeSize) = batch.Texts.Append(FText);
        FCategory->ReadText(FText);
        std::tie(row.CategoryAt, row.CategorySize) = batch.Texts.Append(FText);
        FName->ReadText(FText);
        std::tie(row.NameAt, row.NameSize) = batch.Texts.Append(FText);
        const bool isDeleted = FIsDel->DataType() == ftBoolean ? FIsDel->ValueBoolean()
                                                               : FIsDel->ValueInteger() == 1;
        const bool isMain = FIsMain->ValueInteger() == 1;
        row.Row.RecordNo = recordNo;
        row.Row.FileNo = batch.FileNo;
        row.Row.IsDeleted = isDeleted;
        row.Row.IsMain = isMain;
        if (batch.Hashed)
            row.BarCodeHash = AnsiFoldedHash(batch.BarCode(row));
        batch.Rows.push_back(row);
    } catch (...) {
        batch.Texts.Truncate(start);
        throw;
    }
    FTable.MoveNext();
    return true;
}

} // namespace parivox

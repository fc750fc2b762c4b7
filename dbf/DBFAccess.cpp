#include "dbf/DBFAccess.h"

#include "platform/ByteStream.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace parivox {

namespace {

[[noreturn]] void Raise(int code)
{
    throw Exception(DBFErrorText(code));
}

// Header bytes (offsets into the 32-byte header).
constexpr std::size_t hdrVersion = 0;
constexpr std::size_t hdrYear = 1;
constexpr std::size_t hdrMonth = 2;
constexpr std::size_t hdrDay = 3;
constexpr std::size_t hdrRecordCount = 4;
constexpr std::size_t hdrHeaderSize = 8;
constexpr std::size_t hdrRecordSize = 10;
constexpr std::size_t hdrTransaction = 14;
constexpr std::size_t hdrEncrypted = 15;
constexpr std::size_t hdrMdx = 28;
constexpr std::size_t hdrLanguage = 29;

// Descriptor bytes.
constexpr std::size_t fldName = 0;
constexpr std::size_t fldNameLength = 10; // byte 10 of the 11-byte name area is never read
constexpr std::size_t fldType = 11;
constexpr std::size_t fldWidth = 16;
constexpr std::size_t fldDecimals = 17;
constexpr std::size_t fldFlagShort = 23;
constexpr std::size_t fldFlagLong = 31;

// Limits past which a header is taken for damage rather than a large table.
constexpr std::int32_t MaxRecordCount = 1000000000;
constexpr std::uint16_t MaxRecordSize = 4000;
constexpr std::uint16_t MaxFieldCount = 128;
// Widest numeric field the reader accepts.
constexpr int MaxNumericWidth = 30;

std::uint16_t CodePageOfLanguageDriver(std::uint8_t driver) noexcept
{
    switch (driver) {
    case 1:
        return 437;
    case 2:
        return 850;
    case 3:
        return 1252;
    case 100:
        return 852;
    case 101:
        return 866;
    case 102:
        return 865;
    case 104:
        return 895;
    case 200:
        return 1250;
    case 201:
        return 1251;
    default:
        return 0;
    }
}

// The type letter is matched case-sensitively; "N" splits on its decimals.
TFieldType FieldTypeOfLetter(char letter, std::uint8_t decimals) noexcept
{
    switch (letter) {
    case 'B':
        return ftBlob;
    case 'C':
        return ftString;
    case 'D':
        return ftDate;
    case 'F':
        return ftFloat;
    case 'L':
        return ftBoolean;
    case 'M':
        return ftMemo;
    case 'N':
        return decimals > 0 ? ftFloat : ftInteger;
    case 'O':
        return ftDBaseOle;
    default:
        return ftUnknown;
    }
}

// Reads an image of exactly `image.size()` bytes; what a short stream cannot supply reads as
// zero, so no byte of an earlier file leaks into this one.
template <std::size_t N>
TByteView ReadImage(TByteStream& stream, std::array<std::uint8_t, N>& image)
{
    image.fill(0);
    stream.Read(image.data(), image.size());
    return TByteView(image.data(), image.size());
}

} // namespace

TDBFAccess::TDBFAccess()
{
    FStructure.Records = &FRecords;
    FStructure.Fields = &FFields;
}

TDBFAccess::~TDBFAccess() = default;

void TDBFAccess::LoadTable(TByteStream& stream)
{
    Load(stream, false);
}

void TDBFAccess::LoadTable(TFileBytes bytes)
{
    TByteStream stream(std::move(bytes));
    Load(stream, true);
}

const std::size_t TDBFAccess::CheckedHeadSize = ImageSize * (1 + MaxFieldCount);

void TDBFAccess::CheckTable(TByteStream& head, std::int64_t fileLength)
{
    ClearFields();
    FRecords.Clear();
    ReadHeader(head, fileLength);
    ReadDescriptors(head);
    CheckRecordSize();
}

void TDBFAccess::Load(TByteStream& stream, bool adoptBytes)
{
    ClearFields();
    FRecords.Clear();
    ReadHeader(stream);
    ReadDescriptors(stream);
    ReadRecords(stream, adoptBytes);
}

void TDBFAccess::ReadHeader(TByteStream& stream)
{
    ReadHeader(stream, stream.Size());
}

void TDBFAccess::ReadHeader(TByteStream& stream, std::int64_t fileLength)
{
    std::uint8_t version = 0; // an empty stream reads as byte 0 and is refused below
    stream.Seek(0);
    stream.Read(&version, 1);
    stream.Seek(0);
    if (version < 3 || version > 245)
        Raise(dbfIncorrectFile);

    const bool shortForm = version == 0x03 || version == 0x83;
    FShortForm = shortForm;
    const TByteView header = ReadImage(stream, FHeader);

    TDBFStructure& s = FStructure;
    s.Year = header.U8(hdrYear);
    s.Month = header.U8(hdrMonth);
    s.Day = header.U8(hdrDay);
    s.HeaderRecordCount = header.I32(hdrRecordCount);
    s.HeaderSize = header.U16(hdrHeaderSize);
    s.RecordSize = header.U16(hdrRecordSize);
    // Header lengths of 0 to 32 give -1 here, which wraps to 65535 and fails CheckSizes.
    s.FieldCount = static_cast<std::uint16_t>((static_cast<int>(s.HeaderSize) - 1) / 32 - 1);
    if (shortForm) {
        s.Version = 3;
        s.HasMdx = false;
        s.HasMemo = s.Dbase4Memo = version == 0x83;
        s.CodePage = 0;
        s.Encrypted = s.PendingTransaction = false;
    } else {
        s.Version = (header.U8(hdrVersion) & 0x07) == 0x03 ? 4 : 5;
        s.HasMdx = header.U8(hdrMdx) == 1;
        s.HasMemo = (version & 0x80) != 0;
        s.Dbase4Memo = (version & 0x08) != 0;
        s.PendingTransaction = header.U8(hdrTransaction) == 1;
        s.Encrypted = header.U8(hdrEncrypted) == 1;
        s.CodePage = CodePageOfLanguageDriver(header.U8(hdrLanguage));
    }
    CheckSizes(fileLength);
}

void TDBFAccess::CheckSizes(std::int64_t fileLength) const
{
    const TDBFStructure& s = FStructure;
    // The file must hold every record the header announces. This also keeps a lying header
    // from sizing anything: later allocations follow the real length.
    const std::int64_t announced = std::int64_t{s.HeaderSize}
                                   + std::int64_t{s.HeaderRecordCount} * std::int64_t{s.RecordSize};
    if (fileLength < announced)
        Raise(dbfIncorrectFile);
    if (s.HeaderRecordCount > MaxRecordCount || s.RecordSize > MaxRecordSize
        || s.FieldCount > MaxFieldCount)
        Raise(dbfOutOfRange);
}

void TDBFAccess::ReadDescriptors(TByteStream& stream)
{
    stream.Seek(32);
    int offset = 1; // byte 0 of a record is its deletion flag
    for (std::uint16_t i = 0; i < FStructure.FieldCount; ++i) {
        const TByteView descriptor = ReadImage(stream, FDescriptor);
        TDBFFieldInfo field;
        const std::string_view name = descriptor.Bytes(fldName, fldNameLength);
        field.Name.assign(name.substr(0, std::min(name.find('\0'), name.size())));
        field.Decimals = descriptor.U8(fldDecimals);
        field.FieldType
            = FieldTypeOfLetter(static_cast<char>(descriptor.U8(fldType)), field.Decimals);
        field.Width = descriptor.U8(fldWidth);
        field.FieldFlag = descriptor.U8(FShortForm ? fldFlagShort : fldFlagLong) == 1;
        // At most 128 fields of at most 255 bytes: the sum stays far inside 16 bits.
        field.Offset = static_cast<std::uint16_t>(offset);
        offset += field.Width;
        CheckDescriptor(field);
        FFields.push_back(std::move(field));
    }
}

void TDBFAccess::CheckDescriptor(const TDBFFieldInfo& field) const
{
    const int width = field.Width;
    const int decimals = field.Decimals;
    bool valid = false;
    switch (field.FieldType) {
    case ftBlob:
    case ftMemo:
    case ftDBaseOle:
        valid = width == 10 && decimals == 0;
        break;
    case ftString:
        valid = decimals == 0;
        break;
    case ftDate:
        valid = width == 8 && decimals == 0;
        break;
    case ftFloat:
        valid = width <= MaxNumericWidth && decimals <= width - 2;
        break;
    case ftBoolean:
        valid = width == 1 && decimals == 0;
        break;
    case ftInteger:
        valid = width <= MaxNumericWidth && decimals == 0;
        break;
    default:
        throw Exception::CreateFmt("%s - %s: %d", DBFErrorText(dbfWrongFieldDefinition),
                                   field.Name.c_str(), static_cast<int>(field.FieldType));
    }
    if (!valid)
        Raise(dbfOutOfRange);
}

void TDBFAccess::ReadRecords(TByteStream& stream)
{
    ReadRecords(stream, false);
}

void TDBFAccess::ReadRecords(TByteStream& stream, bool adoptBytes)
{
    const std::int64_t headerSize = FStructure.HeaderSize;
    stream.Seek(headerSize);
    const std::size_t recordSize = FStructure.RecordSize;
    CheckRecordSize();

    // The index is sized once from the real length, never from the header's count, so a
    // lying header cannot make the store ask for more than the file holds.
    const std::int64_t length = stream.Size();
    const double rows = std::nearbyint(static_cast<double>(length - headerSize)
                                       / static_cast<double>(recordSize)); // halves to even
    FRecords.Reserve(static_cast<std::size_t>(std::max(rows + 100.0, 100.0)));

    // One pass: every complete record behind the header, counted or not. What is left over
    // (the 0x1A end byte, a cut-off record) is shorter than a record and ignored.
    const std::size_t available
        = static_cast<std::size_t>(std::max<std::int64_t>(length - headerSize, 0));
    const std::size_t count = available / recordSize;
    if (adoptBytes && stream.OwnsBytes()) {
        FRecords.AdoptRecords(stream.ReleaseBytes(), static_cast<std::size_t>(headerSize), count,
                              recordSize, BlankNulsAtLoad);
        return;
    }
    const std::string_view area = stream.ReadView(count * recordSize);
    FRecords.AppendRecords(area.data(), count, recordSize);
}

void TDBFAccess::CheckRecordSize() const
{
    if (FStructure.RecordSize == 0)
        throw Exception(WrongRecordSizeText);
}

void TDBFAccess::ClearFields() noexcept
{
    FFields.clear();
}

} // namespace parivox

#include "dbf/MemDBFTable.h"

#include "dataset/Conversions.h"
#include "dbf/FieldEncoding.h"
#include "dbf/Locate.h"
#include "platform/AnsiText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"
#include "platform/Regional.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace parivox {

namespace {

const char* const AboutText = "TMemDBFTable: a DBF file read whole into memory and served as a dataset";

// Framework value areas of the types the table decodes.
using TIntegerValue = std::int32_t;
using TBooleanValue = std::int16_t; // -1 true, 0 false
using TDateValue = std::int32_t;    // days from 0001-01-01, which is day 1

// Offsets within a record buffer, behind the record text.
constexpr std::size_t RecordNumberOffset = 0;
constexpr std::size_t BookmarkFlagOffset = 5;
constexpr std::size_t BufferInfoSize = 6;

TDBFMessageBox& MessageBoxHandler()
{
    static TDBFMessageBox handler = [](const std::string& text, const std::string& caption) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    };
    return handler;
}

bool IsBlank(char c) noexcept
{
    return static_cast<unsigned char>(c) <= 32;
}

inline __attribute__((always_inline)) std::string_view StripTrailing(std::string_view text) noexcept
{
    // Text fields are mostly padding: skip whole words of spaces before looking at bytes.
    std::size_t n = text.size();
    constexpr std::uint64_t Spaces = 0x2020202020202020ull;
    while (n >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + n - 8, 8);
        if (word != Spaces)
            break;
        n -= 8;
    }
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    return text.substr(0, n);
}

std::string_view Strip(std::string_view text) noexcept
{
    text = StripTrailing(text);
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// Plain decimal numbers of up to nine digits, the usual content of a numeric field, parsed
// here; anything else (hex, wider numbers) goes to the general conversion with its rules.
bool ParseInteger(std::string_view text, int& value) noexcept
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    const std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 9)
        return TryStrToInt(text, value);
    int result = 0;
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9)
            return TryStrToInt(text, value);
        result = result * 10 + static_cast<int>(digit);
    }
    value = negative ? -result : result;
    return true;
}

template <typename T>
void Put(void* area, T value) noexcept
{
    std::memcpy(area, &value, sizeof value);
}

bool IsBlobLike(TFieldType type) noexcept
{
    return type == ftBlob || type == ftMemo || type == ftDBaseOle;
}

// --- the filter expression ----------------------------------------------------------------

enum class TFilterOp { GreaterEqual, LessEqual, NotEqual, Greater, Less, Equal };

struct TFilterOpText {
    const char* Text;
    TFilterOp Op;
};

// Searched in this order; the first one found anywhere wins.
constexpr TFilterOpText FilterOps[] = {
    {">=", TFilterOp::GreaterEqual}, {"<=", TFilterOp::LessEqual}, {"<>", TFilterOp::NotEqual},
    {">", TFilterOp::Greater},       {"<", TFilterOp::Less},       {"=", TFilterOp::Equal},
};

template <typename T>
bool Holds(TFilterOp op, const T& left, const T& right)
{
    switch (op) {
    case TFilterOp::GreaterEqual:
        return !(left < right);
    case TFilterOp::LessEqual:
        return !(right < left);
    case TFilterOp::NotEqual:
        return !(left == right);
    case TFilterOp::Greater:
        return right < left;
    case TFilterOp::Less:
        return left < right;
    case TFilterOp::Equal:
        return left == right;
    }
    return false;
}

// A number of the filter in the current format: the last "." or "," stands for the
// decimal separator, whichever the user typed.
bool ParseFilterNumber(std::string text, double& value)
{
    const std::size_t last = text.find_last_of(".,");
    if (last != std::string::npos)
        text[last] = FormatSettings().DecimalSeparator;
    return TryStrToFloat(text, value);
}

bool FilterTruth(std::string_view text) noexcept
{
    if (text.empty())
        return false;
    const char c = text.front();
    return c == '1' || c == 'T' || c == 'Y' || c == 't' || c == 'y';
}

int PartOrMinusOne(std::string_view part) noexcept
{
    int value = 0;
    return TryStrToInt(part, value) ? value : -1;
}

} // namespace

TDBFMessageBox SetDBFMessageBox(TDBFMessageBox handler)
{
    return std::exchange(MessageBoxHandler(), std::move(handler));
}

// --- creation and properties ----------------------------------------------------------------

TMemDBFTable::TMemDBFTable()
    : FAccess(std::make_unique<TDBFAccess>()), FAbout(AboutText), FVersionName("Unknown")
{
    FAccess->ErrorReporter = [this](const std::string& message) { ReportError(message); };
}

TMemDBFTable::~TMemDBFTable()
{
    CloseForDestroy();
    FAccess.reset();
    FRecordList = nullptr;
}

void TMemDBFTable::SetAbout(const std::string&) noexcept {}

void TMemDBFTable::SetFileName(const std::string& value)
{
    if (value == FFileName)
        return;
    if (Active())
        throw Exception("Cannot change Filename if table is active");
    FFileName = value;
}

void TMemDBFTable::ReportError(const std::string& message)
{
    if (OnDBFError)
        OnDBFError(*this, message);
    else if (MessageBoxHandler())
        MessageBoxHandler()(message, "Error");
}

void TMemDBFTable::SetShowDeleted(bool value)
{
    if (value == FShowDeleted)
        return;
    FShowDeleted = value;
    if (Active())
        Refresh();
}

void TMemDBFTable::SetFiltered(bool value)
{
    TDataSet::SetFiltered(value);
    if (Active())
        Refresh();
}

// --- open and close -------------------------------------------------------------------------

void TMemDBFTable::OpenStore()
{
    FieldDefs().Clear();
    // The file is read in one piece (or was handed over in one); the record store keeps that
    // block as the home of its rows, so the file is held in memory once.
    const bool fromBytes = FOpenBytes.has_value();
    TFileBytes memo = std::move(FOpenMemo);
    TFileBytes bytes = fromBytes ? std::move(*FOpenBytes) : ReadWholeFile(FFileName);
    FOpenBytes.reset();
    FAccess->LoadTable(std::move(bytes));
    FStructure = FAccess->Structure();
    FRecordList = FStructure.Records;

    FStructure.DeletedCount = 0;
    const std::size_t count = FRecordList->Count();
    for (std::size_t i = 0; i < count; ++i) {
        FRecordList->SetRecordNumber(i, static_cast<std::int32_t>(i + 1));
        if (FRecordList->Data(i)[0] == '*')
            ++FStructure.DeletedCount;
    }

    if (FStructure.HasMemo) {
        if (fromBytes) {
            FMemoFileName.clear();
            FMemoStream = std::make_unique<TMemoFile>(std::move(memo));
        } else {
            FMemoFileName = ResolveFileNameCase(MemoFileNameFor(FFileName));
            FMemoStream = std::make_unique<TMemoFile>(FMemoFileName);
        }
        FMemoStream->ReadHeader(FMemoHeader);
    }

    FVersionName = "dBase ?";
    switch (FStructure.Version) {
    case 3:
        FVersionName = "dBase III+";
        break;
    case 4:
        FVersionName = "dBase IV";
        break;
    case 5:
        FVersionName = "dBase/Win";
        break;
    default:
        break;
    }

    const int year = FStructure.Year <= 50 ? FStructure.Year + 2000 : FStructure.Year + 1900;
    FLastUpdate = DateToStr(EncodeDate(year, FStructure.Month, FStructure.Day));

    FLastRecordNumber = static_cast<std::int32_t>(count);
    FCurrentIndex = -1;
    FModified = false; // the edits of an earlier opening are gone

    FDataSize = 1;
    for (const TDBFFieldInfo& info : *FStructure.Fields)
        FDataSize += info.Width;
    FInfoOffset = FDataSize;
    FBufferSize = FDataSize + static_cast<std::int32_t>(BufferInfoSize);
    SetBookmarkSize(static_cast<int>(sizeof(std::int32_t)));

    DefineFields();
    if (DefaultFields())
        CreateFields();
    BindFields(true);
}

void TMemDBFTable::OpenFromBytes(TFileBytes bytes, TFileBytes memo)
{
    FOpenBytes = std::move(bytes);
    FOpenMemo = std::move(memo);
    try {
        OpenDataset();
    } catch (...) {
        // Bytes an opening did not take (the table was open already, or BeforeOpen raised)
        // are not left for the next one.
        FOpenBytes.reset();
        FOpenMemo = TFileBytes();
        throw;
    }
    FOpenBytes.reset();
    FOpenMemo = TFileBytes();
}

void TMemDBFTable::DefineFields()
{
    FieldDefs().Clear();
    if (!FStructure.Fields)
        return;
    int number = 0;
    for (const TDBFFieldInfo& info : *FStructure.Fields) {
        ++number;
        const bool sized = info.FieldType == ftString || info.FieldType == ftMemo;
        FieldDefs().Add(info.Name, info.FieldType, sized ? info.Width : 0, false, number);
    }
}

void TMemDBFTable::CloseStore() noexcept
{
    FMemoStream.reset();
    if (DefaultFields())
        DestroyFields();
    FLastRecordNumber = 0;
    FCurrentIndex = -1;
}

bool TMemDBFTable::IsStoreOpen() const
{
    return FRecordList != nullptr;
}

void TMemDBFTable::HandleOpenFailure() {}

// --- record buffers and bookmarks -------------------------------------------------------------

char* TMemDBFTable::NewRecordBuffer()
{
    return new char[static_cast<std::size_t>(FBufferSize)]();
}

void TMemDBFTable::DisposeRecordBuffer(char* buffer) noexcept
{
    delete[] buffer;
}

std::uint16_t TMemDBFTable::RecordDataSize() const
{
    return static_cast<std::uint16_t>(FDataSize);
}

void TMemDBFTable::ReadBookmark(const char* buffer, void* bookmark) const
{
    std::memcpy(bookmark, buffer + Info(RecordNumberOffset), sizeof(std::int32_t));
}

void TMemDBFTable::WriteBookmark(char* buffer, const void* bookmark)
{
    std::memcpy(buffer + Info(RecordNumberOffset), bookmark, sizeof(std::int32_t));
}

TBookmarkFlag TMemDBFTable::ReadBookmarkFlag(const char* buffer) const
{
    return static_cast<TBookmarkFlag>(buffer[Info(BookmarkFlagOffset)]);
}

void TMemDBFTable::WriteBookmarkFlag(char* buffer, TBookmarkFlag flag)
{
    buffer[Info(BookmarkFlagOffset)] = static_cast<char>(flag);
}

// --- the cursor -------------------------------------------------------------------------------

int TMemDBFTable::CountRecords() const
{
    return RowCount();
}

int TMemDBFTable::CurrentRecordNumber()
{
    SyncCursor();
    if (FCurrentIndex == -1 && RowCount() > 0)
        return 1;
    return FCurrentIndex + 1;
}

void TMemDBFTable::MoveToRecordNumber(int number)
{
    if (number >= 1 && number <= CountRecords()) {
        FCurrentIndex = number - 1;
        Resync();
    }
}

void TMemDBFTable::MoveBeforeFirst()
{
    FCurrentIndex = -1;
}

void TMemDBFTable::MoveAfterLast()
{
    FCurrentIndex = CountRecords();
}

void TMemDBFTable::MoveToBookmark(const void* bookmark)
{
    std::int32_t number = 0;
    std::memcpy(&number, bookmark, sizeof number);
    if (!IsStoreOpen())
        RaiseDatabaseError("Cannot find bookmark");
    const std::size_t index = FRecordList->IndexOfRecordNumber(number);
    if (index >= FRecordList->Count())
        RaiseDatabaseError("Cannot find bookmark");
    FCurrentIndex = static_cast<std::int32_t>(index);
}

void TMemDBFTable::MoveToBuffer(const char* buffer)
{
    MoveToBookmark(buffer + Info(RecordNumberOffset));
}

void TMemDBFTable::FillBuffer(char* buffer, std::size_t index)
{
    const std::string_view text = FRecordList->Text(index);
    const std::size_t dataSize = static_cast<std::size_t>(FDataSize);
    const std::size_t copied = std::min(text.size(), dataSize);
    std::memcpy(buffer, text.data(), copied);
    // A record shorter than its fields (a header that under-states the record length)
    // reads as blanks there, never as the previous row's bytes.
    if (copied < dataSize)
        std::memset(buffer + copied, ' ', dataSize - copied);
    ClearCalcFields(buffer);
    GetCalcFields(buffer);
    buffer[Info(BookmarkFlagOffset)] = static_cast<char>(bfCurrent);
    const std::int32_t number = FRecordList->RecordNumber(index);
    std::memcpy(buffer + Info(RecordNumberOffset), &number, sizeof number);
}

bool TMemDBFTable::IsVisible(const char* recordText) const
{
    if (!FShowDeleted && recordText[0] == '*')
        return false;
    return !Filtered() || MatchesFilter(recordText);
}

TFetchResult TMemDBFTable::FetchRecord(char* buffer, TFetchMode mode, bool check)
{
    const int count = RowCount();
    if (count == 0)
        return FetchAfterLast;
    for (;;) {
        switch (mode) {
        case FetchCurrent:
            if (FCurrentIndex < 0 || FCurrentIndex >= count) {
                if (check)
                    RaiseDatabaseError("No records");
                return FetchError;
            }
            break;
        case FetchNext:
            if (FCurrentIndex >= count - 1)
                return FetchAfterLast;
            ++FCurrentIndex;
            break;
        case FetchPrior:
            if (FCurrentIndex <= 0)
                return FetchBeforeFirst;
            --FCurrentIndex;
            break;
        }
        FillBuffer(buffer, static_cast<std::size_t>(FCurrentIndex));
        if (IsVisible(buffer))
            return FetchOk;
        if (mode == FetchCurrent)
            return FetchError;
    }
}

// --- values -----------------------------------------------------------------------------------

bool TMemDBFTable::ReadFieldValue(const TField& field, void* value)
{
    if (IsBlobLike(field.DataType()))
        return true;
    return DecodeFieldValue(field, value, ActiveBuffer());
}

bool TMemDBFTable::ReadFieldText(const TField& field, std::string& out)
{
    if (field.DataType() != ftString)
        return TDataSet::ReadFieldText(field, out);
    // The text field's decoding, written in place.
    const char* record = ActiveBuffer();
    const TDBFFieldInfo* info = FieldInfo(field, record);
    if (!info) {
        out.clear();
        return false;
    }
    const std::string_view kept = StripTrailing(std::string_view(record + info->Offset, info->Width));
    // Translating from the row into the string is cheaper than copying and translating in
    // place.
    out.resize(kept.size());
    if (FOEM)
        OemToCharBuff(kept.data(), out.data(), kept.size());
    else
        std::memcpy(out.data(), kept.data(), kept.size());
    return true;
}

bool TMemDBFTable::DecodeFieldValue(const TField& field, void* value, const char* recordText) const
{
    const TDBFFieldInfo* found = FieldInfo(field, recordText);
    if (!found)
        return false;
    return DecodeText(*found, field.DataType(), value, recordText);
}

inline bool TMemDBFTable::DecodeText(const TDBFFieldInfo& info, TFieldType type, void* value,
                                     const char* recordText) const
{
    const std::string_view text(recordText + info.Offset, info.Width);

    if (!value)
        return !Strip(text).empty();

    switch (type) {
    case ftString: {
        const std::string_view kept = StripTrailing(text);
        char* out = static_cast<char*>(value);
        if (FOEM)
            OemToCharBuff(kept.data(), out, kept.size());
        else
            std::memcpy(out, kept.data(), kept.size());
        out[kept.size()] = '\0';
        return true;
    }
    case ftInteger: {
        const std::string_view digits = Strip(text);
        if (digits.empty())
            return false;
        int number = 0;
        const bool ok = ParseInteger(digits, number);
        Put<TIntegerValue>(value, ok ? number : 0);
        return ok;
    }
    case ftFloat: {
        const std::string_view digits = Strip(text);
        if (digits.empty())
            return false;
        // The file always writes "."; the parser wants the user's separator.
        char local[256];
        std::memcpy(local, digits.data(), digits.size());
        if (void* dot = std::memchr(local, '.', digits.size()))
            *static_cast<char*>(dot) = FormatSettings().DecimalSeparator;
        double number = 0;
        const bool ok = TryStrToFloat(std::string_view(local, digits.size()), number);
        Put<double>(value, ok ? number : 0.0);
        return ok;
    }
    case ftDate: {
        if (Strip(text).empty() || text == "00000000")
            return false;
        // Parts in the order day, month, year; a part may start with blanks.
        auto part = [&](std::size_t from, std::size_t length) {
            const std::string_view piece = text.substr(std::min(from, text.size()), length);
            int number = 0;
            if (!TryStrToInt(piece, number))
                throw EConvertError(
                    FormatStr("'%s' is not a valid integer value", std::string(piece).c_str()));
            return number;
        };
        const int day = part(6, 2);
        const int month = part(4, 2);
        const int year = part(0, 4);
        TDateTime date = 0;
        if (!TryEncodeDate(year, month, day, date))
            return false;
        Put<TDateValue>(value, DateTimeToTimeStampDate(date));
        return true;
    }
    case ftBoolean:
        switch (text.empty() ? '\0' : text.front()) {
        case 'T':
        case 'Y':
        case 'S':
            Put<TBooleanValue>(value, -1);
            return true;
        case 'F':
        case 'N':
            Put<TBooleanValue>(value, 0);
            return true;
        default:
            return false;
        }
    case ftBlob:
    case ftMemo:
    case ftDBaseOle: {
        const std::string_view digits = StripTrailing(text);
        if (digits.empty())
            return false;
        int number = 0;
        const bool ok = TryStrToInt(digits, number);
        Put<TIntegerValue>(value, ok ? number : 0);
        return ok;
    }
    case ftUnknown:
        break;
    }
    throw Exception("Unexpected field type.");
}

// --- the filter -------------------------------------------------------------------------------

bool TMemDBFTable::MatchesFilter(const char* recordText) const
{
    const std::string& filter = Filter();
    std::size_t at = std::string::npos;
    const TFilterOpText* found = nullptr;
    for (const TFilterOpText& candidate : FilterOps) {
        at = filter.find(candidate.Text);
        if (at != std::string::npos) {
            found = &candidate;
            break;
        }
    }
    if (!found)
        return true;

    const std::string_view filterView(filter);
    const int defIndex = FieldDefs().IndexOf(Strip(filterView.substr(0, at)));
    if (defIndex < 0 || !FStructure.Fields
        || static_cast<std::size_t>(defIndex) >= FStructure.Fields->size())
        return true;
    const TDBFFieldInfo& info = (*FStructure.Fields)[static_cast<std::size_t>(defIndex)];

    std::string fieldText(recordText + info.Offset, info.Width);
    if (info.FieldType == ftString && FOEM)
        OemToCharBuff(fieldText.data(), fieldText.data(), fieldText.size());
    std::string left(Strip(fieldText));
    std::string right(Strip(filterView.substr(at + std::strlen(found->Text)).substr(0, 32767)));
    const TFilterOp op = found->Op;

    switch (info.FieldType) {
    case ftString: {
        if (FilterOptions().CaseInsensitive) {
            left = AnsiUpperCase(left);
            right = AnsiUpperCase(right);
        }
        if (op == TFilterOp::Equal) {
            if (FilterOptions().NoPartialCompare)
                return left == right;
            return !right.empty() && left.find(right) != std::string::npos;
        }
        // std::string compares bytes as unsigned codes, a proper prefix being smaller.
        return Holds(op, left, right);
    }
    case ftInteger:
    case ftFloat: {
        double a = 0, b = 0;
        if (!ParseFilterNumber(left, a) || !ParseFilterNumber(right, b))
            return false;
        return Holds(op, a, b);
    }
    case ftBoolean:
        return Holds(op, FilterTruth(left), FilterTruth(right));
    case ftDate: {
        if (left.size() != 8)
            return false;
        const std::string_view digits(left);
        TDateTime a = 0, b = 0;
        if (!TryEncodeDate(PartOrMinusOne(digits.substr(0, 4)), PartOrMinusOne(digits.substr(4, 2)),
                           PartOrMinusOne(digits.substr(6, 2)), a))
            return false;
        if (!TryStrToDate(right, b))
            return false;
        return Holds(op, a, b);
    }
    default:
        return false;
    }
}

// --- editing ---------------------------------------------------------------------------------
// Changes live in the record store only; the file is never written.

void TMemDBFTable::StartInsert()
{
    FModified = true;
}

void TMemDBFTable::BlankRecordBuffer(char* buffer)
{
    std::memset(buffer, 0, static_cast<std::size_t>(FDataSize));
}

void TMemDBFTable::StoreFieldValue(TField& field, const void* value)
{
    // Calculated and unbound fields have no bytes in the row.
    char* buffer = ActiveBuffer();
    if (field.FieldNo() <= 0 || !buffer || !FStructure.Fields)
        return;
    const auto fieldIndex = static_cast<std::size_t>(field.FieldNo() - 1);
    if (fieldIndex >= FStructure.Fields->size())
        return;
    const TDBFFieldInfo& info = (*FStructure.Fields)[fieldIndex];
    // Built first, so that a refused value leaves the buffer as it was.
    const std::string text = EncodeFieldText(field.DataType(), info, value, FOEM);
    // A new row starts as zero bytes; its first field written makes it a live row of blanks.
    if (buffer[0] == '\0')
        std::memset(buffer, ' ', static_cast<std::size_t>(FDataSize));
    std::memcpy(buffer + info.Offset, text.data(), text.size());
    FModified = true;
    FieldChanged(field);
}

void TMemDBFTable::PostRecordBuffer()
{
    const std::string_view text(ActiveBuffer(), static_cast<std::size_t>(FDataSize));
    if (State() == dsEdit) {
        FRecordList->ReplaceText(static_cast<std::size_t>(FCurrentIndex), text);
    } else if (State() == dsInsert) {
        ++FLastRecordNumber;
        if (FCurrentIndex < 0)
            FCurrentIndex = 0;
        FRecordList->Insert(static_cast<std::size_t>(FCurrentIndex), text, FLastRecordNumber);
    }
    FModified = false;
}

void TMemDBFTable::AddRecordText(const char* buffer, bool append)
{
    FModified = true;
    ++FLastRecordNumber;
    if (append)
        MoveAfterLast();
    // Before the first row (an empty view) the new row goes to the front.
    if (FCurrentIndex < 0)
        FCurrentIndex = 0;
    const std::string_view text(buffer, static_cast<std::size_t>(FDataSize));
    FRecordList->Insert(static_cast<std::size_t>(FCurrentIndex), text, FLastRecordNumber);
}

void TMemDBFTable::DeleteCurrentRecord()
{
    if (FCurrentIndex < 0 || FCurrentIndex >= RowCount())
        RaiseDatabaseError("No records");
    char* row = FRecordList->MutableData(static_cast<std::size_t>(FCurrentIndex));
    // A row flagged already (visible while ShowDeleted is on) is not counted twice.
    if (row[0] != '*')
        ++FStructure.DeletedCount;
    row[0] = '*';
    if (char* active = ActiveBuffer())
        active[0] = '*';
    FModified = true;
}

void TMemDBFTable::DropEdit()
{
    FModified = false;
}

// --- searching --------------------------------------------------------------------------------

bool TMemDBFTable::FindFilteredRecord(bool restart, bool forward)
{
    return FindVisibleRecord(restart, forward);
}

bool TMemDBFTable::LocateRecord(std::string_view keyFields, const TVariant& keyValues, TLocateOptions options)
{
    std::vector<TVariant> single;
    if (!keyValues.IsArray())
        single.push_back(keyValues);
    const std::vector<TVariant>& keys = keyValues.IsArray() ? keyValues.AsArray() : single;
    if (Strip(keyFields).empty())
        return false;

    // Every name is looked up before any row is read, so a misspelt one is reported even
    // when no row would have got as far as its key.
    struct TKey {
        const TField* Field;
        const TDBFFieldInfo* Info; // null: not one of the table's fields, never a value
    };
    std::vector<TKey> fields;
    std::size_t scratchSize = sizeof(double);
    TKeyFieldNames names(keyFields);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const TField& field = RequireField(names.Next());
        const TDBFFieldInfo* info = nullptr;
        if (field.FieldNo() > 0 && FStructure.Fields
            && static_cast<std::size_t>(field.FieldNo()) <= FStructure.Fields->size()) {
            info = &(*FStructure.Fields)[static_cast<std::size_t>(field.FieldNo() - 1)];
            scratchSize = std::max(scratchSize, static_cast<std::size_t>(info->Width) + 1);
        }
        fields.push_back({&field, info});
    }
    if (fields.empty() || !IsStoreOpen())
        return false;

    std::vector<char> scratch(scratchSize);
    // Rows shorter than the fields (a header that under-states the record length) are
    // read through a blank-padded copy, as a fetch reads them.
    std::string padded;
    const std::size_t dataSize = static_cast<std::size_t>(FDataSize);
    // Every row in store order, those flagged deleted or hidden by the filter included.
    const std::size_t count = FRecordList->Count();
    for (std::size_t row = 0; row < count; ++row) {
        const char* text = FRecordList->Data(row);
        if (FRecordList->Length(row) < dataSize) {
            padded.assign(dataSize, ' ');
            padded.replace(0, FRecordList->Length(row), FRecordList->Text(row));
            text = padded.data();
        }
        bool matched = true;
        for (std::size_t k = 0; k < fields.size() && matched; ++k) {
            const TKey& key = fields[k];
            // Decoded whatever the framework's window holds: the row comes from the store.
            const TFieldType type = key.Field->DataType();
            const bool hasValue = key.Info && DecodeText(*key.Info, type, scratch.data(), text);
            matched = KeyMatches(type, hasValue, scratch.data(), keys[k], options);
        }
        if (matched) {
            FCurrentIndex = static_cast<std::int32_t>(row);
            Resync();
            return true;
        }
    }
    return false;
}

} // namespace parivox

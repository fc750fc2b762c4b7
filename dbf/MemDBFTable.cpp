#include "dbf/MemDBFTable.h"

#include "dbf/Blanks.h"
#include "dbf/FieldEncoding.h"
#include "dbf/Filter.h"
#include "dbf/Locate.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/FileHandle.h"
#include "platform/FileRead.h"
#include "platform/Regional.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <utility>
#include <vector>

namespace parivox {

namespace {

// The table's texts.
const char* const SAbout
    = "TMemDBFTable: a DBF file read whole into memory and served as a dataset";
const char* const SUnknownVersion = "Unknown";
const char* const SFileNameWhileActive = "Cannot change Filename if table is active";
const char* const SErrorCaption = "Error";
const char* const SNoRecords = "No records";
const char* const SBookmarkNotFound = "Cannot find bookmark";
const char* const SReadOnly = "Cannot modify a read-only dataset";

// Version names by the file's version number; any other number reads "dBase ?".
const char* VersionNameOf(int version) noexcept
{
    switch (version) {
    case 3:
        return "dBase III+";
    case 4:
        return "dBase IV";
    case 5:
        return "dBase/Win";
    default:
        return "dBase ?";
    }
}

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

bool IsBlobLike(TFieldType type) noexcept
{
    return type == ftBlob || type == ftMemo || type == ftDBaseOle;
}

// A field's bytes in a record text.
std::string_view FieldBytes(const TDBFFieldInfo& info, const char* recordText) noexcept
{
    return std::string_view(recordText + info.Offset, info.Width);
}

} // namespace

TDBFMessageBox SetDBFMessageBox(TDBFMessageBox handler)
{
    return std::exchange(MessageBoxHandler(), std::move(handler));
}

// --- creation and properties ----------------------------------------------------------------

TMemDBFTable::TMemDBFTable()
    : FAccess(std::make_unique<TDBFAccess>()), FAbout(SAbout), FVersionName(SUnknownVersion)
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
        throw Exception(SFileNameWhileActive);
    FFileName = value;
}

void TMemDBFTable::ReportError(const std::string& message)
{
    if (OnDBFError)
        OnDBFError(*this, message);
    else if (MessageBoxHandler())
        MessageBoxHandler()(message, SErrorCaption);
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
    FFilterCache.Valid = false;
    FieldDefs().Clear();
    // The file is read in one piece (or was handed over in one); the record store keeps that
    // block as the home of its rows, so the file is held in memory once. Rows read a window
    // at a time are read as they are reached.
    const bool fromBytes = FOpenBytes.has_value();
    TFileBytes memo = std::move(FOpenMemo);
    DropRowWindow();
    try {
        TFileBytes bytes;
        if (fromBytes) {
            bytes = std::move(*FOpenBytes);
        } else if (FRowWindowBytes > 0) {
            OpenRowWindow();
        } else {
            // The header and descriptors are judged first, with the load's own checks, so a
            // file they refuse costs a few kilobytes, not a read (or an allocation) of its size.
            const auto checkHead = [this](std::string_view head, std::int64_t fileLength) {
                TByteStream stream(head.data(), head.size());
                FAccess->CheckTable(stream, fileLength);
            };
            const TFileHeadCheck headCheck{TDBFAccess::CheckedHeadSize, checkHead};
            bytes = FMapFile ? MapWholeFile(FFileName, FReadStop, headCheck)
                             : ReadWholeFile(FFileName, FReadStop, headCheck);
        }
        FOpenBytes.reset();
        if (!FWindow)
            FAccess->LoadTable(std::move(bytes));
    } catch (const std::bad_alloc&) {
        // The record store's index of a file of many short rows may not fit either.
        if (fromBytes)
            throw;
        RaiseNotEnoughMemory(FFileName);
    }
    FStructure = FAccess->Structure();
    FRecordList = FStructure.Records;

    // Counted by the load: the records' bytes are not walked again here.
    FStructure.DeletedCount = static_cast<std::int32_t>(FRecordList->FlaggedAtLoad());
    const auto count = static_cast<std::size_t>(RowCount());
    for (std::size_t i = 0; i < FRecordList->Count(); ++i)
        FRecordList->SetRecordNumber(i, static_cast<std::int32_t>(i + 1));

    if (FStructure.HasMemo) {
        if (fromBytes) {
            FMemoFileName.clear();
            FMemoStream = std::make_unique<TMemoFile>(std::move(memo));
        } else {
            FMemoFileName = ResolveFileNameCase(MemoFileNameFor(FFileName), FFolderEntries.get());
            FMemoStream = std::make_unique<TMemoFile>(FMemoFileName);
        }
        FMemoStream->ReadHeader(FMemoHeader);
    }

    FVersionName = VersionNameOf(FStructure.Version);

    FLastUpdate = DateToStr(EncodeDate(FStructure.FullYear(), FStructure.Month, FStructure.Day));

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

void TMemDBFTable::OpenRowWindow()
{
    TFileHandle file = TFileHandle::OpenForReading(FFileName);
    // The head as a whole read takes it, with the same checks; a file that shrank meanwhile
    // is judged by what it still holds.
    std::int64_t length = 0;
    const std::string head = ReadFileHead(file, TDBFAccess::CheckedHeadSize, length);
    TByteStream stream(head.data(), head.size());
    FAccess->CheckTable(stream, length);
    // As many rows as a whole load of the file's length at open would give.
    const TDBFStructure& s = FAccess->Structure();
    const std::int64_t records
        = std::max<std::int64_t>(file.Size() - s.HeaderSize, 0) / s.RecordSize;
    if (records > std::numeric_limits<std::int32_t>::max())
        throw Exception(DBFErrorText(dbfOutOfRange)); // no record number for the rows past it
    FWindow = std::make_unique<TRecordWindow>(std::move(file), FFileName, s.HeaderSize,
                                              static_cast<std::size_t>(records), s.RecordSize,
                                              FRowWindowBytes);
}

void TMemDBFTable::DropRowWindow() noexcept
{
    if (!FWindow)
        return;
    FAccess->Records().Clear();
    FWindow.reset();
}

void TMemDBFTable::RefuseWindowEdit() const
{
    if (FWindow)
        RaiseDatabaseError(SReadOnly);
}

void TMemDBFTable::BlankNuls()
{
    if (!FRecordList)
        return;
    FRecordList->BlankNuls();
    if (Active())
        Refresh(); // the rows already fetched were copied with their NUL bytes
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
    FFilterCache.Valid = false;
    FMemoStream.reset();
    DropRowWindow();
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
        RaiseDatabaseError(SBookmarkNotFound);
    if (FWindow) {
        // Rows read a window at a time are never moved: row i carries record number i + 1.
        if (number < 1 || number > RowCount())
            RaiseDatabaseError(SBookmarkNotFound);
        FCurrentIndex = number - 1;
        return;
    }
    const std::size_t index = FRecordList->IndexOfRecordNumber(number);
    if (index >= FRecordList->Count())
        RaiseDatabaseError(SBookmarkNotFound);
    FCurrentIndex = static_cast<std::int32_t>(index);
}

void TMemDBFTable::MoveToBuffer(const char* buffer)
{
    MoveToBookmark(buffer + Info(RecordNumberOffset));
}

void TMemDBFTable::FillBuffer(char* buffer, std::size_t index)
{
    index = StoreIndex(index);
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
                    RaiseDatabaseError(SNoRecords);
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
    // The text field's decoding straight into the string, without a value area between.
    const char* record = ActiveBuffer();
    const TDBFFieldInfo* info = FieldInfo(field, record);
    if (!info) {
        out.clear();
        return false;
    }
    const std::string_view kept = StripTrailing(FieldBytes(*info, record));
    out.resize(kept.size());
    DecodeText(kept, out.data(), FOEM);
    return true;
}

bool TMemDBFTable::DecodeFieldValue(const TField& field, void* value, const char* recordText) const
{
    const TDBFFieldInfo* found = FieldInfo(field, recordText);
    if (!found)
        return false;
    return DecodeFieldText(field.DataType(), FieldBytes(*found, recordText), value, FOEM);
}

bool TMemDBFTable::MatchesFilter(const char* recordText) const
{
    TFilterCache& cache = FFilterCache;
    if (!cache.Valid || cache.Text != Filter()) {
        cache.Text = Filter();
        cache.Term = ParseFilterTerm(cache.Text);
        // A name that is none of the table's fields filters nothing out.
        cache.Field
            = cache.Term ? FieldInfoOf(FieldDefs().IndexOf(cache.Term->FieldName) + 1) : nullptr;
        cache.Valid = true;
    }
    if (!cache.Field)
        return true;
    return FilterTermHolds(*cache.Term, cache.Field->FieldType,
                           FieldBytes(*cache.Field, recordText), FOEM, FilterOptions());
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
    const TDBFFieldInfo* found = FieldInfoOf(field.FieldNo());
    if (!buffer || !found)
        return;
    const TDBFFieldInfo& info = *found;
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
    RefuseWindowEdit();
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
    RefuseWindowEdit();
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
    RefuseWindowEdit();
    if (FCurrentIndex < 0 || FCurrentIndex >= RowCount())
        RaiseDatabaseError(SNoRecords);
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

bool TMemDBFTable::LocateRecord(std::string_view keyFields, const TVariant& keyValues,
                                TLocateOptions options)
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
        const TDBFFieldInfo* info = FieldInfoOf(field.FieldNo());
        if (info)
            scratchSize = std::max(scratchSize, static_cast<std::size_t>(info->Width) + 1);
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
    const auto count = static_cast<std::size_t>(RowCount());
    for (std::size_t row = 0; row < count; ++row) {
        const std::size_t at = StoreIndex(row);
        const char* text = FRecordList->Data(at);
        if (FRecordList->Length(at) < dataSize) {
            padded.assign(dataSize, ' ');
            padded.replace(0, FRecordList->Length(at), FRecordList->Text(at));
            text = padded.data();
        }
        bool matched = true;
        for (std::size_t k = 0; k < fields.size() && matched; ++k) {
            const TKey& key = fields[k];
            // Decoded whatever the framework's window holds: the row comes from the store.
            const TFieldType type = key.Field->DataType();
            const bool hasValue
                = key.Info
                  && DecodeFieldText(type, FieldBytes(*key.Info, text), scratch.data(), FOEM);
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

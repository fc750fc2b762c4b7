#pragma once
// TMemDBFTable: a dataset whose rows come from one DBF file held wholly in memory.
//
// Opening reads the whole file through the owned TDBFAccess into its record store, numbers
// the rows (row i gets record number i + 1, which is also its 4-byte bookmark), and
// describes the fields to the framework. Rows stay as the file's bytes; a field is decoded
// only when it is read. The table never writes its file: edits, new rows and deletion
// flags live in the record store until the table is opened again or destroyed; a new row
// gets the record number after the highest handed out (LastRecordNumber).
//
// Record buffer of the framework's window, BufferSize = DataSize + 6 bytes:
//   [0, DataSize)          the row's text: deletion flag, then every field at its Offset
//   [InfoOffset, +4)       the record number (signed 32-bit), the bookmark
//   InfoOffset + 4         spare
//   InfoOffset + 5         the bookmark flag (TBookmarkFlag)

#include "dataset/DataSet.h"
#include "dbf/DBFAccess.h"
#include "dbf/Filter.h"
#include "dbf/MemoFile.h"
#include "dbf/RecordWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>

namespace parivox {

class TMemDBFTable;

// Error report handler: the table and the message.
using TDBFError = std::function<void(TMemDBFTable& sender, const std::string& errorMsg)>;

// Where an error report goes when the table has no OnDBFError handler. This layer has no
// GUI, so the default writes "caption: message" to stderr and the application may install
// its own message box. Returns the previous handler.
using TDBFMessageBox = std::function<void(const std::string& text, const std::string& caption)>;
TDBFMessageBox SetDBFMessageBox(TDBFMessageBox handler);

class TMemDBFTable : public TDataSet {
public:
    TMemDBFTable();
    ~TMemDBFTable() override;

    // Published properties.
    const std::string& About() const noexcept { return FAbout; }
    void SetAbout(const std::string& value) noexcept; // accepted and ignored
    const std::string& FileName() const noexcept { return FFileName; }
    // Raises "Cannot change Filename if table is active" for another name while active.
    void SetFileName(const std::string& value);
    bool MakeBackup() const noexcept { return FMakeBackup; }
    void SetMakeBackup(bool value) noexcept { FMakeBackup = value; }
    bool ShowDeleted() const noexcept { return FShowDeleted; }
    void SetShowDeleted(bool value);
    bool PackOnSave() const noexcept { return FAccess->PackFlag; }
    void SetPackOnSave(bool value) noexcept { FAccess->PackFlag = value; }
    void SetFiltered(bool value) override;
    bool OEM() const noexcept { return FOEM; }
    // An opening from the file reads it in pieces and gives up with EReadStopped once `stop`
    // is requested, so that a reader nobody waits for any more ends soon.
    void SetReadStop(std::stop_token stop) noexcept { FReadStop = std::move(stop); }
    // An opening from the file maps it instead of reading it (see MapWholeFile): for a table
    // only read while it is open, of a file nobody writes meanwhile.
    void SetMapFile(bool value) noexcept { FMapFile = value; }
    // An opening from the file reads its header and field descriptors only, and the rows a
    // window of `bytes` at a time as the cursor reaches them (TRecordWindow), each window in
    // place of the one before: a walk holds a window, not the file. For reading forward, once
    // or more; each walk reads the file again. Such a table refuses edits ("Cannot modify a
    // read-only dataset"), always blanks NUL bytes, leaves Structure().DeletedCount at 0 (no
    // row is looked at when it opens), and raises "File \"%s\" changed while it was read"
    // from the move that reaches rows the file no longer holds. 0, the default, reads the
    // whole file when the table opens. OpenFromBytes is not affected.
    void SetRowWindow(std::size_t bytes) noexcept { FRowWindowBytes = bytes; }
    // The mapped file was cut short while the table was open: rows past its new end read as
    // zero bytes. A reader asks after each batch of rows and refuses them
    // (RaiseFileChanged).
    bool FileChanged() const noexcept { return FRecordList && FRecordList->SourceChanged(); }
    // An opening from the file's own bytes (mapped, read, or given) leaves their NUL bytes
    // as they are until BlankNuls, for a reader of the record bytes that handles them itself
    // (TExportRows): the pass over every byte of the file is spared. Anything reading the
    // rows through the table calls BlankNuls first.
    void SetBlankNulsAtLoad(bool value) noexcept { FAccess->BlankNulsAtLoad = value; }
    // Blanks them, and reads the rows the dataset holds again. For an open table in browse
    // mode, before any edit.
    void BlankNuls();
    void SetOEM(bool value) noexcept { FOEM = value; }
    // The entries of the file's folder as read once for many tables: a memo file whose name
    // differs in letter case from the one looked for is found there, not by a reading of
    // its own.
    void SetFolderEntries(std::shared_ptr<const TFolderEntries> entries) noexcept
    {
        FFolderEntries = std::move(entries);
    }
    TDBFError OnDBFError;

    // Opens the table, as OpenDataset does, on a DBF file's bytes already in memory instead of
    // the file named by FileName; `memo` holds the memo file's bytes for a table that has
    // one (too short or missing: "Stream read error"). From the bytes on, the opening is the
    // file's. The bytes serve this one opening: a later one reads FileName again.
    void OpenFromBytes(TFileBytes bytes, TFileBytes memo = {});

    // Read-only information about the last loaded file.
    const std::string& VersionName() const noexcept { return FVersionName; }
    const std::string& LastUpdate() const noexcept { return FLastUpdate; }
    const TDBFStructure& Structure() const noexcept { return FStructure; }
    const std::string& MemoFileName() const noexcept { return FMemoFileName; }
    const std::array<char, TMemoFile::HeaderSize>& MemoHeader() const noexcept
    {
        return FMemoHeader;
    }
    bool MemoFileOpen() const noexcept { return FMemoStream != nullptr; }
    // The row the fields read is flagged deleted (seen only with ShowDeleted on).
    bool RecordDeleted() const noexcept
    {
        const char* record = ActiveBuffer();
        return record && record[0] == '*';
    }
    int DataSize() const noexcept { return FDataSize; }
    int BufferSize() const noexcept { return FBufferSize; }
    // The highest record number handed out; a row added by editing gets the next one.
    int LastRecordNumber() const noexcept { return FLastRecordNumber; }
    // The table's own change flag: set by field writes, the start of an insert, an added
    // row and a deletion, cleared by post, cancel and the next open. (The framework's flag
    // of the same name, which decides whether a pending edit is posted, stays reachable
    // through TDataSet.)
    bool Modified() const noexcept { return FModified; }

    // The error report: OnDBFError when set, else the message box. The reader's
    // ErrorReporter leads here.
    void ReportError(const std::string& message);

    // The value of `field` in a record text (DataSize bytes) into `value`, laid out as the
    // framework's value area for the field's type; null `value` asks only whether the field
    // has a value. False when it has none.
    bool DecodeFieldValue(const TField& field, void* value, const char* recordText) const;
    // Whether a record text passes the filter expression (read afresh at every call).
    bool MatchesFilter(const char* recordText) const;

protected:
    bool FindFilteredRecord(bool restart, bool forward) override;
    int CountRecords() const override;
    int CurrentRecordNumber() override;
    void DropEdit() override;
    void StartInsert() override;
    void MoveToRecordNumber(int number) override;
    char* NewRecordBuffer() override;
    void DisposeRecordBuffer(char* buffer) noexcept override;
    void ReadBookmark(const char* buffer, void* bookmark) const override;
    TBookmarkFlag ReadBookmarkFlag(const char* buffer) const override;
    std::uint16_t RecordDataSize() const override;
    void AddRecordText(const char* buffer, bool append) override;
    void DeleteCurrentRecord() override;
    void MoveBeforeFirst() override;
    void MoveToBookmark(const void* bookmark) override;
    void BlankRecordBuffer(char* buffer) override;
    void MoveAfterLast() override;
    void PostRecordBuffer() override;
    void MoveToBuffer(const char* buffer) override;
    void WriteBookmarkFlag(char* buffer, TBookmarkFlag flag) override;
    void WriteBookmark(char* buffer, const void* bookmark) override;
    void StoreFieldValue(TField& field, const void* value) override;
    TFetchResult FetchRecord(char* buffer, TFetchMode mode, bool check) override;
    void CloseStore() noexcept override;
    void HandleOpenFailure() override;
    void DefineFields() override;
    void OpenStore() override;
    bool IsStoreOpen() const override;
    bool ReadFieldValue(const TField& field, void* value) override;
    bool LocateRecord(std::string_view keyFields, const TVariant& keyValues,
                      TLocateOptions options) override;
    bool ReadFieldText(const TField& field, std::string& out) override;

private:
    // Offset of a member behind the record text of a buffer.
    std::size_t Info(std::size_t member) const noexcept
    {
        return static_cast<std::size_t>(FInfoOffset) + member;
    }
    void FillBuffer(char* buffer, std::size_t index);
    bool IsVisible(const char* recordText) const;
    // The field record of a field number (counted from 1); null when it is none of the
    // table's fields (0 unbound, -1 calculated, or past the list) or nothing is open.
    const TDBFFieldInfo* FieldInfoOf(int fieldNo) const noexcept
    {
        if (fieldNo <= 0 || !FStructure.Fields)
            return nullptr;
        const auto fieldIndex = static_cast<std::size_t>(fieldNo - 1);
        if (fieldIndex >= FStructure.Fields->size())
            return nullptr;
        return &(*FStructure.Fields)[fieldIndex];
    }
    // The field record of `field` for reading it from `recordText`; null also when there is
    // no current row.
    const TDBFFieldInfo* FieldInfo(const TField& field, const char* recordText) const noexcept
    {
        if (!ActiveBuffer() || !recordText)
            return nullptr;
        return FieldInfoOf(field.FieldNo());
    }
    // CountRecords without the virtual call, for the fetch path.
    int RowCount() const noexcept
    {
        if (FWindow)
            return static_cast<int>(FWindow->Count());
        return FRecordList ? static_cast<int>(FRecordList->Count()) : 0;
    }
    // The store's index of row `index`, its window read first when the rows are read a window
    // at a time.
    std::size_t StoreIndex(std::size_t index)
    {
        return FWindow ? FWindow->Bring(index, *FRecordList) : index;
    }
    // The header and descriptors of FFileName checked as a whole load checks them, and its
    // rows left to FWindow.
    void OpenRowWindow();
    // Drops the window and the store's rows that point into it.
    void DropRowWindow() noexcept;
    void RefuseWindowEdit() const;

    std::unique_ptr<TDBFAccess> FAccess;
    TDBFStructure FStructure;            // copy taken at open; shares store and fields
    TRecordStore* FRecordList = nullptr; // set by the first successful load
    std::int32_t FDataSize = 0;          // 1 + the sum of the field widths
    std::int32_t FBufferSize = 0;        // DataSize + 6
    std::int32_t FInfoOffset = 0;        // DataSize
    std::int32_t FCurrentIndex = -1;     // -1 before the first row, Count after the last
    std::string FAbout;
    std::string FFileName;
    std::int32_t FLastRecordNumber = 0;
    std::string FLastUpdate;
    bool FMakeBackup = false;
    bool FShowDeleted = false;
    bool FModified = false; // set by edits, cleared by post and cancel
    std::string FVersionName;
    std::unique_ptr<TMemoFile> FMemoStream;
    // The bytes OpenFromBytes hands to the opening it starts; empty otherwise.
    std::optional<TFileBytes> FOpenBytes;
    TFileBytes FOpenMemo;
    std::array<char, TMemoFile::HeaderSize> FMemoHeader{};
    std::string FMemoFileName;
    std::stop_token FReadStop;
    bool FMapFile = false;
    std::size_t FRowWindowBytes = 0;
    std::unique_ptr<TRecordWindow> FWindow; // set while the rows are read a window at a time
    std::shared_ptr<const TFolderEntries> FFolderEntries;
    bool FOEM = true;
    // The filter as last read: a walk asks about every row, and the expression is read again
    // only when its text changed or the table was opened since (its fields may differ).
    struct TFilterCache {
        bool Valid = false;
        std::string Text;
        std::optional<TFilterTerm> Term; // views into Text
        const TDBFFieldInfo* Field = nullptr;
    };
    mutable TFilterCache FFilterCache;
};

} // namespace parivox

#pragma once
// The record-cursor framework: a public cursor over protected virtual slots that a driver
// (the DBF table) overrides.
//
// The framework keeps one record buffer in its window (this system has no grid), the
// active buffer, plus a scratch buffer that fetches land in, so a failed move keeps the
// row the window showed. Two end markers say whether the last move ran off the beginning
// or the end. The driver keeps its own cursor; after a failed fetch the framework no longer
// trusts it and puts it back on the active buffer's row (SyncCursor) before the next use.
//
//   state       what the active buffer holds
//   inactive    nothing; no buffers exist
//   browsing    the current visible row, or nothing when the window is empty
//   editing     the current row being changed; post hands it to PostRecordBuffer
//   inserting   a new row; post hands it to PostRecordBuffer, cancel drops it

#include "dataset/Field.h"
#include "dataset/FieldType.h"
#include "platform/Exception.h"
#include "platform/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

enum TDataSetState : int { dsInactive = 0, dsBrowse = 1, dsEdit = 2, dsInsert = 3 };

enum TFetchMode : int { FetchCurrent = 0, FetchNext = 1, FetchPrior = 2 };
enum TFetchResult : int { FetchOk = 0, FetchBeforeFirst = 1, FetchAfterLast = 2, FetchError = 3 };

// What a record buffer stands for: a stored row, or a new row placed before the first,
// after the last or in front of a stored row.
enum TBookmarkFlag : int { bfCurrent = 0, bfBOF = 1, bfEOF = 2, bfInserted = 3 };

enum class TDataAction { daFail, daAbort, daRetry };

struct TFilterOptions {
    bool CaseInsensitive = false;
    bool NoPartialCompare = false;
};

struct TLocateOptions {
    bool CaseInsensitive = false;
    bool PartialKey = false;
};

// Raised when an error handler chooses daAbort: a silent stop, no message to show.
class EAbort : public Exception {
public:
    EAbort() : Exception("Operation aborted") {}
};

class TDataSet;
using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
using TDataSetErrorEvent = std::function<void(TDataSet&, const EDatabaseError&, TDataAction&)>;

class TDataSet {
public:
    TDataSet();
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    // Opening runs OpenStore and stands on the first visible row; closing runs CloseStore.
    void OpenDataset();
    void CloseDataset();
    bool Active() const noexcept { return FState != dsInactive; }
    void SetActive(bool value);
    TDataSetState State() const noexcept { return FState; }

    // Field by name, ignoring letter case.
    TField* LookupField(std::string_view name) const noexcept;
    // Raises "Field '%s' not found" when absent.
    TField& RequireField(std::string_view name) const;
    int FieldCount() const noexcept { return static_cast<int>(FFields.size()); }
    TField& Fields(int index) const { return *FFields.at(static_cast<std::size_t>(index)); }
    // A field made by the user before open (a persistent field); the dataset owns it.
    TField& AddField(std::unique_ptr<TField> field);
    TFieldDefs& FieldDefs() noexcept { return FFieldDefs; }
    const TFieldDefs& FieldDefs() const noexcept { return FFieldDefs; }
    // On while the fields were made by the framework from the definitions at open.
    bool DefaultFields() const noexcept { return FDefaultFields; }

    void MoveFirst();
    void MoveNext();
    void MovePrior();
    void MoveLast();
    // End markers: the last move found no row in its direction (both on an empty view).
    bool AtEnd() const noexcept { return FAtEnd; }
    bool AtBeginning() const noexcept { return FAtBeginning; }
    bool IsEmpty() const noexcept { return !FHasRow; }
    // Re-reads the window around the cursor: the row there, else the next, else the prior.
    void Refresh();

    int RecordNumber() const;
    // Moves to the row at 1-based position `number` (the driver ignores numbers it has not).
    void SetRecordNumber(int number);
    int RecordTotal() const;

    // The active row's bookmark (BookmarkSize bytes), empty when the window is empty.
    std::string Bookmark() const;
    void GotoBookmark(const std::string& bookmark);
    int BookmarkSize() const noexcept { return FBookmarkSize; }

    // Editing. Each step first settles a pending edit or insert where the step needs the
    // browsing state (post when modified, else cancel).
    //   Edit    the current row; on an empty view it inserts instead
    //   Insert  a new row in front of the current one (at the front of an empty view)
    //   Append  a new row after the last one
    //   Post    hands the record to the driver and shows the stored row
    //   Cancel  drops the changes; a cancelled insert returns to the row it began from
    //   Delete  the current row; in the inserting state it cancels instead
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // A new row from `values` in field order (Null clears a field, Empty leaves it as the
    // new row has it), handed to the driver in one step (AddRecordText). A row that cannot
    // be written or added is cancelled, never left pending.
    void InsertRecord(const std::vector<TVariant>& values);
    void AppendRecord(const std::vector<TVariant>& values);
    // Writes `values` into the fields in order, as InsertRecord does; editing state only.
    void SetFields(const std::vector<TVariant>& values);
    // A field was written since the edit or insert began (OnNewRecord's writes do not count).
    bool Modified() const noexcept { return FModified; }

    // Searching. The finds move to the first, last, next or prior visible row (the filter
    // hides rows only while Filtered is on); false, and no move, when there is none.
    bool FindFirst();
    bool FindLast();
    bool FindNext();
    bool FindPrior();
    bool Locate(std::string_view keyFields, const TVariant& keyValues, TLocateOptions options);

    // The filter is kept here and applied by the driver while Filtered is on. Changing the
    // text or the options takes effect at the next fetch.
    const std::string& Filter() const noexcept { return FFilterText; }
    void SetFilter(std::string text) { FFilterText = std::move(text); }
    bool Filtered() const noexcept { return FFiltered; }
    virtual void SetFiltered(bool value);
    TFilterOptions FilterOptions() const noexcept { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions options) noexcept { FFilterOptions = options; }

    // Events.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord, OnCalcFields;
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;
    // Any field's value changed in the record being edited.
    std::function<void(TDataSet&, TField&)> OnFieldChange;

protected:
    // The driver's slots, in the framework's order.
    virtual bool FindFilteredRecord(bool restart, bool forward);
    virtual int CountRecords() const = 0;
    virtual int CurrentRecordNumber() = 0;
    virtual void DropEdit();
    virtual void StartInsert();
    virtual void MoveToRecordNumber(int number) = 0;
    virtual char* NewRecordBuffer() = 0;
    virtual void DisposeRecordBuffer(char* buffer) noexcept = 0;
    virtual void ReadBookmark(const char* buffer, void* bookmark) const = 0;
    virtual TBookmarkFlag ReadBookmarkFlag(const char* buffer) const = 0;
    virtual std::uint16_t RecordDataSize() const = 0;
    virtual void AddRecordText(const char* buffer, bool append);
    virtual void DeleteCurrentRecord();
    virtual void MoveBeforeFirst() = 0;
    virtual void MoveToBookmark(const void* bookmark) = 0;
    virtual void BlankRecordBuffer(char* buffer);
    virtual void MoveAfterLast() = 0;
    virtual void PostRecordBuffer();
    virtual void MoveToBuffer(const char* buffer) = 0;
    virtual void WriteBookmarkFlag(char* buffer, TBookmarkFlag flag) = 0;
    virtual void WriteBookmark(char* buffer, const void* bookmark) = 0;
    virtual void StoreFieldValue(TField& field, const void* value);
    virtual TFetchResult FetchRecord(char* buffer, TFetchMode mode, bool check) = 0;
    virtual void CloseStore() noexcept = 0;
    virtual void HandleOpenFailure();
    virtual void DefineFields() = 0;
    virtual void OpenStore() = 0;
    virtual bool IsStoreOpen() const = 0;
    virtual bool ReadFieldValue(const TField& field, void* value) = 0;
    virtual bool LocateRecord(std::string_view keyFields, const TVariant& keyValues,
                              TLocateOptions options);
    // A text field's value straight into a caller's string, for the allocation-free row walk.
    // The default goes through ReadFieldValue; a driver may write the text in place instead
    // (sparing the fill and the length scan). False, and `out` empty, when there is no value.
    virtual bool ReadFieldText(const TField& field, std::string& out);

    // Services for the driver.
    [[noreturn]] static void RaiseDatabaseError(const std::string& message);
    void SetBookmarkSize(int size) noexcept { FBookmarkSize = size; }
    // The record the fields read: the buffer whose calculated fields are being computed,
    // else the active buffer, or null while the window is empty.
    char* ActiveBuffer() const noexcept
    {
        if (FCalcBuffer)
            return FCalcBuffer;
        return FHasRow ? FActive : nullptr;
    }
    // Calculated-field hooks, run for every fetched buffer. While OnCalcFields runs, the
    // fields read `buffer`: a fetch fills a buffer that is not yet the active one.
    void ClearCalcFields(char* buffer) noexcept { static_cast<void>(buffer); }
    void GetCalcFields(char* buffer);
    // The field-change notice, sent by StoreFieldValue.
    void FieldChanged(TField& field);
    void SetModified(bool value) noexcept { FModified = value; }
    // Default fields from the definitions, binding fields to definitions, and destroying them.
    void CreateFields();
    void BindFields(bool binding);
    void DestroyFields() noexcept;
    // Settles a pending edit or insert: posts it when modified, else cancels it.
    void CheckBrowseMode();
    // Puts the driver's cursor on the active buffer's row when a fetch may have moved it.
    void SyncCursor();
    // The driver's cursor no longer stands on the active buffer's row.
    void CursorPosChanged() noexcept { FCursorSynced = false; }
    // Fetch into the window; true when a row came.
    bool FetchNextRecord();
    bool FetchPriorRecord();
    // Window around the cursor: current, else next, else prior, else empty.
    void Resync();
    // The find behind FindFilteredRecord: settles a pending edit, then fetches the next
    // (forward) or prior visible row after the window's row, or the first (last) visible
    // row when restarting. The window and the end markers change only when a row is found.
    bool FindVisibleRecord(bool restart, bool forward);
    // Closes without events or exceptions; for a driver's destructor, which must close
    // while its slots still exist.
    void CloseForDestroy() noexcept;
    void DoBeforeScroll()
    {
        if (BeforeScroll)
            BeforeScroll(*this);
    }
    void DoAfterScroll()
    {
        if (AfterScroll)
            AfterScroll(*this);
    }

private:
    friend class TField;

    void CheckActive() const;
    void CheckEditing() const;
    void ClearWindow() noexcept;
    bool FetchInto(TFetchMode mode, bool check);
    void FreeBuffers() noexcept;
    void BeginInsertAppend(bool append);
    void ReturnToInsertOrigin();
    void AddRecord(const std::vector<TVariant>& values, bool append);
    void RunWithErrorEvent(const std::function<void()>& op, const TDataSetErrorEvent& onError);
    static void Fire(const TDataSetNotifyEvent& event, TDataSet& dataSet)
    {
        if (event)
            event(dataSet);
    }

    TDataSetState FState = dsInactive;
    TFieldDefs FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    bool FDefaultFields = false;
    int FCalcFieldCount = 0;
    int FBookmarkSize = 0;

    char* FActive = nullptr;     // the window's one buffer
    char* FScratch = nullptr;    // where fetches land; swapped in when they succeed
    char* FCalcBuffer = nullptr; // the buffer OnCalcFields reads, while it runs
    bool FHasRow = false;
    bool FAtBeginning = true;
    bool FAtEnd = true;
    bool FCursorSynced = false;
    bool FModified = false;
    std::string FInsertOrigin; // bookmark of the row an insert began from; empty: none

    std::string FFilterText;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
};

inline bool TField::ReadValueText(std::string& out) const
{
    if (!FDataSet) {
        out.clear();
        return false;
    }
    return FDataSet->ReadFieldText(*this, out);
}

} // namespace parivox

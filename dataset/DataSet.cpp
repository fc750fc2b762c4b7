#include "dataset/DataSet.h"

#include "platform/AnsiText.h"

#include <cstring>
#include <utility>

namespace parivox {

namespace {

const char* const SDataSetClosed = "Cannot perform this operation on a closed dataset";
const char* const SNotEditing = "Dataset not in edit or insert mode";
const char* const SDataSetEmpty = "Cannot perform this operation on an empty dataset";
const char* const SRecordNotFound = "Record not found";
const char* const SFieldNotFound = "Field '%s' not found";
const char* const SDataSetReadOnly = "Cannot modify a read-only dataset";
const char* const SDuplicateFieldName = "Duplicate field name '%s'";
const char* const SUnknownFieldType = "Field '%s' is of an unknown type";
const char* const SFieldTypeMismatch = "Type mismatch for field '%s', expecting: %s actual: %s";

} // namespace

TDataSet::TDataSet() = default;

TDataSet::~TDataSet()
{
    // A driver closes in its own destructor (CloseForDestroy); all that can be left here
    // are buffers of a driver that failed to, and those need its slots, which are gone.
}

void TDataSet::RaiseDatabaseError(const std::string& message)
{
    throw EDatabaseError(message);
}

// --- open and close ---------------------------------------------------------------------

void TDataSet::OpenDataset()
{
    SetActive(true);
}

void TDataSet::CloseDataset()
{
    SetActive(false);
}

void TDataSet::SetActive(bool value)
{
    if (value == Active())
        return;
    if (value) {
        Fire(BeforeOpen, *this);
        try {
            FDefaultFields = FFields.empty();
            OpenStore();
            FActive = NewRecordBuffer();
            FScratch = NewRecordBuffer();
            FState = dsBrowse;
            FModified = false;
            ClearWindow();
            MoveBeforeFirst();
            FetchNextRecord();
            FAtBeginning = true;
            FAtEnd = !FHasRow;
        } catch (...) {
            FState = dsInactive;
            FreeBuffers();
            CloseStore();
            HandleOpenFailure();
            throw;
        }
        Fire(AfterOpen, *this);
    } else {
        Fire(BeforeClose, *this);
        FState = dsInactive;
        FreeBuffers();
        CloseStore();
        FModified = false;
        Fire(AfterClose, *this);
    }
}

void TDataSet::CloseForDestroy() noexcept
{
    if (!Active())
        return;
    FState = dsInactive;
    FreeBuffers();
    CloseStore();
}

void TDataSet::FreeBuffers() noexcept
{
    if (FActive)
        DisposeRecordBuffer(FActive);
    if (FScratch)
        DisposeRecordBuffer(FScratch);
    FActive = FScratch = nullptr;
    ClearWindow();
}

void TDataSet::ClearWindow() noexcept
{
    FHasRow = false;
    FAtBeginning = true;
    FAtEnd = true;
    FCursorSynced = false;
}

// --- fields -----------------------------------------------------------------------------

TField* TDataSet::LookupField(std::string_view name) const noexcept
{
    for (const auto& field : FFields)
        if (AnsiSameText(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TField& TDataSet::RequireField(std::string_view name) const
{
    if (TField* field = LookupField(name))
        return *field;
    throw EDatabaseError(FormatStr(SFieldNotFound, std::string(name).c_str()));
}

TField& TDataSet::AddField(std::unique_ptr<TField> field)
{
    if (LookupField(field->FieldName()))
        throw EDatabaseError(FormatStr(SDuplicateFieldName, field->FieldName().c_str()));
    field->FDataSet = this;
    if (field->Calculated())
        ++FCalcFieldCount;
    FFields.push_back(std::move(field));
    return *FFields.back();
}

void TDataSet::CreateFields()
{
    for (int i = 0; i < FFieldDefs.Count(); ++i) {
        const TFieldDef& def = FFieldDefs[i];
        auto field = CreateFieldForType(def.DataType(), def.Size());
        if (!field)
            throw EDatabaseError(FormatStr(SUnknownFieldType, def.Name().c_str()));
        field->FFieldName = def.Name();
        AddField(std::move(field));
    }
}

void TDataSet::BindFields(bool binding)
{
    for (const auto& field : FFields) {
        if (!binding || field->Calculated()) {
            field->FFieldNo = field->Calculated() ? -1 : 0;
            continue;
        }
        const TFieldDef* def = FFieldDefs.Find(field->FieldName());
        if (!def)
            throw EDatabaseError(FormatStr(SFieldNotFound, field->FieldName().c_str()));
        // Blob-like definitions may back any blob field; others must match exactly.
        const bool blobLike = field->DataType() == ftBlob || field->DataType() == ftMemo
                              || field->DataType() == ftDBaseOle;
        const bool defBlobLike = def->DataType() == ftBlob || def->DataType() == ftMemo
                                 || def->DataType() == ftDBaseOle;
        if (field->DataType() != def->DataType() && !(blobLike && defBlobLike))
            throw EDatabaseError(FormatStr(SFieldTypeMismatch, field->FieldName().c_str(),
                                           FieldTypeName(field->DataType()),
                                           FieldTypeName(def->DataType())));
        field->FFieldNo = def->FieldNo();
    }
}

void TDataSet::DestroyFields() noexcept
{
    FFields.clear();
    FCalcFieldCount = 0;
}

void TDataSet::GetCalcFields(char* buffer)
{
    if (FCalcFieldCount == 0 || !OnCalcFields)
        return;
    struct TRestore {
        char*& Slot;
        char* Saved;
        ~TRestore() { Slot = Saved; }
    } restore{FCalcBuffer, std::exchange(FCalcBuffer, buffer)};
    OnCalcFields(*this);
}

void TDataSet::FieldChanged(TField& field)
{
    if (!field.Calculated())
        FModified = true;
    if (field.OnChange)
        field.OnChange(field);
    if (OnFieldChange)
        OnFieldChange(*this, field);
}

// --- the window and the cursor ------------------------------------------------------------

void TDataSet::CheckActive() const
{
    if (!Active())
        RaiseDatabaseError(SDataSetClosed);
}

void TDataSet::CheckEditing() const
{
    if (FState != dsEdit && FState != dsInsert)
        RaiseDatabaseError(SNotEditing);
}

void TDataSet::SyncCursor()
{
    if (FCursorSynced || !FHasRow)
        return;
    switch (ReadBookmarkFlag(FActive)) {
    case bfBOF:
        MoveBeforeFirst();
        break;
    case bfEOF:
        MoveAfterLast();
        break;
    case bfCurrent:
    case bfInserted:
        MoveToBuffer(FActive);
        break;
    }
    FCursorSynced = true;
}

bool TDataSet::FetchInto(TFetchMode mode, bool check)
{
    // Until a row lands, the driver's cursor may be off the window's row: skipping hidden
    // rows moves it, and so does a fetch that fails in OnCalcFields.
    FCursorSynced = false;
    if (FetchRecord(FScratch, mode, check) == FetchOk) {
        std::swap(FActive, FScratch);
        FHasRow = true;
        FCursorSynced = true;
        return true;
    }
    return false;
}

bool TDataSet::FetchNextRecord()
{
    SyncCursor();
    return FetchInto(FetchNext, true);
}

bool TDataSet::FetchPriorRecord()
{
    SyncCursor();
    return FetchInto(FetchPrior, true);
}

void TDataSet::Resync()
{
    FHasRow = false;
    if (FetchInto(FetchCurrent, false) || FetchInto(FetchNext, false)
        || FetchInto(FetchPrior, false)) {
        FAtBeginning = false;
        FAtEnd = false;
    } else {
        ClearWindow();
    }
}

void TDataSet::MoveFirst()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearWindow();
    MoveBeforeFirst();
    FetchNextRecord();
    FAtBeginning = true;
    FAtEnd = !FHasRow;
    DoAfterScroll();
}

void TDataSet::MoveLast()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearWindow();
    MoveAfterLast();
    FetchPriorRecord();
    FAtEnd = true;
    FAtBeginning = !FHasRow;
    DoAfterScroll();
}

void TDataSet::MoveNext()
{
    CheckBrowseMode();
    DoBeforeScroll();
    if (!FAtEnd) {
        FAtBeginning = false;
        if (!FetchNextRecord())
            FAtEnd = true;
        DoAfterScroll();
    }
}

void TDataSet::MovePrior()
{
    CheckBrowseMode();
    DoBeforeScroll();
    if (!FAtBeginning) {
        FAtEnd = false;
        if (!FetchPriorRecord())
            FAtBeginning = true;
        DoAfterScroll();
    }
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    SyncCursor();
    Resync();
}

int TDataSet::RecordNumber() const
{
    // Asking the driver may first put its cursor back on the active row; that changes
    // nothing a user of the dataset can see.
    return const_cast<TDataSet*>(this)->CurrentRecordNumber();
}

void TDataSet::SetRecordNumber(int number)
{
    CheckBrowseMode();
    MoveToRecordNumber(number);
}

int TDataSet::RecordTotal() const
{
    return CountRecords();
}

// --- bookmarks --------------------------------------------------------------------------

std::string TDataSet::Bookmark() const
{
    if (!FHasRow || FBookmarkSize <= 0)
        return {};
    std::string bookmark(static_cast<std::size_t>(FBookmarkSize), '\0');
    ReadBookmark(FActive, bookmark.data());
    return bookmark;
}

void TDataSet::GotoBookmark(const std::string& bookmark)
{
    if (bookmark.empty())
        return;
    CheckBrowseMode();
    DoBeforeScroll();
    MoveToBookmark(bookmark.data());
    // A row the view hides cannot be shown; the window keeps the row it had (fetches land
    // in the scratch buffer), and the cursor goes back to it before the next move.
    if (!FetchInto(FetchCurrent, true))
        RaiseDatabaseError(SRecordNotFound);
    FAtBeginning = false;
    FAtEnd = false;
    DoAfterScroll();
}

// --- editing ----------------------------------------------------------------------------

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) {
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::RunWithErrorEvent(const std::function<void()>& op, const TDataSetErrorEvent& onError)
{
    for (;;) {
        try {
            op();
            return;
        } catch (const EDatabaseError& error) {
            TDataAction action = TDataAction::daFail;
            if (onError)
                onError(*this, error, action);
            if (action == TDataAction::daFail)
                throw;
            if (action == TDataAction::daAbort)
                throw EAbort();
        }
    }
}

void TDataSet::Edit()
{
    if (FState == dsEdit || FState == dsInsert)
        return;
    if (!FHasRow) {
        Insert();
        return;
    }
    CheckBrowseMode();
    Fire(BeforeEdit, *this);
    // The driver's cursor must stand on the row being edited: post replaces that row.
    RunWithErrorEvent([this] { SyncCursor(); }, OnEditError);
    FState = dsEdit;
    FModified = false;
    GetCalcFields(FActive);
    Fire(AfterEdit, *this);
}

void TDataSet::BeginInsertAppend(bool append)
{
    CheckBrowseMode();
    Fire(BeforeInsert, *this);
    DoBeforeScroll();
    SyncCursor();
    StartInsert();
    // The row the insert began from: the new row goes in front of it, and a cancel
    // returns to it. The buffer keeps it as its bookmark; post places the cursor by the
    // flag (in front of that row, at the front of an empty view, or after the last row).
    FInsertOrigin = Bookmark();
    BlankRecordBuffer(FActive);
    ClearCalcFields(FActive);
    if (!FInsertOrigin.empty())
        WriteBookmark(FActive, FInsertOrigin.data());
    WriteBookmarkFlag(FActive, append ? bfEOF : FInsertOrigin.empty() ? bfBOF : bfInserted);
    FHasRow = true;
    FCursorSynced = false;
    FAtBeginning = FAtEnd = false;
    FState = dsInsert;
    try {
        if (OnNewRecord)
            OnNewRecord(*this);
    } catch (...) {
        DropEdit();
        FState = dsBrowse;
        ReturnToInsertOrigin();
        throw;
    }
    // Values OnNewRecord gives are defaults, not the user's change: a new row nobody
    // wrote into is dropped, not posted, when the user moves on.
    FModified = false;
    Fire(AfterInsert, *this);
    DoAfterScroll();
}

void TDataSet::ReturnToInsertOrigin()
{
    FModified = false;
    if (FInsertOrigin.empty())
        MoveBeforeFirst();
    else
        MoveToBookmark(FInsertOrigin.data());
    Resync();
}

void TDataSet::Insert()
{
    BeginInsertAppend(false);
}

void TDataSet::Append()
{
    BeginInsertAppend(true);
}

void TDataSet::SetFields(const std::vector<TVariant>& values)
{
    CheckEditing();
    if (values.size() > FFields.size())
        RaiseDatabaseError(FormatStr("List index out of bounds (%d)", FieldCount()));
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!values[i].IsEmpty())
            FFields[i]->SetValue(values[i]);
}

void TDataSet::AddRecord(const std::vector<TVariant>& values, bool append)
{
    BeginInsertAppend(append);
    try {
        SetFields(values);
        Fire(BeforePost, *this);
        RunWithErrorEvent(
            [this, append] {
                SyncCursor();
                AddRecordText(FActive, append);
            },
            OnPostError);
    } catch (...) {
        // One step for the caller: a row that could not be added is not left pending,
        // where the next move would post what part of it was written.
        Cancel();
        throw;
    }
    FState = dsBrowse;
    FModified = false;
    // The driver's cursor stands on the new row; show it.
    FHasRow = false;
    Resync();
    Fire(AfterPost, *this);
}

void TDataSet::InsertRecord(const std::vector<TVariant>& values)
{
    AddRecord(values, false);
}

void TDataSet::AppendRecord(const std::vector<TVariant>& values)
{
    AddRecord(values, true);
}

void TDataSet::Post()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    Fire(BeforePost, *this);
    RunWithErrorEvent(
        [this] {
            SyncCursor();
            PostRecordBuffer();
        },
        OnPostError);
    FState = dsBrowse;
    FModified = false;
    // The driver's cursor stands on the posted row; show it.
    FHasRow = false;
    Resync();
    Fire(AfterPost, *this);
}

void TDataSet::Cancel()
{
    CheckActive();
    if (FState != dsEdit && FState != dsInsert)
        return;
    Fire(BeforeCancel, *this);
    const bool wasInsert = FState == dsInsert;
    if (wasInsert)
        DoBeforeScroll();
    DropEdit();
    FState = dsBrowse;
    FModified = false;
    if (wasInsert) {
        // The new row never reached the store.
        ReturnToInsertOrigin();
    } else {
        // The stored row, read again.
        SyncCursor();
        Resync();
    }
    Fire(AfterCancel, *this);
    if (wasInsert)
        DoAfterScroll();
}

void TDataSet::Delete()
{
    CheckActive();
    if (FState == dsInsert) {
        Cancel();
        return;
    }
    if (!FHasRow)
        RaiseDatabaseError(SDataSetEmpty);
    Fire(BeforeDelete, *this);
    DoBeforeScroll();
    RunWithErrorEvent(
        [this] {
            SyncCursor();
            DeleteCurrentRecord();
        },
        OnDeleteError);
    // An edit in progress goes with its row.
    FState = dsBrowse;
    FModified = false;
    Resync();
    Fire(AfterDelete, *this);
    DoAfterScroll();
}

// --- searching --------------------------------------------------------------------------

bool TDataSet::FindFirst()
{
    return FindFilteredRecord(true, true);
}

bool TDataSet::FindLast()
{
    return FindFilteredRecord(true, false);
}

bool TDataSet::FindNext()
{
    return FindFilteredRecord(false, true);
}

bool TDataSet::FindPrior()
{
    return FindFilteredRecord(false, false);
}

bool TDataSet::FindVisibleRecord(bool restart, bool forward)
{
    CheckBrowseMode();
    DoBeforeScroll();
    SyncCursor();
    CursorPosChanged();
    // Restarting puts the cursor before the first (after the last) row, so that the fetch
    // itself finds the first (last) visible row.
    if (restart) {
        if (forward)
            MoveBeforeFirst();
        else
            MoveAfterLast();
    }
    if (!FetchInto(forward ? FetchNext : FetchPrior, true))
        return false;
    FAtBeginning = false;
    FAtEnd = false;
    DoAfterScroll();
    return true;
}

bool TDataSet::Locate(std::string_view keyFields, const TVariant& keyValues, TLocateOptions options)
{
    // The search moves the driver's cursor: a pending edit is settled first, or a later
    // post would store it over the row found.
    CheckBrowseMode();
    return LocateRecord(keyFields, keyValues, options);
}

// --- filter -----------------------------------------------------------------------------

void TDataSet::SetFiltered(bool value)
{
    if (Active()) {
        CheckBrowseMode();
        SyncCursor();
    }
    FFiltered = value;
}

// --- default slots: a driver that cannot edit or search ---------------------------------

bool TDataSet::FindFilteredRecord(bool restart, bool forward)
{
    static_cast<void>(restart);
    static_cast<void>(forward);
    return false;
}

void TDataSet::DropEdit() {}

void TDataSet::StartInsert()
{
    RaiseDatabaseError(SDataSetReadOnly);
}

void TDataSet::AddRecordText(const char* buffer, bool append)
{
    static_cast<void>(buffer);
    static_cast<void>(append);
    RaiseDatabaseError(SDataSetReadOnly);
}

void TDataSet::DeleteCurrentRecord()
{
    RaiseDatabaseError(SDataSetReadOnly);
}

void TDataSet::BlankRecordBuffer(char* buffer)
{
    static_cast<void>(buffer);
}

void TDataSet::PostRecordBuffer()
{
    RaiseDatabaseError(SDataSetReadOnly);
}

void TDataSet::StoreFieldValue(TField& field, const void* value)
{
    static_cast<void>(field);
    static_cast<void>(value);
    RaiseDatabaseError(SDataSetReadOnly);
}

void TDataSet::HandleOpenFailure() {}

bool TDataSet::ReadFieldText(const TField& field, std::string& out)
{
    // Within the capacity the caller keeps, resizing does not allocate.
    out.resize(static_cast<std::size_t>(field.DataSize()));
    if (!ReadFieldValue(field, out.data())) {
        out.clear();
        return false;
    }
    out.resize(std::strlen(out.c_str()));
    return true;
}

bool TDataSet::LocateRecord(std::string_view keyFields, const TVariant& keyValues,
                            TLocateOptions options)
{
    static_cast<void>(keyFields);
    static_cast<void>(keyValues);
    static_cast<void>(options);
    return false;
}

} // namespace parivox

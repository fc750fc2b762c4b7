/*
 * Implements the storage side of TDataSet over a vector of rows, so framework behaviour can be
 * tested without files. The constructor fixes the buffer layout, and opening defines and binds the
 * fields and puts the cursor before the first row. FetchRecord moves FIndex and encodes a row into
 * a buffer; field reads and writes then touch only the active buffer, until PostRecordBuffer
 * decodes it back into FRows. Each row carries an id that serves as its bookmark, so a row can be
 * found again after others were inserted or deleted. Rows outlive closing, and public counters let
 * tests observe calls.
 */
#pragma once
// A small in-memory driver for testing the framework on its own. Rows hold typed values;
// a record buffer holds, per column, a has-value byte and the framework's value area,
// then the row id (the bookmark) and the bookmark flag. Rows can be hidden, which the
// driver treats as the DBF table treats deleted rows.

#include "dataset/DataSet.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace parivox::test {

struct TColumn {
    std::string Name;
    TFieldType Type;
    // Sets the width of ftString columns only; other types have a fixed area, though the size is
    // still passed on to the field definitions.
    int Size = 0;
};

// One cell: a text, or a number standing for an integer, float, truth or day count by the
// column's type; a default cell has no value.
struct TCell {
    TCell() = default;
    // Needed beside the std::string overload: without it a literal would convert to bool, a
    // standard conversion that beats a user-defined one, and become a truth.
    TCell(const char* text) : Has(true), Text(text) {}
    TCell(std::string text) : Has(true), Text(std::move(text)) {}
    TCell(int number) : Has(true), Number(number) {}
    TCell(double number) : Has(true), Number(number) {}
    TCell(bool truth) : Has(true), Number(truth ? 1 : 0) {}

    std::string AsString() const { return Text; }
    // Drops the fraction toward zero, so 2.9 gives 2.
    int AsInteger() const { return static_cast<int>(Number); }

    bool Has = false;
    std::string Text;
    double Number = 0;
};

class TMemoryDataSet : public TDataSet {
public:
    // Lays the columns out back to back, a has-value byte before each area. A 40-character text
    // and an integer get offsets 0 and 42 and a data size of 47. The offsets are computed once, so
    // the columns must not change afterwards.
    explicit TMemoryDataSet(std::vector<TColumn> columns) : FColumns(std::move(columns))
    {
        int offset = 0;
        for (const TColumn& column : FColumns) {
            FOffsets.push_back(offset);
            offset += 1 + AreaSize(column);
        }
        FDataSize = offset;
    }
    // Closing happens here because, once the base destructor runs, virtual calls no longer reach
    // this class's overrides.
    ~TMemoryDataSet() override { CloseForDestroy(); }

    // A row may have fewer cells than there are columns; Encode treats the absent ones as having
    // no value.
    void AddRow(std::vector<TCell> cells, bool hidden = false)
    {
        FRows.push_back({FNextId++, hidden, std::move(cells)});
    }
    // Takes effect at the next fetch; buffers already filled keep their content. An index out of
    // range, negative included, throws from at().
    void SetHidden(int index, bool hidden)
    {
        FRows.at(static_cast<std::size_t>(index)).Hidden = hidden;
    }
    // The value of a cell as stored (after posts), for checks.
    const TCell& Cell(int row, int column) const
    {
        // A short row throws for its absent cells until it is posted, since Decode makes one cell
        // per column.
        return FRows.at(static_cast<std::size_t>(row)).Cells.at(static_cast<std::size_t>(column));
    }
    int RowCount() const { return static_cast<int>(FRows.size()); }

    // When set, OpenStore throws after defining the fields but before the store counts as open.
    bool FailOpen = false;
    int CloseStoreCalls = 0;
    int HandleOpenFailureCalls = 0;
    int FetchCalls = 0;

    using TDataSet::Refresh;

protected:
    // Counts hidden rows too, but gives 0 while closed, unlike RowCount.
    int CountRecords() const override { return FOpen ? static_cast<int>(FRows.size()) : 0; }
    int CurrentRecordNumber() override
    {
        SyncCursor();
        // Before the first row the number is 1 if there are rows and 0 if there are none;
        // otherwise it is the index plus one.
        if (FIndex == -1 && CountRecords() > 0)
            return 1;
        return FIndex + 1;
    }
    void MoveToRecordNumber(int number) override
    {
        // A number out of range leaves the cursor where it is, without an error.
        if (number >= 1 && number <= CountRecords()) {
            FIndex = number - 1;
            Resync();
        }
    }
    // The 5 extra bytes are the 4-byte row id and the bookmark flag. The parentheses zero the
    // buffer, so its columns start without values.
    char* NewRecordBuffer() override { return new char[static_cast<std::size_t>(FDataSize + 5)](); }
    void DisposeRecordBuffer(char* buffer) noexcept override { delete[] buffer; }
    void ReadBookmark(const char* buffer, void* bookmark) const override
    {
        std::memcpy(bookmark, buffer + FDataSize, 4);
    }
    TBookmarkFlag ReadBookmarkFlag(const char* buffer) const override
    {
        return static_cast<TBookmarkFlag>(buffer[FDataSize + 4]);
    }
    std::uint16_t RecordDataSize() const override { return static_cast<std::uint16_t>(FDataSize); }
    void MoveBeforeFirst() override { FIndex = -1; }
    // One past the last row, so that a step back lands on the last one, just as a step forward
    // from -1 lands on row 0.
    void MoveAfterLast() override { FIndex = CountRecords(); }
    // Searches by id, hidden rows included, and leaves FIndex alone when it raises.
    void MoveToBookmark(const void* bookmark) override
    {
        std::int32_t id = 0;
        std::memcpy(&id, bookmark, 4);
        for (std::size_t i = 0; i < FRows.size(); ++i)
            if (FRows[i].Id == id) {
                FIndex = static_cast<int>(i);
                return;
            }
        RaiseDatabaseError("Cannot find bookmark");
    }
    void MoveToBuffer(const char* buffer) override { MoveToBookmark(buffer + FDataSize); }
    void WriteBookmarkFlag(char* buffer, TBookmarkFlag flag) override
    {
        buffer[FDataSize + 4] = static_cast<char>(flag);
    }
    void WriteBookmark(char* buffer, const void* bookmark) override
    {
        std::memcpy(buffer + FDataSize, bookmark, 4);
    }
    // Steps until a visible row is found: from row 0 with row 1 hidden, FetchNext encodes row 1,
    // skips it and returns row 2. The buffer may therefore hold a hidden row when the result is
    // not FetchOk. An empty store gives FetchAfterLast in every mode, even with check set.
    TFetchResult FetchRecord(char* buffer, TFetchMode mode, bool check) override
    {
        ++FetchCalls;
        const int count = CountRecords();
        if (count == 0)
            return FetchAfterLast;
        for (;;) {
            if (mode == FetchCurrent) {
                if (FIndex < 0 || FIndex >= count) {
                    if (check)
                        RaiseDatabaseError("No records");
                    return FetchError;
                }
            } else if (mode == FetchNext) {
                if (FIndex >= count - 1)
                    return FetchAfterLast;
                ++FIndex;
            } else {
                if (FIndex <= 0)
                    return FetchBeforeFirst;
                --FIndex;
            }
            const TRow& row = FRows[static_cast<std::size_t>(FIndex)];
            // The row goes in first, so the calculated-field calls receive a buffer that already
            // holds it.
            Encode(row, buffer);
            ClearCalcFields(buffer);
            GetCalcFields(buffer);
            if (!row.Hidden)
                return FetchOk;
            // FetchCurrent does not move the cursor, so without this exit a hidden row would loop
            // forever.
            if (mode == FetchCurrent)
                return FetchError;
        }
    }
    // Keeps the rows and their ids, so reopening shows what was posted.
    void CloseStore() noexcept override
    {
        ++CloseStoreCalls;
        FOpen = false;
        FIndex = -1;
        if (DefaultFields())
            DestroyFields();
    }
    void HandleOpenFailure() override { ++HandleOpenFailureCalls; }
    // Clearing first keeps repeated calls from adding definitions twice. Field numbers start at 1,
    // which is why the field accessors subtract one.
    void DefineFields() override
    {
        FieldDefs().Clear();
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            FieldDefs().Add(FColumns[i].Name, FColumns[i].Type, FColumns[i].Size, false,
                            static_cast<int>(i) + 1);
    }
    void OpenStore() override
    {
        DefineFields();
        if (FailOpen)
            throw Exception("cannot open");
        FOpen = true;
        FIndex = -1;
        // Must match the 4 bytes of the row id that the bookmark methods copy.
        SetBookmarkSize(4);
        if (DefaultFields())
            CreateFields();
        BindFields(true);
    }
    bool IsStoreOpen() const override { return FOpen; }
    bool ReadFieldValue(const TField& field, void* value) override
    {
        const char* buffer = ActiveBuffer();
        // A field number of zero or less has no column in the buffer.
        if (!buffer || field.FieldNo() <= 0)
            return false;
        const std::size_t column = static_cast<std::size_t>(field.FieldNo() - 1);
        const char* slot = buffer + FOffsets[column];
        if (!slot[0])
            return false;
        // A null target only asks whether there is a value. Otherwise the whole area is copied, so
        // a text column of size 40 needs room for 41 bytes.
        if (value)
            std::memcpy(value, slot + 1, static_cast<std::size_t>(AreaSize(FColumns[column])));
        return true;
    }

    // Editing, enough to drive the framework's states.
    void StartInsert() override {}
    void BlankRecordBuffer(char* buffer) override
    {
        // Clears the column data only; the row id and bookmark flag behind it stay.
        std::memset(buffer, 0, static_cast<std::size_t>(FDataSize));
    }
    void StoreFieldValue(TField& field, const void* value) override
    {
        if (field.FieldNo() <= 0)
            return;
        const std::size_t column = static_cast<std::size_t>(field.FieldNo() - 1);
        char* slot = ActiveBuffer() + FOffsets[column];
        // A null value just clears the flag; the old bytes remain but are no longer read.
        slot[0] = value ? 1 : 0;
        if (value)
            std::memcpy(slot + 1, value, static_cast<std::size_t>(AreaSize(FColumns[column])));
        // Called after the write, so the buffer already holds the new value.
        FieldChanged(field);
    }
    // An edit replaces the row but keeps its id, so bookmarks to it still work. An insert takes a
    // new id and goes in front of the row at FIndex, or to index 0 when the cursor is before the
    // first row. Either way the stored row is visible.
    void PostRecordBuffer() override
    {
        TRow row = Decode(ActiveBuffer());
        if (State() == dsEdit) {
            row.Id = FRows.at(static_cast<std::size_t>(FIndex)).Id;
            FRows[static_cast<std::size_t>(FIndex)] = std::move(row);
        } else {
            row.Id = FNextId++;
            if (FIndex < 0)
                FIndex = 0;
            FRows.insert(FRows.begin() + FIndex, std::move(row));
        }
    }
    // FIndex stays, so it now denotes the following row, or the end if the last row went.
    void DeleteCurrentRecord() override { FRows.erase(FRows.begin() + FIndex); }
    void AddRecordText(const char* buffer, bool append) override
    {
        TRow row = Decode(buffer);
        row.Id = FNextId++;
        // Appending moves the cursor to the end first, so the shared insert below adds the row
        // last.
        if (append)
            FIndex = CountRecords();
        if (FIndex < 0)
            FIndex = 0;
        FRows.insert(FRows.begin() + FIndex, std::move(row));
    }
    bool FindFilteredRecord(bool restart, bool forward) override
    {
        return FindVisibleRecord(restart, forward);
    }

private:
    struct TRow {
        std::int32_t Id;
        bool Hidden;
        std::vector<TCell> Cells;
    };

    // Constructor, Encode and both field accessors depend on these sizes agreeing. Text gets one
    // byte more for its terminator; integers, dates and memos share the 4-byte default.
    static int AreaSize(const TColumn& column)
    {
        switch (column.Type) {
        case ftString:
            return column.Size + 1;
        case ftFloat:
            return 8;
        case ftBoolean:
            return 2;
        default:
            return 4;
        }
    }

    void Encode(const TRow& row, char* buffer) const
    {
        std::memset(buffer, 0, static_cast<std::size_t>(FDataSize));
        for (std::size_t i = 0; i < FColumns.size(); ++i) {
            if (i >= row.Cells.size() || !row.Cells[i].Has)
                continue;
            char* slot = buffer + FOffsets[i];
            slot[0] = 1;
            const TCell& v = row.Cells[i];
            switch (FColumns[i].Type) {
            case ftString: {
                // Cutting to Size makes text and terminator fit the area: 12 characters in a
                // column of size 10 fill exactly 11 bytes.
                const std::string text
                    = v.Text.substr(0, static_cast<std::size_t>(FColumns[i].Size));
                std::memcpy(slot + 1, text.c_str(), text.size() + 1);
                break;
            }
            case ftFloat: {
                const double d = v.Number;
                std::memcpy(slot + 1, &d, 8);
                break;
            }
            case ftBoolean: {
                // True is stored as -1; Decode accepts any nonzero value as true.
                const std::int16_t b = v.Number != 0 ? -1 : 0;
                std::memcpy(slot + 1, &b, 2);
                break;
            }
            default: {
                const std::int32_t n = v.AsInteger();
                std::memcpy(slot + 1, &n, 4);
                break;
            }
            }
        }
        std::memcpy(buffer + FDataSize, &row.Id, 4);
        buffer[FDataSize + 4] = static_cast<char>(bfCurrent);
    }

    // Reverses Encode for the columns only. The id 0 is a placeholder that callers overwrite, and
    // the row comes back visible.
    TRow Decode(const char* buffer) const
    {
        TRow row{0, false, {}};
        for (std::size_t i = 0; i < FColumns.size(); ++i) {
            const char* slot = buffer + FOffsets[i];
            if (!slot[0]) {
                row.Cells.emplace_back();
                continue;
            }
            switch (FColumns[i].Type) {
            case ftString:
                row.Cells.emplace_back(std::string(slot + 1));
                break;
            case ftFloat: {
                double d = 0;
                std::memcpy(&d, slot + 1, 8);
                row.Cells.emplace_back(d);
                break;
            }
            case ftBoolean: {
                std::int16_t b = 0;
                std::memcpy(&b, slot + 1, 2);
                row.Cells.emplace_back(b != 0);
                break;
            }
            default: {
                std::int32_t n = 0;
                std::memcpy(&n, slot + 1, 4);
                row.Cells.emplace_back(static_cast<int>(n));
                break;
            }
            }
        }
        return row;
    }

    std::vector<TColumn> FColumns;
    std::vector<int> FOffsets;
    int FDataSize = 0;
    std::vector<TRow> FRows;
    // Ids only grow and are not reused after a delete. Starting at 1 means the id 0 of a fresh
    // buffer matches no row.
    std::int32_t FNextId = 1;
    bool FOpen = false;
    // Zero-based; -1 is before the first row and the row count is after the last.
    int FIndex = -1;
};

} // namespace parivox::test

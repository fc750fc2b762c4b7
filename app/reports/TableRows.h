#pragma once
// What `parivox rows` shows of any DBF file: the rows the table gives, each field as the
// table's text, selected with the table's own filter; and the forms it is written in, each
// written as the rows are walked, none holding the rows. The table reads its file a window at
// a time as the walk reaches the rows, and each walk reads it again.

#include "app/reports/ByteSink.h"
#include "platform/Exception.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace parivox {

class TMemDBFTable;

struct TTableRow {
    int Record = 0; // the row's record number
    bool Deleted = false;
    std::vector<std::string> Values; // ANSI, by field; empty for a null field
    std::vector<char> HasValue;      // by field: false for a null field
};

// A table opened for its rows. Opening raises EFilterError for a filter without an operator,
// or one naming no field of the table, and ETableRowsError for what the table raises; so does
// a walk for what the table raises meanwhile.
class TTableRowsWalk {
public:
    // `filter` is the table's filter expression (empty: every row); `deleted` shows rows
    // flagged deleted too.
    TTableRowsWalk(const std::string& file, const std::string& filter, bool deleted);
    ~TTableRowsWalk();
    TTableRowsWalk(const TTableRowsWalk&) = delete;
    TTableRowsWalk& operator=(const TTableRowsWalk&) = delete;

    const std::vector<std::string>& Fields() const noexcept { return FFields; } // ANSI names
    // Hands each row, in the file's order, to `row` (the same object, refilled); a walk may be
    // made again. A held-back signal (TInterruptScope) stops it.
    void Walk(const std::function<void(const TTableRow& row)>& row);

private:
    std::unique_ptr<TMemDBFTable> FTable;
    std::vector<std::string> FFields;
    TTableRow FRow;
};

class EFilterError : public Exception {
public:
    using Exception::Exception;
};

// What the table raised while it was opened or walked (its message as it was).
class ETableRowsError : public Exception {
public:
    using Exception::Exception;
};

// The forms. Text: a header line and one line per row, columns aligned (the widths take a walk
// of their own); CSV: RFC 4180 with a header line; JSON: {"fields": [...], "rows": [{"record",
// "deleted", "values": {...}}]}; workbook: one sheet "Записи", every value a text cell. `utf8`
// false gives code page 1251 (text and CSV only).
void RowsText(TTableRowsWalk& rows, bool utf8, const std::string& lineEnd, TByteSink& sink);
void RowsCsv(TTableRowsWalk& rows, bool utf8, const std::string& lineEnd, TByteSink& sink);
void RowsJson(TTableRowsWalk& rows, TByteSink& sink);
void RowsXlsx(TTableRowsWalk& rows, TByteSink& sink);

} // namespace parivox

#pragma once
// What `parivox rows` shows of any DBF file: the rows the table gives, each field as the
// table's text, selected with the table's own filter; and the forms it is written in.

#include "platform/Exception.h"

#include <optional>
#include <string>
#include <vector>

namespace parivox {

struct TTableRow {
    int Record = 0; // the row's record number
    bool Deleted = false;
    std::vector<std::optional<std::string>> Values; // ANSI, by field; none for a null field
};

struct TTableRows {
    std::vector<std::string> Fields; // names (ANSI), in the file's order
    std::vector<TTableRow> Rows;     // in the file's order
};

// Opens `file` as the table does and walks it. `filter` is the table's filter expression (empty:
// every row); `deleted` shows rows flagged deleted too. Raises what the table raises; a filter
// without an operator, or one naming no field of the table, raises EFilterError.
TTableRows ReadTableRows(const std::string& file, const std::string& filter, bool deleted);

class EFilterError : public Exception {
public:
    using Exception::Exception;
};

// The forms. Text: a header line and one line per row, columns aligned; CSV: RFC 4180 with a
// header line; JSON: {"fields": [...], "rows": [{"record", "deleted", "values": {...}}]};
// workbook: one sheet "Записи", every value a text cell. `utf8` false gives code page 1251 (text
// and CSV only).
std::string RowsText(const TTableRows& rows, bool utf8, const std::string& lineEnd);
std::string RowsCsv(const TTableRows& rows, bool utf8, const std::string& lineEnd);
std::string RowsJson(const TTableRows& rows);
std::string RowsXlsx(const TTableRows& rows);

} // namespace parivox

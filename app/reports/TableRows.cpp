#include "app/reports/TableRows.h"

#include "app/reports/EscapedText.h"
#include "app/reports/JsonWriter.h"
#include "app/reports/ReportWriters.h"
#include "app/reports/Workbook.h"
#include "dbf/Filter.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/Signals.h"

#include <algorithm>
#include <charconv>

namespace parivox {

namespace {

// The bytes of records a walk holds: the file is read in windows of this size, whatever its
// own, each dropped for the next.
constexpr std::size_t RowWindowBytes = std::size_t{1} << 20;

std::string Text(const std::string& ansi, bool utf8)
{
    return utf8 ? AnsiToUtf8(ansi) : ansi;
}

} // namespace

TTableRowsWalk::TTableRowsWalk(const std::string& file, const std::string& filter, bool deleted)
    : FTable(std::make_unique<TMemDBFTable>())
{
    TMemDBFTable& table = *FTable;
    // The table lets a filter without a comparison, or on a field it lacks, pass every row;
    // asked for by hand, that is a mistake to be told.
    std::optional<TFilterTerm> term;
    if (!filter.empty()) {
        term = ParseFilterTerm(filter);
        if (!term)
            throw EFilterError(
                FormatStr("filter '%s' compares nothing (>=, <=, <>, >, < or =)", filter.c_str()));
    }
    try {
        table.SetFileName(file);
        table.SetRowWindow(RowWindowBytes);
        table.SetShowDeleted(deleted);
        if (term) {
            table.SetFilter(filter);
            table.SetFiltered(true);
        }
        table.OpenDataset();
    } catch (const std::exception& e) {
        throw ETableRowsError(e.what());
    }
    if (term && !table.LookupField(term->FieldName))
        throw EFilterError(FormatStr("filter '%s': the table has no field '%s'", filter.c_str(),
                                     std::string(term->FieldName).c_str()));
    for (int i = 0; i < table.FieldCount(); ++i)
        FFields.push_back(table.Fields(i).FieldName());
    FRow.Values.resize(FFields.size());
    FRow.HasValue.resize(FFields.size());
}

TTableRowsWalk::~TTableRowsWalk() = default;

void TTableRowsWalk::Walk(const std::function<void(const TTableRow& row)>& row)
{
    TMemDBFTable& table = *FTable;
    // The table's failures are told as the file's; the writer's own pass as they are.
    const auto guarded = [](const auto& step) {
        try {
            return step();
        } catch (const EInterrupted&) {
            throw;
        } catch (const std::exception& e) {
            throw ETableRowsError(e.what());
        }
    };
    const auto fill = [&] {
        FRow.Record = table.RecordNumber();
        FRow.Deleted = table.RecordDeleted();
        for (int i = 0; i < table.FieldCount(); ++i) {
            const TField& field = table.Fields(i);
            std::string& value = FRow.Values[static_cast<std::size_t>(i)];
            // The field's own null, which a blank text read does not tell.
            const bool has = !field.IsNull();
            FRow.HasValue[static_cast<std::size_t>(i)] = has;
            if (has)
                field.ReadText(value);
            else
                value.clear();
        }
        return true;
    };
    bool more = guarded([&] {
        table.MoveFirst();
        return !table.AtEnd() && !table.IsEmpty();
    });
    for (std::size_t count = 0; more; ++count) {
        if (count % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        guarded(fill);
        row(FRow);
        more = guarded([&] {
            table.MoveNext();
            return !table.AtEnd() && !table.IsEmpty();
        });
    }
}

namespace {

// Whether an ANSI value holds a byte a terminal would take for a control (below 0x20, DEL).
bool HasControlBytes(std::string_view ansi) noexcept
{
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

} // namespace

void RowsText(TTableRowsWalk& rows, bool utf8, const std::string& lineEnd, TByteSink& sink)
{
    // Cells as shown: control bytes escaped, so a value cannot move the terminal's cursor.
    std::string converted;
    const auto cell = [utf8, &converted](const std::string& ansi) {
        if (!utf8)
            return EscapeControlBytes(ansi);
        converted.clear();
        AppendAnsiToUtf8(converted, ansi);
        return EscapeControlBytes(converted);
    };
    const auto width
        = [utf8](const std::string& shown) { return utf8 ? Utf8Length(shown) : shown.size(); };
    // A value without control bytes is shown as it is, a character for each of its bytes
    // in either encoding: it needs neither the escaping nor a count of its characters.
    const auto valueWidth = [&](const std::string& ansi) {
        return HasControlBytes(ansi) ? width(cell(ansi)) : ansi.size();
    };

    // The columns' widths and whether a deleted row is shown take a walk of their own, so
    // that no row is held.
    std::vector<std::string> header{"#"};
    for (const std::string& name : rows.Fields())
        header.push_back(cell(name));
    std::vector<std::size_t> widths(header.size() + 1, 0); // room for the "*" column
    bool showDeleted = false;
    widths[0] = 1;
    for (std::size_t c = 1; c < header.size(); ++c)
        widths[c + 1] = width(header[c]);
    char digits[16];
    const auto recordText = [&digits](int record) {
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, record);
        return std::string_view(digits, static_cast<std::size_t>(end - digits));
    };
    rows.Walk([&](const TTableRow& row) {
        showDeleted = showDeleted || row.Deleted;
        widths[0] = std::max(widths[0], recordText(row.Record).size());
        for (std::size_t i = 0; i < row.Values.size(); ++i)
            if (row.HasValue[i])
                widths[i + 2] = std::max(widths[i + 2], valueWidth(row.Values[i]));
    });
    widths[1] = showDeleted ? 1 : 0;

    TPieceOutput out(sink);
    std::string& text = out.Text();
    std::size_t lineStart = 0;
    // A line's cells: the record number to the right, the others to the left, trailing
    // blanks cut.
    const auto put = [&](std::size_t c, std::string_view shown, std::size_t shownWidth) {
        if (c == 1 && !showDeleted)
            return;
        // The walks read the file apiece: one changed in between may bring a wider value.
        const std::size_t padding = widths[c] - std::min(widths[c], shownWidth);
        if (c == 0) {
            lineStart = text.size();
            text.append(padding, ' ');
            text += shown;
            return;
        }
        text += "  ";
        text += shown;
        text.append(padding, ' ');
    };
    const auto putValue = [&](std::size_t c, const std::string& ansi) {
        if (HasControlBytes(ansi)) {
            const std::string shown = cell(ansi);
            put(c, shown, width(shown));
        } else if (utf8) {
            converted.clear();
            AppendAnsiToUtf8(converted, ansi);
            put(c, converted, ansi.size());
        } else {
            put(c, ansi, ansi.size());
        }
    };
    const auto end = [&] {
        const std::size_t kept = text.find_last_not_of(' ');
        text.resize(kept == std::string::npos || kept < lineStart ? lineStart : kept + 1);
        text += lineEnd;
        out.Spill();
    };
    put(0, header[0], width(header[0]));
    put(1, "*", 1);
    for (std::size_t c = 1; c < header.size(); ++c)
        put(c + 1, header[c], width(header[c]));
    end();
    rows.Walk([&](const TTableRow& row) {
        const std::string_view record = recordText(row.Record);
        put(0, record, record.size());
        put(1, row.Deleted ? "*" : "", row.Deleted ? 1 : 0);
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            if (row.HasValue[i])
                putValue(i + 2, row.Values[i]);
            else
                put(i + 2, {}, 0);
        }
        end();
    });
    out.Flush();
}

void RowsCsv(TTableRowsWalk& rows, bool utf8, const std::string& lineEnd, TByteSink& sink)
{
    TPieceOutput out(sink);
    std::string& csv = out.Text();
    csv += "record,deleted";
    for (const std::string& name : rows.Fields()) {
        csv += ',';
        AppendCsvField(csv, Text(name, utf8));
    }
    csv += lineEnd;
    std::string converted;
    rows.Walk([&](const TTableRow& row) {
        csv += std::to_string(row.Record);
        csv += row.Deleted ? ",1" : ",0";
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            csv += ',';
            if (!row.HasValue[i])
                continue;
            if (utf8) {
                converted.clear();
                AppendAnsiToUtf8(converted, row.Values[i]);
                AppendCsvField(csv, converted);
            } else {
                AppendCsvField(csv, row.Values[i]);
            }
        }
        csv += lineEnd;
        out.Spill();
    });
    out.Flush();
}

void RowsJson(TTableRowsWalk& rows, TByteSink& sink)
{
    TPieceOutput pieces(sink);
    std::string& json = pieces.Text();
    TJsonWriter out(json, 2);
    std::vector<std::string> keys;
    std::vector<std::string> quotedKeys; // made once, written on every row
    for (const std::string& name : rows.Fields()) {
        keys.push_back(AnsiToUtf8(name));
        quotedKeys.push_back(JsonString(keys.back()));
    }
    out.BeginObject();
    out.Key("fields");
    out.BeginArray();
    for (const std::string& key : keys)
        out.String(key);
    out.EndArray();
    out.Key("rows");
    out.BeginArray();
    rows.Walk([&](const TTableRow& row) {
        out.BeginObject();
        out.Key("record");
        out.Number(row.Record);
        out.Key("deleted");
        out.Bool(row.Deleted);
        out.Key("values");
        out.BeginObject();
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            out.QuotedKey(quotedKeys[i]);
            if (row.HasValue[i]) {
                out.AnsiString(row.Values[i]);
            } else {
                out.Null();
            }
        }
        out.EndObject();
        out.EndObject();
        pieces.Spill();
    });
    out.EndArray();
    out.EndObject();
    json += '\n';
    pieces.Flush();
}

void RowsXlsx(TTableRowsWalk& rows, TByteSink& sink)
{
    // The widths and the count take a walk of their own, so that no row is held.
    const std::vector<std::string>& fields = rows.Fields();
    const auto columns = static_cast<lxw_col_t>(fields.size() + 2);
    std::vector<double> widths(columns, 6);
    for (std::size_t i = 0; i < fields.size(); ++i)
        widths[i + 2] = std::max(widths[i + 2], static_cast<double>(fields[i].size()));
    std::size_t count = 0;
    rows.Walk([&](const TTableRow& row) {
        ++count;
        for (std::size_t i = 0; i < row.Values.size(); ++i)
            if (row.HasValue[i])
                widths[i + 2] = std::max(widths[i + 2], static_cast<double>(row.Values[i].size()));
    });
    // One sheet's rows below its header; a spreadsheet reads no more.
    constexpr std::size_t maxRows = 1048575;
    if (count > maxRows)
        throw Exception(
            FormatStr("%zu rows do not fit into a workbook's sheet (%zu at most)", count, maxRows));
    WriteWorkbook(
        [&](TWorkbook& book) {
            lxw_worksheet* sheet = book.AddSheet("Записи");
            for (lxw_col_t c = 0; c < columns; ++c)
                CheckWorkbook(
                    worksheet_set_column(sheet, c, c, std::min(widths[c] + 1, 80.0), nullptr));

            CheckWorkbook(worksheet_write_string(sheet, 0, 0, "Запись", book.Heading()));
            CheckWorkbook(worksheet_write_string(sheet, 0, 1, "Удалена", book.Heading()));
            for (std::size_t i = 0; i < fields.size(); ++i)
                CheckWorkbook(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(i + 2),
                                                     AnsiToUtf8(fields[i]).c_str(),
                                                     book.Heading()));
            worksheet_freeze_panes(sheet, 1, 0);
            if (count > 0)
                CheckWorkbook(
                    worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(count), columns - 1));
            lxw_row_t line = 1;
            std::string converted;
            rows.Walk([&](const TTableRow& row) {
                CheckWorkbook(worksheet_write_number(sheet, line, 0, row.Record, nullptr));
                CheckWorkbook(
                    worksheet_write_string(sheet, line, 1, row.Deleted ? "да" : "", nullptr));
                for (std::size_t i = 0; i < row.Values.size(); ++i)
                    if (row.HasValue[i]) {
                        converted.clear();
                        AppendAnsiToUtf8(converted, row.Values[i]);
                        CheckWorkbook(worksheet_write_string(sheet, line,
                                                             static_cast<lxw_col_t>(i + 2),
                                                             converted.c_str(), nullptr));
                    }
                ++line;
            });
        },
        sink);
}

} // namespace parivox

#include "app/reports/TableRows.h"

#include "app/reports/EscapedText.h"
#include "app/reports/JsonWriter.h"
#include "app/reports/ReportWriters.h"
#include "app/reports/Workbook.h"
#include "dbf/Filter.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"

#include <algorithm>

namespace parivox {

namespace {

std::string Text(const std::string& ansi, bool utf8)
{
    return utf8 ? AnsiToUtf8(ansi) : ansi;
}

} // namespace

TTableRows ReadTableRows(const std::string& file, const std::string& filter, bool deleted)
{
    TMemDBFTable table;
    table.SetFileName(file);
    table.SetShowDeleted(deleted);
    // The table lets a filter without a comparison, or on a field it lacks, pass every row;
    // asked for by hand, that is a mistake to be told.
    std::optional<TFilterTerm> term;
    if (!filter.empty()) {
        term = ParseFilterTerm(filter);
        if (!term)
            throw EFilterError(
                FormatStr("filter '%s' compares nothing (>=, <=, <>, >, < or =)", filter.c_str()));
        table.SetFilter(filter);
        table.SetFiltered(true);
    }
    table.OpenDataset();
    if (term && !table.LookupField(term->FieldName))
        throw EFilterError(FormatStr("filter '%s': the table has no field '%s'", filter.c_str(),
                                     std::string(term->FieldName).c_str()));

    TTableRows rows;
    for (int i = 0; i < table.FieldCount(); ++i)
        rows.Fields.push_back(table.Fields(i).FieldName());
    for (table.MoveFirst(); !table.AtEnd() && !table.IsEmpty(); table.MoveNext()) {
        TTableRow& row = rows.Rows.emplace_back();
        row.Record = table.RecordNumber();
        row.Deleted = table.RecordDeleted();
        for (int i = 0; i < table.FieldCount(); ++i) {
            const TField& field = table.Fields(i);
            if (field.IsNull())
                row.Values.emplace_back();
            else
                row.Values.emplace_back(field.ValueText());
        }
    }
    return rows;
}

std::string RowsText(const TTableRows& rows, bool utf8, const std::string& lineEnd)
{
    // Cells as shown: control bytes escaped, so a value cannot move the terminal's cursor.
    const auto cell
        = [utf8](const std::string& ansi) { return EscapeControlBytes(Text(ansi, utf8)); };
    const auto width
        = [utf8](const std::string& shown) { return utf8 ? Utf8Length(shown) : shown.size(); };
    const bool showDeleted = std::any_of(rows.Rows.begin(), rows.Rows.end(),
                                         [](const TTableRow& row) { return row.Deleted; });

    std::vector<std::vector<std::string>> table;
    std::vector<std::string> header{"#"};
    if (showDeleted)
        header.emplace_back("*");
    for (const std::string& name : rows.Fields)
        header.push_back(cell(name));
    table.push_back(std::move(header));
    for (const TTableRow& row : rows.Rows) {
        std::vector<std::string> line{std::to_string(row.Record)};
        if (showDeleted)
            line.emplace_back(row.Deleted ? "*" : "");
        for (const std::optional<std::string>& value : row.Values)
            line.push_back(value ? cell(*value) : std::string());
        table.push_back(std::move(line));
    }
    std::vector<std::size_t> widths(table.front().size(), 0);
    for (const auto& line : table)
        for (std::size_t c = 0; c < line.size(); ++c)
            widths[c] = std::max(widths[c], width(line[c]));

    std::string text;
    for (const auto& line : table) {
        std::string out;
        for (std::size_t c = 0; c < line.size(); ++c) {
            const std::string padding(widths[c] - width(line[c]), ' ');
            if (c > 0)
                out += "  ";
            out += c == 0 ? padding + line[c] : line[c] + padding; // numbers to the right
        }
        out.erase(out.find_last_not_of(' ') + 1);
        text += out;
        text += lineEnd;
    }
    return text;
}

std::string RowsCsv(const TTableRows& rows, bool utf8, const std::string& lineEnd)
{
    std::string csv = "record,deleted";
    for (const std::string& name : rows.Fields) {
        csv += ',';
        AppendCsvField(csv, Text(name, utf8));
    }
    csv += lineEnd;
    for (const TTableRow& row : rows.Rows) {
        csv += std::to_string(row.Record);
        csv += row.Deleted ? ",1" : ",0";
        for (const std::optional<std::string>& value : row.Values) {
            csv += ',';
            if (value)
                AppendCsvField(csv, Text(*value, utf8));
        }
        csv += lineEnd;
    }
    return csv;
}

std::string RowsJson(const TTableRows& rows)
{
    std::string json;
    TJsonWriter out(json, 2);
    out.BeginObject();
    out.Key("fields");
    out.BeginArray();
    for (const std::string& name : rows.Fields)
        out.String(AnsiToUtf8(name));
    out.EndArray();
    out.Key("rows");
    out.BeginArray();
    for (const TTableRow& row : rows.Rows) {
        out.BeginObject();
        out.Key("record");
        out.Number(row.Record);
        out.Key("deleted");
        out.Bool(row.Deleted);
        out.Key("values");
        out.BeginObject();
        for (std::size_t i = 0; i < row.Values.size(); ++i) {
            out.Key(AnsiToUtf8(rows.Fields[i]));
            if (row.Values[i])
                out.String(AnsiToUtf8(*row.Values[i]));
            else
                out.Null();
        }
        out.EndObject();
        out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    json += '\n';
    return json;
}

std::string RowsXlsx(const TTableRows& rows)
{
    // One sheet's rows below its header; a spreadsheet reads no more.
    constexpr std::size_t maxRows = 1048575;
    if (rows.Rows.size() > maxRows)
        throw Exception(FormatStr("%zu rows do not fit into a workbook's sheet (%zu at most)",
                                  rows.Rows.size(), maxRows));
    return WorkbookBytes([&](TWorkbook& book) {
        lxw_worksheet* sheet = book.AddSheet("Записи");
        const auto columns = static_cast<lxw_col_t>(rows.Fields.size() + 2);
        std::vector<double> widths(columns, 6);
        for (std::size_t i = 0; i < rows.Fields.size(); ++i)
            widths[i + 2] = std::max(widths[i + 2], static_cast<double>(rows.Fields[i].size()));
        for (const TTableRow& row : rows.Rows)
            for (std::size_t i = 0; i < row.Values.size(); ++i)
                if (row.Values[i])
                    widths[i + 2]
                        = std::max(widths[i + 2], static_cast<double>(row.Values[i]->size()));
        for (lxw_col_t c = 0; c < columns; ++c)
            CheckWorkbook(
                worksheet_set_column(sheet, c, c, std::min(widths[c] + 1, 80.0), nullptr));

        CheckWorkbook(worksheet_write_string(sheet, 0, 0, "Запись", book.Heading()));
        CheckWorkbook(worksheet_write_string(sheet, 0, 1, "Удалена", book.Heading()));
        for (std::size_t i = 0; i < rows.Fields.size(); ++i)
            CheckWorkbook(worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(i + 2),
                                                 AnsiToUtf8(rows.Fields[i]).c_str(),
                                                 book.Heading()));
        worksheet_freeze_panes(sheet, 1, 0);
        if (!rows.Rows.empty())
            CheckWorkbook(worksheet_autofilter(
                sheet, 0, 0, static_cast<lxw_row_t>(rows.Rows.size()), columns - 1));
        lxw_row_t line = 1;
        for (const TTableRow& row : rows.Rows) {
            CheckWorkbook(worksheet_write_number(sheet, line, 0, row.Record, nullptr));
            CheckWorkbook(worksheet_write_string(sheet, line, 1, row.Deleted ? "да" : "", nullptr));
            for (std::size_t i = 0; i < row.Values.size(); ++i)
                if (row.Values[i])
                    CheckWorkbook(worksheet_write_string(sheet, line, static_cast<lxw_col_t>(i + 2),
                                                         AnsiToUtf8(*row.Values[i]).c_str(),
                                                         nullptr));
            ++line;
        }
    });
}

} // namespace parivox

/*
 * Builds the comparison report as an XLSX workbook and returns its bytes. ReportXlsx lists the
 * reported rows as index pairs, cuts the list into sheets, and lets WorkbookBytes call back to
 * fill the book: the remark sheets first, the summary last. Each remark sheet goes through its
 * rows twice, once to measure the columns and once to write the cells. The pairs point into the
 * result, which must not change until the book is done. Return codes of the cell and column calls
 * go through CheckWorkbook.
 */
#include "app/ReportXlsx.h"

#include "app/Workbook.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Signals.h"

#include <algorithm>
#include <array>
#include <memory>

namespace parivox {

namespace {

// One column of a remarks sheet: its heading in UTF-8 and the least width it may have.
struct TColumn {
    const char* Heading;
    double MinWidth; // in characters; the widest text of the column widens it
};

// The CSV's columns, in its order.
constexpr std::array<TColumn, 12> Columns{{{"№", 4},
                                           {"Вид замечания", 10},
                                           {"Штрих-код", 10},
                                           {"Наименований", 6},
                                           {"Наименование", 10},
                                           {"Файл", 8},
                                           {"Запись", 6},
                                           {"Категория", 10},
                                           {"Запись удалена", 6},
                                           {"Доп. штрих-код", 6},
                                           {"Не EAN", 6},
                                           {"Длиннее 13 символов", 6}}};
// Upper limit in characters, so that one very long name or path does not push the other columns
// out of view.
constexpr double MaxWidth = 80;

// Zero-based sheet columns, used both for the cells and as indexes into the widths. The order must
// match Columns, or values land under the wrong heading.
enum TColumnIndex : lxw_col_t {
    colRemark,
    colKind,
    colBarCode,
    colNames,
    colName,
    colFile,
    colRecord,
    colCategory,
    colDeleted,
    colAdditional,
    colNotEan,
    colTooLong
};

const char* KindText(TRemarkKind kind)
{
    return kind == TRemarkKind::Names ? "наименования" : "не EAN";
}

const char* Flag(bool value)
{
    // An unset flag gives an empty text, which keeps the column blank except where something is
    // marked.
    return value ? "да" : "";
}

// Characters of a UTF-8 text, for the column widths.
double Width(const std::string& utf8)
{
    return static_cast<double>(Utf8Length(utf8));
}

// One sheet of remarks: its header row, widths fitted to what it will hold, frozen and
// filtered header.
void WriteRemarksSheet(TWorkbook& book, const std::string& name, const TComparisonResult& result,
                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& rows,
                       const std::vector<std::string>& files)
{
    lxw_worksheet* sheet = book.AddSheet(name);
    std::array<double, Columns.size()> widths{};
    // The start is the larger of the minimum and the heading: the 12 letters of "Наименований"
    // beat its minimum of 6, while "№" keeps its 4.
    for (std::size_t c = 0; c < Columns.size(); ++c)
        widths[c] = std::max(Columns[c].MinWidth, Width(Columns[c].Heading));

    // The widths must be known before the first row goes out. An ANSI byte is one character.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A held-back signal stops a long report within a batch of rows.
        if (i % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        const auto& [remarkIndex, rowIndex] = rows[i];
        const TRemark& remark = result.Remarks[remarkIndex];
        const TReportRow& row = remark.Rows[rowIndex];
        widths[colBarCode]
            = std::max(widths[colBarCode], static_cast<double>(remark.BarCode.size()));
        widths[colName] = std::max(widths[colName], static_cast<double>(row.Name.size()));
        widths[colCategory]
            = std::max(widths[colCategory], static_cast<double>(row.Category.size()));
        // File names are already UTF-8, where a Cyrillic letter takes two bytes, so they are
        // counted in characters and not by size().
        widths[colFile] = std::max(widths[colFile], Width(files[row.File]));
    }
    // One character of margin is added before the limit is applied: 12 gives 13, and 90 gives 80.
    // The columns not measured above keep their starting width.
    for (lxw_col_t c = 0; c < Columns.size(); ++c)
        CheckWorkbook(
            worksheet_set_column(sheet, c, c, std::min(widths[c] + 1, MaxWidth), nullptr));

    for (lxw_col_t c = 0; c < Columns.size(); ++c)
        CheckWorkbook(worksheet_write_string(sheet, 0, c, Columns[c].Heading, book.Heading()));
    // Keeps the header row in view while the rows below it scroll.
    worksheet_freeze_panes(sheet, 1, 0);
    // The last filter row is rows.size() because the header takes row 0: three rows give the range
    // 0 to 3. A sheet without rows gets no filter.
    if (!rows.empty())
        CheckWorkbook(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows.size()),
                                           static_cast<lxw_col_t>(Columns.size() - 1)));

    // Row 0 holds the header, so the data starts at 1.
    lxw_row_t line = 1;
    for (std::size_t i = 0; i < rows.size(); ++i, ++line) {
        if (i % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        const TRemark& remark = result.Remarks[rows[i].first];
        const TReportRow& row = remark.Rows[rows[i].second];
        // The index counts from 0 and the shown number from 1. It is the remark's place in the
        // whole result, so a remark split between two sheets keeps its number on both.
        CheckWorkbook(worksheet_write_number(sheet, line, colRemark, rows[i].first + 1.0, nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, colKind, KindText(remark.Kind), nullptr));
        // Written as text, not as a number, so leading zeros and every digit of a long code are
        // kept.
        CheckWorkbook(worksheet_write_string(sheet, line, colBarCode,
                                             AnsiToUtf8(remark.BarCode).c_str(), nullptr));
        CheckWorkbook(worksheet_write_number(sheet, line, colNames, remark.NamesInBlock, nullptr));
        CheckWorkbook(
            worksheet_write_string(sheet, line, colName, AnsiToUtf8(row.Name).c_str(), nullptr));
        CheckWorkbook(
            worksheet_write_string(sheet, line, colFile, files[row.File].c_str(), nullptr));
        CheckWorkbook(worksheet_write_number(sheet, line, colRecord, row.Record, nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, colCategory,
                                             AnsiToUtf8(row.Category).c_str(), nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, colDeleted, Flag(row.Deleted), nullptr));
        CheckWorkbook(
            worksheet_write_string(sheet, line, colAdditional, Flag(row.Additional), nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, colNotEan, Flag(remark.NotEan), nullptr));
        CheckWorkbook(
            worksheet_write_string(sheet, line, colTooLong, Flag(remark.TooLong), nullptr));
    }
}

void WriteSummarySheet(TWorkbook& book, const TComparisonResult& result, const std::string& folder,
                       const std::vector<std::string>& files)
{
    // The sheet has labels in the first column and values in the second, with the files listed
    // last because their number varies.
    lxw_worksheet* sheet = book.AddSheet("Сводка");
    double width = 0;
    for (const std::string& file : files)
        width = std::max(width, Width(file));
    width = std::max(width, Width(folder));
    CheckWorkbook(worksheet_set_column(sheet, 0, 0, 20, nullptr));
    // At least 20 characters plus one of margin, at most the limit: a longest text of 5 gives 21,
    // one of 100 gives 80.
    CheckWorkbook(
        worksheet_set_column(sheet, 1, 1, std::min(std::max(width, 20.0) + 1, MaxWidth), nullptr));

    // The label and its value share this counter. The label leaves it alone and writing the value
    // moves it on, so each label must come before its value.
    lxw_row_t line = 0;
    const auto label = [&](const char* text) {
        CheckWorkbook(worksheet_write_string(sheet, line, 0, text, book.Heading()));
    };
    label("Папка");
    CheckWorkbook(worksheet_write_string(sheet, line++, 1, folder.c_str(), nullptr));
    label("Начало");
    // The time goes in as a plain number, and the cell format makes it show as a date and time.
    CheckWorkbook(worksheet_write_number(sheet, line++, 1, result.Start, book.DateTime()));
    label("Окончание");
    CheckWorkbook(worksheet_write_number(sheet, line++, 1, result.End, book.DateTime()));
    label("Всего замечаний");
    CheckWorkbook(worksheet_write_number(sheet, line++, 1,
                                         static_cast<double>(result.Remarks.size()), nullptr));
    // The first file stands beside this label and the others follow below it with the first column
    // empty. With no files the label stands alone.
    label("Прочитанные файлы");
    for (const std::string& file : files)
        CheckWorkbook(worksheet_write_string(sheet, line++, 1, file.c_str(), nullptr));
}

} // namespace

std::string ReportXlsx(const TComparisonResult& result, const std::string& folder,
                       std::uint32_t rowsPerSheet)
{
    // Converted once and indexed by row.File, so the sheets and the summary share the same
    // spelling.
    const std::vector<std::string> files = ShownFileNames(result, TReportEncoding::Utf8);

    // Every reported row as (remark, row), cut into sheets of `rowsPerSheet`.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> sheets(1);
    // The list starts with one empty sheet, so a report without remarks still gets a sheet with
    // its header.
    for (std::uint32_t r = 0; r < result.Remarks.size(); ++r)
        for (std::uint32_t i = 0; i < result.Remarks[r].Rows.size(); ++i) {
            // A new sheet is opened only when another row arrives: with 2 rows per sheet, 5 rows
            // give 2, 2 and 1, and 4 rows give 2 and 2 with no empty sheet after them. The limit
            // must be at least 1 and leave room for the header, so at most 1,048,575 of the
            // 1,048,576 rows XLSX allows.
            if (sheets.back().size() == rowsPerSheet)
                sheets.emplace_back();
            sheets.back().emplace_back(r, i);
        }

    return WorkbookBytes([&](TWorkbook& book) {
        // The first sheet has no number in its name and the next ones count from 2, which keeps
        // the names distinct, as a workbook requires.
        for (std::size_t s = 0; s < sheets.size(); ++s)
            WriteRemarksSheet(book, s == 0 ? "Замечания" : FormatStr("Замечания %zu", s + 1),
                              result, sheets[s], files);
        WriteSummarySheet(book, result, folder, files);
    });
}

} // namespace parivox

/*
 * Lays the report out as a workbook in two stages. WriteReportXlsx first plans the sheets as lists
 * of indexes into the result, then the callback given to WriteWorkbook fills them: remarks,
 * blocks, and the run's summary last. Summaries are held one per remark under the remark's own
 * index, so both kinds of sheet share them. The remark and block sheets each take two passes, one
 * to measure the columns and one to write the cells from the top down. Status codes of the
 * workbook library go through CheckWorkbook wherever a cell, a width or a filter is set.
 */
#include "app/reports/ReportXlsx.h"

#include "app/reports/Workbook.h"
#include "compare/BlockSummary.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Signals.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace parivox {

namespace {

struct TColumn {
    const char* Heading;
    double MinWidth; // in characters; the widest text of the column widens it
};

// The CSV's columns, in its order.
constexpr std::array<TColumn, 15> Columns{{{"№", 4},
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
                                           {"Длиннее 13 символов", 6},
                                           {"Вывод", 10},
                                           {"Основное наименование", 10},
                                           {"Внутренний код", 6}}};
// Limits the column only: a longer text still goes into its cell whole.
constexpr double MaxWidth = 80;

// Each value is both a column number in the sheet and an index into Columns and the widths, so the
// order here must match the order of Columns. A column inserted in one list only would put cells
// under the wrong heading.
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
    colTooLong,
    colVerdict,
    colMajority,
    colRestricted
};

const char* KindText(TRemarkKind kind)
{
    return kind == TRemarkKind::Names ? "наименования" : "не EAN";
}

// A false flag is empty text, for which libxlsxwriter writes no cell when no format is given, so
// only the set flags stand out in the column.
const char* Flag(bool value)
{
    return value ? "да" : "";
}

// Whatever is not SameArticle reads as different goods, so a further verdict would need its own
// text here.
const char* VerdictText(TNameVerdict verdict)
{
    return verdict == TNameVerdict::SameArticle ? "одно наименование" : "разные товары";
}

using TSummaries = std::vector<std::optional<TBlockSummary>>;

// Characters of a UTF-8 text, for the column widths.
double Width(const std::string& utf8)
{
    // Characters, not bytes: "Файл" takes 8 bytes in UTF-8 but counts as 4.
    return static_cast<double>(Utf8Length(utf8));
}

// The header row of a sheet of `rows` rows: columns as wide as `widths` (capped), headings
// frozen and filtered.
template <std::size_t N>
void WriteHeading(TWorkbook& book, lxw_worksheet* sheet, const std::array<TColumn, N>& columns,
                  const std::array<double, N>& widths, std::size_t rows)
{
    // One character of room is added before the cap: a widest text of 10 gives a column of 11, one
    // of 90 gives 80.
    for (lxw_col_t c = 0; c < N; ++c)
        CheckWorkbook(
            worksheet_set_column(sheet, c, c, std::min(widths[c] + 1, MaxWidth), nullptr));
    for (lxw_col_t c = 0; c < N; ++c)
        CheckWorkbook(worksheet_write_string(sheet, 0, c, columns[c].Heading, book.Heading()));
    // Splits above row 1, so row 0 with the headings stays in view and no column is frozen.
    worksheet_freeze_panes(sheet, 1, 0);
    // The range takes in the heading row: 3 rows of the 15 remark columns make rows 0 to 3 and
    // columns 0 to 14. A sheet with headings alone gets no filter.
    if (rows > 0)
        CheckWorkbook(worksheet_autofilter(sheet, 0, 0, static_cast<lxw_row_t>(rows),
                                           static_cast<lxw_col_t>(N - 1)));
}

// One sheet of remarks: its header row, widths fitted to what it will hold, frozen and
// filtered header.
void WriteRemarksSheet(TWorkbook& book, const std::string& name, const TComparisonResult& result,
                       const TSummaries& summaries,
                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& rows,
                       const std::vector<std::string>& files)
{
    lxw_worksheet* sheet = book.AddSheet(name);
    std::array<double, Columns.size()> widths{};
    // A heading wider than its column's minimum sets the width. "Вид замечания" has 13 characters,
    // more than either kind's text, so the loop below need not measure that column.
    for (std::size_t c = 0; c < Columns.size(); ++c)
        widths[c] = std::max(Columns[c].MinWidth, Width(Columns[c].Heading));

    // The widths must be known before the first row goes out. An ANSI byte is one character.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A held-back signal stops a long report within a batch of rows.
        if (i % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        // The pair holds the remark's index in the result and the row's index within that remark;
        // the summaries are looked up by the first of them.
        const auto& [remarkIndex, rowIndex] = rows[i];
        const TRemark& remark = result.Remarks[remarkIndex];
        const TReportRow& row = remark.Rows[rowIndex];
        widths[colBarCode]
            = std::max(widths[colBarCode], static_cast<double>(remark.BarCode.size()));
        widths[colName] = std::max(widths[colName], static_cast<double>(row.Name.size()));
        widths[colCategory]
            = std::max(widths[colCategory], static_cast<double>(row.Category.size()));
        // File names are already UTF-8, so their characters are counted, unlike the ANSI texts,
        // whose size is enough.
        widths[colFile] = std::max(widths[colFile], Width(files[row.File]));
        if (const auto& summary = summaries[remarkIndex])
            widths[colMajority]
                = std::max(widths[colMajority],
                           static_cast<double>(summary->Names[summary->Majority].Name.size()));
    }
    // Only the longer of the two verdicts is measured, 17 characters against 13, so the column
    // comes out 18 wide. A longer verdict text would have to be measured here as well.
    widths[colVerdict]
        = std::max(widths[colVerdict], Width(VerdictText(TNameVerdict::SameArticle)));
    WriteHeading(book, sheet, Columns, widths, rows.size());

    // Row 0 holds the headings. The count starts again on every sheet, unlike the remark numbers.
    lxw_row_t line = 1;
    for (std::size_t i = 0; i < rows.size(); ++i, ++line) {
        if (i % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        const TRemark& remark = result.Remarks[rows[i].first];
        const TReportRow& row = remark.Rows[rows[i].second];
        // The number comes from the remark's index, not from the line: index 4 shows as 5 on each
        // of its rows, also when the remark runs on into the next sheet.
        CheckWorkbook(worksheet_write_number(sheet, line, colRemark, rows[i].first + 1.0, nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, colKind, KindText(remark.Kind), nullptr));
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
        // A remark without a summary leaves its last three cells unwritten.
        if (const auto& summary = summaries[rows[i].first]) {
            CheckWorkbook(worksheet_write_string(sheet, line, colVerdict,
                                                 VerdictText(summary->Verdict), nullptr));
            CheckWorkbook(worksheet_write_string(
                sheet, line, colMajority,
                AnsiToUtf8(summary->Names[summary->Majority].Name).c_str(), nullptr));
            CheckWorkbook(worksheet_write_string(sheet, line, colRestricted,
                                                 Flag(summary->Restricted), nullptr));
        }
    }
}

// The blocks sheet's columns: one row per block of differing names.
constexpr std::array<TColumn, 10> BlockColumns{{{"№", 4},
                                                {"Штрих-код", 10},
                                                {"Вывод", 18},
                                                {"Внутренний код", 6},
                                                {"Наименований", 6},
                                                {"Основное наименование", 10},
                                                {"Строк", 6},
                                                {"Файлов", 6},
                                                {"Другие наименования", 10},
                                                {"Файлы с другим наименованием", 10}}};

// Tied to BlockColumns as the remark columns are to theirs: the order of both lists must stay the
// same.
enum TBlockColumnIndex : lxw_col_t {
    blockRemark,
    blockBarCode,
    blockVerdict,
    blockRestricted,
    blockNames,
    blockMajority,
    blockMajorityRows,
    blockMajorityFiles,
    blockOthers,
    blockDeparting
};

// A cell holds at most this many characters; a longer list is cut where an item ends.
constexpr std::size_t CellCharacters = 32767;

// UTF-8 items joined by "; ", cut to what a cell holds, the cut saying how many are left out.
std::string JoinedItems(const std::vector<std::string>& items)
{
    std::string text;
    std::size_t length = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // What would be written if the list stopped before this item. With 5 items and the third
        // not fitting, i is 2 and the note says 3 are left out.
        const std::string more = FormatStr("; … ещё %zu", items.size() - i);
        const std::size_t itemLength = Utf8Length(items[i]) + (i > 0 ? 2 : 0);
        // Room for the note is kept at every item, the last included. The note for a later item is
        // never longer, since its count is smaller, so text and note together stay within the
        // limit wherever the cut falls. With two items the note takes 9 characters, so a first
        // item of 32758 still fits and one of 32759 does not.
        if (length + itemLength + Utf8Length(more) > CellCharacters) {
            // Before the first item there is nothing to separate, so the leading "; " is dropped;
            // both are one-byte characters, so no character is split.
            text += i > 0 ? more : more.substr(2);
            break;
        }
        if (i > 0)
            text += "; ";
        text += items[i];
        length += itemLength;
    }
    return text;
}

// One row per block of differing names, the different articles first, each kind in the
// report's order: the verdict, the majority name with its counts, the other names with theirs,
// and the files where a row carries another name.
void WriteBlocksSheet(TWorkbook& book, const std::string& name, const TComparisonResult& result,
                      const TSummaries& summaries, const std::vector<std::uint32_t>& blocks,
                      const std::vector<std::string>& files)
{
    lxw_worksheet* sheet = book.AddSheet(name);
    struct TBlockTexts {
        std::string Majority, Others, Departing;
    };
    // Filled while measuring and read again while writing, so the joining is done once. texts[i]
    // belongs to blocks[i], and both loops must go through the blocks in the same order.
    std::vector<TBlockTexts> texts;
    texts.reserve(blocks.size());
    std::array<double, BlockColumns.size()> widths{};
    for (std::size_t c = 0; c < BlockColumns.size(); ++c)
        widths[c] = std::max(BlockColumns[c].MinWidth, Width(BlockColumns[c].Heading));
    for (const std::uint32_t r : blocks) {
        // The loop has no index of its own; the texts made so far count the blocks done.
        if (texts.size() % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        // Taken without a test: the caller must list only remarks that have a summary.
        const TBlockSummary& summary = *summaries[r];
        TBlockTexts& block = texts.emplace_back();
        block.Majority = AnsiToUtf8(summary.Names[summary.Majority].Name);
        std::vector<std::string> others;
        // The majority name has its own columns, so it is skipped by its index; the others keep
        // the summary's order, each followed by its counts of rows and files in brackets.
        for (std::size_t n = 0; n < summary.Names.size(); ++n)
            if (n != summary.Majority)
                others.push_back(FormatStr("%s (строк: %u, файлов: %u)",
                                           AnsiToUtf8(summary.Names[n].Name).c_str(),
                                           summary.Names[n].Rows, summary.Names[n].Files));
        block.Others = JoinedItems(others);
        std::vector<std::string> departing;
        // The summary names these files by index into the same list the rows use.
        for (const std::uint32_t file : summary.DepartingFiles)
            departing.push_back(files[file]);
        block.Departing = JoinedItems(departing);
        // The verdict is not measured: its minimum of 18 already exceeds the longest verdict text,
        // 17 characters.
        widths[blockBarCode]
            = std::max(widths[blockBarCode], static_cast<double>(result.Remarks[r].BarCode.size()));
        widths[blockMajority] = std::max(widths[blockMajority], Width(block.Majority));
        widths[blockOthers] = std::max(widths[blockOthers], Width(block.Others));
        widths[blockDeparting] = std::max(widths[blockDeparting], Width(block.Departing));
    }
    WriteHeading(book, sheet, BlockColumns, widths, blocks.size());

    for (std::size_t i = 0; i < blocks.size(); ++i) {
        if (i % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        const auto line = static_cast<lxw_row_t>(i + 1);
        const TRemark& remark = result.Remarks[blocks[i]];
        const TBlockSummary& summary = *summaries[blocks[i]];
        const TNameCount& majority = summary.Names[summary.Majority];
        // The remark's number in the whole report, the same as on the remarks sheet, so a block
        // can be found there. As the blocks are ordered by verdict first, these numbers need not
        // rise down the sheet.
        CheckWorkbook(worksheet_write_number(sheet, line, blockRemark, blocks[i] + 1.0, nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, blockBarCode,
                                             AnsiToUtf8(remark.BarCode).c_str(), nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, blockVerdict,
                                             VerdictText(summary.Verdict), nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, blockRestricted, Flag(summary.Restricted),
                                             nullptr));
        CheckWorkbook(worksheet_write_number(sheet, line, blockNames,
                                             static_cast<double>(summary.Names.size()), nullptr));
        CheckWorkbook(
            worksheet_write_string(sheet, line, blockMajority, texts[i].Majority.c_str(), nullptr));
        CheckWorkbook(
            worksheet_write_number(sheet, line, blockMajorityRows, majority.Rows, nullptr));
        CheckWorkbook(
            worksheet_write_number(sheet, line, blockMajorityFiles, majority.Files, nullptr));
        CheckWorkbook(
            worksheet_write_string(sheet, line, blockOthers, texts[i].Others.c_str(), nullptr));
        CheckWorkbook(worksheet_write_string(sheet, line, blockDeparting,
                                             texts[i].Departing.c_str(), nullptr));
    }
}

// Two columns, labels on the left and values on the right, with one line counter for both.
void WriteSummarySheet(TWorkbook& book, const TComparisonResult& result, const std::string& folder,
                       const std::vector<std::string>& files)
{
    lxw_worksheet* sheet = book.AddSheet("Сводка");
    double width = 0;
    for (const std::string& file : files)
        width = std::max(width, Width(file));
    width = std::max(width, Width(folder));
    CheckWorkbook(worksheet_set_column(sheet, 0, 0, 20, nullptr));
    // The value column is at least 21 wide and at most 80: a longest text of 12 gives 21, one of
    // 40 gives 41.
    CheckWorkbook(
        worksheet_set_column(sheet, 1, 1, std::min(std::max(width, 20.0) + 1, MaxWidth), nullptr));

    lxw_row_t line = 0;
    // Writes on the current line and does not move on; the write of the value advances the
    // counter. Each label must therefore come before its value.
    const auto label = [&](const char* text) {
        CheckWorkbook(worksheet_write_string(sheet, line, 0, text, book.Heading()));
    };
    label("Папка");
    CheckWorkbook(worksheet_write_string(sheet, line++, 1, folder.c_str(), nullptr));
    label("Начало");
    // The time goes in as a number and the cell's format shows it as a date, so a spreadsheet can
    // still sort it or subtract it from the end.
    CheckWorkbook(worksheet_write_number(sheet, line++, 1, result.Start, book.DateTime()));
    label("Окончание");
    CheckWorkbook(worksheet_write_number(sheet, line++, 1, result.End, book.DateTime()));
    label("Всего замечаний");
    CheckWorkbook(worksheet_write_number(sheet, line++, 1,
                                         static_cast<double>(result.Remarks.size()), nullptr));
    // Stands beside the first file only, the rest following below it; with no files read, it
    // stands alone.
    label("Прочитанные файлы");
    for (const std::string& file : files)
        CheckWorkbook(worksheet_write_string(sheet, line++, 1, file.c_str(), nullptr));
}

} // namespace

std::string ReportXlsx(const TComparisonResult& result, const std::string& folder,
                       std::uint32_t rowsPerSheet)
{
    TStringSink sink;
    WriteReportXlsx(result, folder, sink, rowsPerSheet);
    return std::move(sink.Bytes);
}

void WriteReportXlsx(const TComparisonResult& result, const std::string& folder, TByteSink& sink,
                     std::uint32_t rowsPerSheet)
{
    const std::vector<std::string> files = ShownFileNames(result, TReportEncoding::Utf8);

    // Every reported row as (remark, row), cut into sheets of `rowsPerSheet`.
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> sheets(1);
    // One empty list is there from the start, so a report without rows still gets a sheet with its
    // headings.
    for (std::uint32_t r = 0; r < result.Remarks.size(); ++r)
        for (std::uint32_t i = 0; i < result.Remarks[r].Rows.size(); ++i) {
            // A new sheet is begun only when another row needs it, so a full last sheet is not
            // followed by an empty one. With a limit of 2, four rows make two sheets and five make
            // sheets of 2, 2 and 1 rows. The cut counts rows and may fall inside a remark.
            if (sheets.back().size() == rowsPerSheet)
                sheets.emplace_back();
            sheets.back().emplace_back(r, i);
        }

    // The blocks of differing names, the different articles first, cut into sheets alike.
    const TSummaries summaries = SummariseBlocks(result);
    std::vector<std::vector<std::uint32_t>> blockSheets(1);
    // Going through the remarks once per verdict keeps the report's order within each kind without
    // a sort. If remarks 0 and 2 are one article and 1 and 3 differ, the list is 1, 3, 0, 2.
    for (const TNameVerdict verdict : {TNameVerdict::DifferentArticles, TNameVerdict::SameArticle})
        for (std::uint32_t r = 0; r < result.Remarks.size(); ++r)
            if (summaries[r] && summaries[r]->Verdict == verdict) {
                if (blockSheets.back().size() == rowsPerSheet)
                    blockSheets.emplace_back();
                blockSheets.back().push_back(r);
            }

    // The plan must be complete by now: the callback only reads the lists, the summaries and the
    // file names, which it holds by reference.
    WriteWorkbook(
        [&](TWorkbook& book) {
            // The first sheet of a kind bears the plain name and the next ones a number from 2,
            // since s is 1 for the second.
            for (std::size_t s = 0; s < sheets.size(); ++s)
                WriteRemarksSheet(book, s == 0 ? "Замечания" : FormatStr("Замечания %zu", s + 1),
                                  result, summaries, sheets[s], files);
            for (std::size_t s = 0; s < blockSheets.size(); ++s)
                WriteBlocksSheet(book,
                                 s == 0 ? "По штрих-кодам" : FormatStr("По штрих-кодам %zu", s + 1),
                                 result, summaries, blockSheets[s], files);
            WriteSummarySheet(book, result, folder, files);
        },
        sink);
}

} // namespace parivox

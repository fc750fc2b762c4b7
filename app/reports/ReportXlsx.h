#pragma once
// The comparison's report as an Office Open XML workbook, for the people who open reports in a
// spreadsheet: sheet "Замечания" holds one row per reported row (the CSV's columns under
// Russian headings), sheet "По штрих-кодам" one row per block of differing names (the different
// articles first: verdict, majority name, the names' counts, the files that depart), sheet
// "Сводка" the run (folder, start, end, the files read, the remark count). Barcodes, names and file
// names are text cells whatever they hold, so a spreadsheet keeps leading zeros and never evaluates
// a name as a formula.

#include "app/reports/ByteSink.h"
#include "compare/ComparisonResult.h"

#include <cstdint>
#include <string>

namespace parivox {

// A sheet's rows below its header row; a longer report goes on in "Замечания 2", and so on.
inline constexpr std::uint32_t XlsxRowsPerSheet = 1048575;

// The workbook's bytes. `folder` (UTF-8) is the folder the files were read from. Raises
// Exception "Cannot write the workbook. REASON" when the writer fails.
std::string ReportXlsx(const TComparisonResult& result, const std::string& folder,
                       std::uint32_t rowsPerSheet = XlsxRowsPerSheet);
// The same bytes, handed to `sink` in pieces.
void WriteReportXlsx(const TComparisonResult& result, const std::string& folder, TByteSink& sink,
                     std::uint32_t rowsPerSheet = XlsxRowsPerSheet);

} // namespace parivox

#pragma once
// The comparison's report in the forms for spreadsheets and scripts: CSV (RFC 4180, one line
// per reported row) and JSON (one document). Both carry the remarks and rows of the text
// report in its order, and what a block of differing names is (compare/BlockSummary).

#include "app/reports/ByteSink.h"
#include "compare/ComparisonResult.h"

#include <string>

namespace parivox {

// The CSV header line's columns, in order.
extern const char* const ReportCsvHeader;

// CSV: the header line, then one line per row of every remark, each followed by `lineEnd`;
// fields are quoted when they hold a quote, a comma or a line break. `utf8` false keeps the
// window's code page.
std::string ReportCsv(const TComparisonResult& result, bool utf8,
                      const std::string& lineEnd = "\r\n");
// The same, handed to `sink` in pieces as it is made.
void WriteReportCsv(const TComparisonResult& result, bool utf8, const std::string& lineEnd,
                    TByteSink& sink);

// JSON (UTF-8), members in this order: start and end time (ISO 8601, local time with its UTC
// offset), files, remarks (a block of differing names with its verdict, majority name,
// restricted flag and names' counts) with their rows, remark count.
std::string ReportJson(const TComparisonResult& result);
void WriteReportJson(const TComparisonResult& result, TByteSink& sink);

// Appends `value` to a CSV line as RFC 4180 wants it: quoted (quotes doubled) when it holds a
// quote, a comma or a line break, else as it is.
void AppendCsvField(std::string& line, std::string_view value);

// A time as the JSON report gives it: "2010-02-03T14:05:07+03:00".
std::string IsoDateTime(TDateTime value);

} // namespace parivox

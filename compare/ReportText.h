#pragma once
// The text report (the window's and the command line's default form) written from a
// comparison's result.

#include "compare/ComparisonResult.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

enum class TReportEncoding {
    Ansi, // the window's report: a file name the code page lacks has '?' for what it lacks
    Utf8, // file names exactly as the folder gave them
};

// The names of the files read, by file number, as a report in `encoding` shows them.
std::vector<std::string> ShownFileNames(const TComparisonResult& result, TReportEncoding encoding);

// The report's lines, without line breaks, handed to `line` one by one as they are made: a
// report of a million lines is written without being held.
void WriteReportLines(const TComparisonResult& result, TReportEncoding encoding,
                      const std::function<void(std::string_view line)>& line);

// The report's lines, without line breaks.
std::vector<std::string> ReportLines(const TComparisonResult& result,
                                     TReportEncoding encoding = TReportEncoding::Ansi);

} // namespace parivox

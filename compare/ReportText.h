#pragma once
// The text report (the window's and the command line's default form) written from a
// comparison's result.

#include "compare/ComparisonResult.h"

#include <string>
#include <vector>

namespace parivox {

// The report's lines (ANSI, without line breaks).
std::vector<std::string> ReportLines(const TComparisonResult& result);

} // namespace parivox

#pragma once
// The comparison as most tests look at it: the text report's lines and the count of remarks.

#include "compare/Comparison.h"
#include "compare/ReportText.h"

#include <string>
#include <vector>

namespace parivox::test {

struct TComparisonReport {
    std::vector<std::string> Lines; // ANSI, without line breaks
    int RemarkCount = 0;            // barcodes that received a block
};

inline TComparisonReport RunComparison(const TComparisonInput& input, const TClock& clock,
                                       TProgressSink& sink)
{
    const TComparisonResult result = CompareExports(input, clock, sink);
    return {ReportLines(result), static_cast<int>(result.Remarks.size())};
}

} // namespace parivox::test

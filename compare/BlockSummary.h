#pragma once
// What the data forms say of a block of differing names beyond its rows: whether the names are
// one article written differently, the name most rows carry, each name's row and file counts,
// the files whose rows carry another name, and whether the barcode is one a company or a shop
// assigns itself. Made from a remark's rows when a form asks for it, never while the files are
// read, so the text report and the run pay nothing for it.

#include "compare/ComparisonResult.h"
#include "compare/NameVerdict.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace parivox {

struct TNameCount {
    std::string Name;        // ANSI, as first met
    std::uint32_t Rows = 0;  // rows carrying it (letter case ignored)
    std::uint32_t Files = 0; // files with at least one such row
};

struct TBlockSummary {
    TNameVerdict Verdict = TNameVerdict::DifferentArticles;
    std::vector<TNameCount> Names;             // in the order first met
    std::size_t Majority = 0;                  // the name most rows carry, the first met of a tie
    std::vector<std::uint32_t> DepartingFiles; // file numbers, ascending: a row of another name
    bool Restricted = false;                   // IsRestrictedBarCode
};

// The summary of a remark of differing names.
TBlockSummary SummariseBlock(const TRemark& remark);

// Per remark of `result`: the summary of a block of differing names, nothing for the others.
std::vector<std::optional<TBlockSummary>> SummariseBlocks(const TComparisonResult& result);

// Keeps the blocks of differing names whose verdict is `verdict`, those whose code the report
// calls no EAN code, and every remark of another kind; the remarks keep their order.
void KeepVerdict(TComparisonResult& result, TNameVerdict verdict);

} // namespace parivox

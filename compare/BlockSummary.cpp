/*
 * Condenses a remark's rows in two passes: the first numbers the names and counts their rows and
 * files, the second collects files of rows outside the majority name, which is known only after
 * all counting. SummariseBlocks and KeepVerdict each build summaries afresh through
 * SummariseBlock. Nothing is cached between them.
 */
#include "compare/BlockSummary.h"

#include "compare/BarCodesUnit.h"
#include "platform/AnsiText.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace parivox {

TBlockSummary SummariseBlock(const TRemark& remark)
{
    TBlockSummary summary;
    // Names are one when equal ignoring letter case, as the comparison counts them.
    std::unordered_map<std::string_view, std::size_t, TAnsiFoldedHash, TAnsiSameText> classOf;
    std::vector<std::vector<std::uint32_t>> files;
    std::vector<std::size_t> rowClass;
    rowClass.reserve(remark.Rows.size());
    for (const TReportRow& row : remark.Rows) {
        // The size is read before the push below, so a new name's number is the index of its entry
        // in both Names and files.
        const auto [at, added] = classOf.try_emplace(row.Name, summary.Names.size());
        if (added) {
            summary.Names.push_back({std::string(row.Name), 0, 0});
            files.emplace_back();
        }
        const std::size_t name = at->second;
        ++summary.Names[name].Rows;
        // Drops only consecutive repeats, to keep the lists short; the sort and unique below
        // remove the rest: files 0, 0, 1, 0 are stored as 0, 1, 0 and count as 2.
        if (files[name].empty() || files[name].back() != row.File)
            files[name].push_back(row.File);
        rowClass.push_back(name);
    }
    for (std::size_t i = 0; i < summary.Names.size(); ++i) {
        std::sort(files[i].begin(), files[i].end());
        files[i].erase(std::unique(files[i].begin(), files[i].end()), files[i].end());
        summary.Names[i].Files = static_cast<std::uint32_t>(files[i].size());
        // Strictly greater, so a tie keeps the earlier name: row counts 2, 3, 3 give Majority 1.
        if (summary.Names[i].Rows > summary.Names[summary.Majority].Rows)
            summary.Majority = i;
    }
    // A file that also holds majority rows is still listed if one of its rows departs.
    for (std::size_t r = 0; r < remark.Rows.size(); ++r)
        if (rowClass[r] != summary.Majority)
            summary.DepartingFiles.push_back(remark.Rows[r].File);
    std::sort(summary.DepartingFiles.begin(), summary.DepartingFiles.end());
    summary.DepartingFiles.erase(
        std::unique(summary.DepartingFiles.begin(), summary.DepartingFiles.end()),
        summary.DepartingFiles.end());

    std::vector<std::string> names;
    names.reserve(summary.Names.size());
    for (const TNameCount& name : summary.Names)
        names.push_back(name.Name);
    summary.Verdict = NamesVerdict(names);
    summary.Restricted = IsRestrictedBarCode(remark.BarCode);
    return summary;
}

std::vector<std::optional<TBlockSummary>> SummariseBlocks(const TComparisonResult& result)
{
    std::vector<std::optional<TBlockSummary>> summaries(result.Remarks.size());
    for (std::size_t i = 0; i < result.Remarks.size(); ++i)
        if (result.Remarks[i].Kind == TRemarkKind::Names)
            summaries[i] = SummariseBlock(result.Remarks[i]);
    return summaries;
}

void KeepVerdict(TComparisonResult& result, TNameVerdict verdict)
{
    // A block whose code is no EAN code stays for that remark, as every EAN remark does.
    std::erase_if(result.Remarks, [verdict](const TRemark& remark) {
        // The cheap tests come first, so remarks kept regardless of verdict are never summarised.
        return remark.Kind == TRemarkKind::Names && !remark.NotEan
               && SummariseBlock(remark).Verdict != verdict;
    });
}

} // namespace parivox

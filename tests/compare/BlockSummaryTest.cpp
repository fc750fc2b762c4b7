// The summary of a block of differing names: counts, the majority name and the files that
// depart from it, the verdict and the restricted flag; and the filter on the verdict.
#include "compare/BlockSummary.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace parivox {
namespace {

// A remark of differing names over rows given as (UTF-8 name, file number).
TRemark Block(const std::string& barCode,
              const std::vector<std::pair<const char*, std::uint32_t>>& rows, bool notEan = false)
{
    TRemark remark;
    remark.BarCode = barCode;
    remark.NotEan = notEan;
    // The rows' texts live as long as the test program, as a result would keep them.
    static TComparisonResult texts;
    int record = 0;
    for (const auto& [name, file] : rows)
        remark.Rows.push_back({texts.Keep(Utf8ToAnsi(name)), file, ++record, "C", false, false});
    return remark;
}

struct TShownCount {
    std::string Name; // UTF-8
    std::uint32_t Rows;
    std::uint32_t Files;
    bool operator==(const TShownCount&) const = default;
};

std::vector<TShownCount> Counts(const TBlockSummary& summary)
{
    std::vector<TShownCount> counts;
    for (const TNameCount& name : summary.Names)
        counts.push_back({AnsiToUtf8(name.Name), name.Rows, name.Files});
    return counts;
}

TEST(BlockSummary, CountsNamesIgnoringCaseAndNamesTheFilesThatDepart)
{
    // Three names; the second is carried by the most rows, in files 0 and 2; letter case
    // does not make a name of its own.
    const TBlockSummary summary = SummariseBlock(Block("4601234567893", {{"Квас 1,5 л", 0},
                                                                         {"Квас 0,5 л", 0},
                                                                         {"КВАС 0,5 Л", 2},
                                                                         {"Квас 0,5 л", 2},
                                                                         {"Квас 1 л", 3},
                                                                         {"Квас 1,5 л", 1}}));
    EXPECT_EQ(
        Counts(summary),
        (std::vector<TShownCount>{{"Квас 1,5 л", 2, 2}, {"Квас 0,5 л", 3, 2}, {"Квас 1 л", 1, 1}}));
    EXPECT_EQ(summary.Majority, 1u);
    // File 0 carries the majority name as well as another; file 2 only the majority name.
    EXPECT_EQ(summary.DepartingFiles, (std::vector<std::uint32_t>{0, 1, 3}));
    EXPECT_EQ(summary.Verdict, TNameVerdict::DifferentArticles);
    EXPECT_FALSE(summary.Restricted);
}

TEST(BlockSummary, ATieGoesToTheNameFirstMet)
{
    const TBlockSummary summary = SummariseBlock(
        Block("2001234567893",
              {{"Квас 1,5 л", 1}, {"Квас 1.5л", 0}, {"Квас 1.5л", 0}, {"Квас 1,5 л", 2}}));
    EXPECT_EQ(summary.Majority, 0u);
    EXPECT_EQ(summary.DepartingFiles, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(summary.Verdict, TNameVerdict::SameArticle);
    EXPECT_TRUE(summary.Restricted);
}

TEST(BlockSummary, KeepVerdictKeepsTheBlocksOfThatVerdictAndEveryEanRemark)
{
    TComparisonResult result;
    result.Remarks.push_back(Block("1", {{"Квас 1,5 л", 0}, {"Квас 1.5л", 0}}));
    result.Remarks.push_back(Block("2", {{"Квас 1,5 л", 0}, {"Квас 0,5 л", 0}}));
    TRemark notEan = Block("3", {{"Квас", 0}});
    notEan.Kind = TRemarkKind::NotEan;
    result.Remarks.push_back(notEan);
    result.Remarks.push_back(Block("4", {{"Чай", 0}, {"ЧАЙ.", 0}}, true));
    const auto codes = [](const TComparisonResult& kept) {
        std::string text;
        for (const TRemark& remark : kept.Remarks)
            text += remark.BarCode;
        return text;
    };
    TComparisonResult different = result;
    KeepVerdict(different, TNameVerdict::DifferentArticles);
    EXPECT_EQ(codes(different), "234");
    TComparisonResult same = result;
    KeepVerdict(same, TNameVerdict::SameArticle);
    EXPECT_EQ(codes(same), "134");

    const auto summaries = SummariseBlocks(result);
    ASSERT_EQ(summaries.size(), 4u);
    EXPECT_TRUE(summaries[0] && summaries[1] && summaries[3]);
    EXPECT_FALSE(summaries[2]);
}

} // namespace
} // namespace parivox

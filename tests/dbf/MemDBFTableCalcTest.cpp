// Calculated fields over the DBF table: the hook reads the row being fetched, deleted rows
// it skips included, and the fields then read the row the window shows.

#include "dbf/MemDBFTable.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace parivox::test {
namespace {

TEST(MemDBFTableCalc, CalcHookReadsTheFetchedRow)
{
    TTempDir dir;
    const std::string path = dir.File("table.dbf");
    TDbfWriter()
        .Field("KOD", 'C', 5)
        .Record({"a"})
        .Record({"b"}, /*deleted=*/true)
        .Record({"c"})
        .WriteFile(path);

    TMemDBFTable table;
    table.SetFileName(path);
    auto kod = std::make_unique<TStringField>(5);
    kod->SetFieldName("KOD");
    table.AddField(std::move(kod));
    auto calc = std::make_unique<TStringField>(5);
    calc->SetFieldName("LABEL");
    calc->SetFieldKind(TFieldKind::fkCalculated);
    table.AddField(std::move(calc));
    std::vector<std::string> seen;
    table.OnCalcFields
        = [&seen](TDataSet& ds) { seen.push_back(ds.RequireField("KOD").ValueText()); };

    table.OpenDataset();
    std::vector<std::string> walked;
    for (; !table.AtEnd(); table.MoveNext())
        walked.push_back(table.RequireField("KOD").ValueText());

    // The hook runs at every fetch, the deleted row the walk skips included.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(walked, (std::vector<std::string>{"a", "c"}));
}

} // namespace
} // namespace parivox::test

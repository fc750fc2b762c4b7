#include "compare/FileList.h"

#include "compare/Comparison.h"
#include "platform/FileHandle.h"
#include "platform/Utf8Path.h"
#include "tests/support/ComparisonReport.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/FolderOpens.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace parivox {
namespace {

using test::TExportLayout;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(FileList, UsableExportFilesInNameOrder)
{
    test::TTempDir dir;
    const std::vector<test::TExportRow> rows = {{"2001234567893", "A"}};
    TExportLayout lower;
    lower.LowerCaseNames = true;
    test::WriteExport(dir.File("lower.dbf"), rows, lower);
    TExportLayout noKey;
    noKey.Without = "KEYNUMBER";
    test::WriteExport(dir.File("nokey.dbf"), rows, noKey);
    test::WriteExport(dir.File("empty.dbf"), {});
    test::WriteExport(dir.File("UPPER.DBF"), rows);
    test::WriteExport(dir.File("export.txt"), rows);
    std::ofstream(Utf8Path(dir.File("garbage.dbf"))) << "this is no table";
    std::filesystem::create_directory(Utf8Path(dir.File("x.dbf")));

    const std::vector<TExportFileVerdict> verdicts = CheckExportFiles(dir.Path());
    std::vector<std::string> names;
    for (const TExportFileVerdict& v : verdicts)
        names.push_back(v.Name + (v.Usable ? " +" : " -"));
    EXPECT_THAT(names, ElementsAre("empty.dbf +", "garbage.dbf -", "lower.dbf +", "nokey.dbf -",
                                   "UPPER.DBF +", "x.dbf -"));
    EXPECT_EQ("KEYNUMBER", verdicts[3].MissingField);
    EXPECT_EQ("Field 'KEYNUMBER' not found", verdicts[3].Reason);
    EXPECT_TRUE(verdicts[1].MissingField.empty());
    EXPECT_FALSE(verdicts[1].Reason.empty());
    EXPECT_FALSE(verdicts[5].Reason.empty());

    const std::vector<std::string> expected = {"empty.dbf", "lower.dbf", "UPPER.DBF"};
    EXPECT_EQ(expected, ListExportFiles(dir.Path()));
    EXPECT_EQ(expected, ListExportFiles(dir.Path() + "/")); // no second delimiter
}

// Files made on Windows come in pairs such as SHOP01.DBF and SHOP01.DBT, whose memo file is
// looked for as SHOP01.dbt. A refresh and a comparison each find every such memo file with one
// reading of the folder, not one per file: with thousands of pairs, one per file took minutes.
TEST(FileList, MemoFilesOfWindowsMadePairsComeFromOneReadingOfTheFolder)
{
    test::TTempDir dir;
    std::vector<std::string> expected;
    for (int i = 1; i <= 20; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "SHOP%02d.", i);
        test::ExportWriter({{"2001234567893", "Name " + std::to_string(i)}})
            .Version(0x83)
            .WriteFile(dir.File(std::string(name) + "DBF"));
        std::ofstream(Utf8Path(dir.File(std::string(name) + "DBT"))) << std::string(512, '\0');
        expected.push_back(std::string(name) + "DBF");
    }
    test::ExportWriter({}).Version(0x83).WriteFile(dir.File("LOST.DBF")); // no memo file
    test::TFolderOpens opens(dir.Path());

    EXPECT_EQ(expected, ListExportFiles(dir.Path()));
    EXPECT_EQ(1, opens.Take());

    const TComparisonInput input{dir.Path(), expected, true};
    TProgressSink sink;
    const test::TComparisonReport report = test::RunComparison(
        input, [] { return 0.0; }, sink);
    EXPECT_EQ(1, report.RemarkCount); // one barcode, twenty names
    EXPECT_EQ(1, opens.Take());
}

// A file that could not be read may be a department's export: a scheduled check has to learn
// of it, where a file that is no export (or no file) is left out in silence.
TEST(FileList, FilesThatCouldNotBeReadAreToldFromFilesThatAreNoExports)
{
    test::TTempDir dir;
    const std::vector<test::TExportRow> rows = {{"2001234567893", "A"}};
    test::WriteExport(dir.File("a.dbf"), rows);
    std::ofstream(Utf8Path(dir.File("garbage.dbf"))) << "this is no table";
    TExportLayout noKey;
    noKey.Without = "KEYNUMBER";
    test::WriteExport(dir.File("nokey.dbf"), rows, noKey);
    std::filesystem::create_directory(Utf8Path(dir.File("x.dbf")));
    // An export whose memo file another holds, and one whose memo file is gone.
    test::ExportWriter(rows).Version(0x83).WriteFile(dir.File("held.dbf"));
    std::ofstream(Utf8Path(dir.File("held.dbt"))) << std::string(512, '\0');
    test::ExportWriter(rows).Version(0x83).WriteFile(dir.File("lost.dbf"));
    const TFileHandle holder = TFileHandle::OpenLocked(dir.File("held.dbt"));

    std::vector<std::string> verdicts;
    for (const TExportFileVerdict& v : CheckExportFiles(dir.Path()))
        verdicts.push_back(v.Name + (v.Usable ? " +" : v.Unreadable ? " unreadable" : " -"));
    EXPECT_THAT(verdicts, ElementsAre("a.dbf +", "garbage.dbf -", "held.dbf unreadable",
                                      "lost.dbf unreadable", "nokey.dbf -", "x.dbf -"));
}

TEST(FileList, FirstMissingFieldInLookupOrder)
{
    test::TTempDir dir;
    test::TDbfWriter().Field("KOD", 'C', 13).Field("NAME", 'C', 20).WriteFile(dir.File("a.dbf"));
    const std::vector<TExportFileVerdict> verdicts = CheckExportFiles(dir.Path());
    ASSERT_EQ(1u, verdicts.size());
    EXPECT_EQ("ISDEL", verdicts[0].MissingField);
}

TEST(FileList, FolderThatDoesNotExistGivesNothing)
{
    test::TTempDir dir;
    EXPECT_THAT(ListExportFiles(dir.File("none")), IsEmpty());
    EXPECT_THAT(ListExportFiles(dir.Path()), IsEmpty());
}

} // namespace
} // namespace parivox

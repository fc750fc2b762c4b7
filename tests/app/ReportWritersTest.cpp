// The forms' writers beyond their contents: an interruption stops every form, JSON strings are
// written as the library escapes them, and a file name tells its form.

#include "app/reports/ReportWriters.h"

#include "app/cli/CommandLine.h"
#include "app/reports/JsonWriter.h"
#include "app/reports/ReportFormats.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Signals.h"
#include "platform/Utf8Path.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/SignalCounter.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <tuple>

namespace parivox {
namespace {

// A signal held back during the writing (the command line's and the save's scopes hold it)
// stops every form within a batch of rows: a report of many rows is not written to its end
// first, and the workbook's scratch file goes with it.
TEST(ReportForms, AnInterruptionStopsTheWritingAndLeavesNoScratchFile)
{
    TComparisonResult result{test::At(10, 0, 0), test::At(10, 0, 9), {"a.dbf", "b.dbf"}, {}, {}};
    for (int i = 0; i < 20000; ++i) {
        TRemark& remark = result.Remarks.emplace_back();
        remark.Kind = TRemarkKind::Names;
        remark.BarCode = std::to_string(4600000000000 + i);
        remark.NamesInBlock = 2;
        remark.Rows.push_back({"Milk", 0, i + 1, "Dairy", false, false});
        remark.Rows.push_back({"Kefir", 1, i + 1, "Dairy", false, false});
    }
    test::TTempDir scratch;
#ifndef _WIN32
    const char* before = std::getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", scratch.Path().c_str(), 1);
#endif
    for (const char* name : {"xlsx", "csv", "json", "text"}) {
        SCOPED_TRACE(name);
        const TReportFormat* format = FindReportFormat(name);
        test::TSignalCounter counter(SIGTERM);
        {
            const TInterruptScope interrupts;
            std::raise(SIGTERM);
            int signal = 0;
            try {
                format->WriteReport(result, TReportOptions{});
            } catch (const EInterrupted& e) {
                signal = e.Signal();
            }
            EXPECT_EQ(SIGTERM, signal);
        }
        EXPECT_EQ(1, test::TSignalCounter::Count);
        EXPECT_TRUE(std::filesystem::is_empty(Utf8Path(scratch.Path())));
    }
#ifndef _WIN32
    if (before)
        setenv("TMPDIR", saved.c_str(), 1);
    else
        unsetenv("TMPDIR");
#endif
}

// The writer takes most strings as they are and leaves the rest to the library: whichever way
// a string goes, its text is the library's, ill-formed UTF-8 replaced and controls escaped.
TEST(JsonStrings, EveryStringIsWrittenAsTheLibraryEscapesIt)
{
    const std::string cases[] = {
        "",
        "plain",
        "Молоко 3,2%",
        "a\"quote",
        "back\\slash",
        "tab\there",
        std::string("nul\0byte", 8),
        "\x1f\x7f",
        "\xf0\x9f\x99\x82 four bytes",
        "\xc3",                         // cut short
        "\xc0\xaf",                     // overlong
        "\xe0\x80\xaf",                 // overlong, three bytes
        "\xed\xa0\x80",                 // a surrogate
        "\xf4\x90\x80\x80",             // past U+10FFFF
        "\xf5\x80\x80\x80",             // no such lead byte
        "\xe2\x82",                     // cut short, three bytes
        "\xe2\x28\xa1",                 // a bad continuation
        "\xf0\x90\x80\x28",             // a bad last continuation
        "\xef\xbf\xbf\xf4\x8f\xbf\xbf", // the last of each plane allowed
        "\x80",                         // a continuation alone
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(testing::PrintToString(text));
        std::string written;
        TJsonWriter out(written, -1);
        out.BeginObject();
        out.Key(text);
        out.String(text);
        out.EndObject();
        const std::string expected
            = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        EXPECT_EQ("{" + expected + ":" + expected + "}", written);
    }
    // Every byte of the window's code page, alone and in a text, as its UTF-8 is written.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string ansi = "a" + std::string(1, static_cast<char>(byte)) + "b";
        SCOPED_TRACE(byte);
        std::string written, expected;
        TJsonWriter(written, -1).AnsiString(ansi);
        TJsonWriter(expected, -1).String(AnsiToUtf8(ansi));
        EXPECT_EQ(expected, written);
    }
}

// The save and the save dialog ask the table which form a name is in: by its extension,
// whatever its letter case.
TEST(ReportForms, AFileNameTellsItsFormByItsExtension)
{
    struct Case {
        const char* Name;
        const char* Form; // null: none
    };
    const Case cases[] = {
        {"report.txt", "text"},  {"REPORT.XLSX", "xlsx"},     {"a.b.Csv", "csv"},
        {"report.json", "json"}, {"report.xlsx.txt", "text"}, {"report", nullptr},
        {".xlsx", nullptr},      {"report.xls", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TReportFormat* format = FormatOfFileName(c.Name);
        ASSERT_EQ(c.Form != nullptr, format != nullptr);
        if (format) {
            EXPECT_EQ(c.Form, format->Name);
        }
    }
}

} // namespace
} // namespace parivox

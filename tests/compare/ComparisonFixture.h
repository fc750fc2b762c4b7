#pragma once
// The comparison tests' fixture: exports written into a folder of their own, a run with a fixed
// clock and a sink that records what the run tells it.

#include "compare/BarCodesUnit.h"
#include "compare/Comparison.h"
#include "compare/ExportReader.h"
#include "compare/FileList.h"
#include "platform/Utf8Path.h"
#include "tests/support/ComparisonReport.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/LargeFiles.h"
#include "tests/support/SettingsGuard.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace parivox::test {

class ECancelled : public Exception {
public:
    using Exception::Exception;
};

// Records every call in order; CheckCancel raises at its CancelAt-th call after a SetPercent.
// A CheckCancel on its own is the run waiting for a file to be read: how often that happens
// depends on the machine, so it is recorded apart ("wait") and counted in Waits.
class TRecordingSink : public TProgressSink {
public:
    std::vector<std::string> Events;
    std::vector<std::string> Steps;
    std::vector<double> Percents;
    int Checks = 0;
    int Waits = 0;
    int Stops = 0;
    int CancelAt = 0;

    void SetStepText(const std::string& ansi) override
    {
        Events.push_back("step");
        Steps.push_back(AnsiToUtf8(ansi));
    }
    void SetPercent(double percent) override
    {
        Events.push_back("percent");
        Percents.push_back(percent);
    }
    void CheckCancel() override
    {
        if (Events.empty() || Events.back() != "percent") {
            Events.push_back("wait");
            ++Waits;
            return;
        }
        Events.push_back("check");
        if (++Checks == CancelAt)
            throw ECancelled(Utf8ToAnsi("Прервано пользователем!"));
    }
    void Stop() override
    {
        Events.push_back("stop");
        ++Stops;
    }
};

inline std::string Ean13(const std::string& twelve)
{
    return twelve + CalcEANCheckDigit(twelve);
}

class ComparisonTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<TExportRow>& rows,
                      const TExportLayout& layout = {})
    {
        test::WriteExport(Dir.File(name), rows, layout);
        return name;
    }

    // The start at 14:05:07, the end at 14:05:09.
    TComparisonReport Run(const std::vector<std::string>& names, bool check = true)
    {
        TComparisonInput input{Dir.Path(), names, check};
        int calls = 0;
        const TClock clock
            = [&calls] { return ++calls == 1 ? test::At(14, 5, 7) : test::At(14, 5, 9); };
        return RunComparison(input, clock, Sink);
    }

    // Filler rows: valid, distinct barcodes under one name each.
    static std::vector<TExportRow> Fillers(int count, int base)
    {
        std::vector<TExportRow> rows;
        for (int i = 0; i < count; ++i) {
            char digits[16];
            std::snprintf(digits, sizeof digits, "4600000%05d", base + i);
            rows.push_back({Ean13(digits), "Filler " + std::to_string(base + i)});
        }
        return rows;
    }

    // The lines of the report between the start line and the empty line before the end.
    static std::vector<std::string> Body(const TComparisonReport& report)
    {
        const std::vector<std::string> lines = Utf8Lines(report.Lines);
        return {lines.begin() + 1, lines.end() - 2};
    }

    test::TTempDir Dir;
    TRecordingSink Sink;
};

} // namespace parivox::test

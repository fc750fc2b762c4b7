// The Windows window's memo filled in parts under the run's progress display, and the file a
// save's chosen type writes: on real controls of a window of the test's own.

#include "app/win32/MemoFill.h"
#include "app/win32/SaveChoice.h"
#include "platform/CodePage.h"
#include "platform/win32/Wide.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>
#include <windows.h>

namespace parivox::win32 {
namespace {

// A multi-line EDIT as the window's memo is, destroyed with the test.
class TMemo {
public:
    TMemo()
        : FHandle(::CreateWindowExW(
            0, L"EDIT", L"",
            WS_POPUP | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | WS_HSCROLL | WS_VSCROLL, 0,
            0, 400, 200, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr))
    {
        ::SendMessageW(FHandle, EM_SETLIMITTEXT, 0, 0);
    }
    ~TMemo() { ::DestroyWindow(FHandle); }
    TMemo(const TMemo&) = delete;
    TMemo& operator=(const TMemo&) = delete;

    HWND Handle() const { return FHandle; }
    std::wstring Text() const
    {
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(FHandle)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(FHandle, text.data(), static_cast<int>(text.size()))));
        return text;
    }

private:
    HWND FHandle;
};

// Records what the progress display is told; raises at the CheckCancel numbered CancelAt.
class TRecordingSink final : public TProgressSink {
public:
    explicit TRecordingSink(int cancelAt = -1) : FCancelAt(cancelAt) {}
    void SetStepText(const std::string& ansi) override { Steps.push_back(AnsiToUtf8(ansi)); }
    void SetPercent(double percent) override { Percents.push_back(percent); }
    void CheckCancel() override
    {
        if (++Checks == FCancelAt)
            throw std::runtime_error("cancelled");
    }

    std::vector<std::string> Steps;
    std::vector<double> Percents;
    int Checks = 0;

private:
    int FCancelAt;
};

// Enough lines for several parts: Cyrillic ANSI text, CR LF ends.
std::vector<std::string> ReportOf(std::size_t count)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(
            Utf8ToAnsi("Штрих-код " + std::to_string(i) + ": \"Молоко 3,2%\" и \"Кефир\""));
    return lines;
}

std::wstring TextOf(const std::vector<std::string>& ansiLines)
{
    std::wstring text;
    for (const std::string& line : ansiLines)
        text += Widen(AnsiToUtf8(line)) + L"\r\n";
    return text;
}

TEST(Win32MemoFill, TheWholeReportIsInTheMemoAndTheProgressSaysSoPartByPart)
{
    const std::vector<std::string> report = ReportOf(80000);
    TMemo memo;
    TRecordingSink progress;
    FillMemo(memo.Handle(), report, &progress);
    EXPECT_EQ(TextOf(report), memo.Text());
    // Several parts, each named in the progress window with its line, the last the count.
    ASSERT_GE(progress.Steps.size(), 3u);
    EXPECT_EQ(MemoFillStepText(report.size(), report.size()), progress.Steps.back());
    EXPECT_THAT(progress.Steps.front(), ::testing::StartsWith("Вывод отчёта в окно: строка "));
    EXPECT_DOUBLE_EQ(100.0, progress.Percents.back());
    EXPECT_GE(progress.Checks, static_cast<int>(progress.Steps.size()));
    // Still a memo to edit: a typed line goes in.
    ::SendMessageW(memo.Handle(), EM_SETSEL, 0, 0);
    ::SendMessageW(memo.Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"x"));
    EXPECT_EQ(L"x" + TextOf(report), memo.Text());
}

TEST(Win32MemoFill, ACancelWhileTheMemoFillsLeavesItsFormerText)
{
    TMemo memo;
    FillMemo(memo.Handle(), ReportOf(3), nullptr);
    const std::wstring former = memo.Text();
    for (const int cancelAt : {1, 2, 3}) {
        SCOPED_TRACE(cancelAt);
        TRecordingSink progress(cancelAt);
        EXPECT_THROW(FillMemo(memo.Handle(), ReportOf(80000), &progress), std::runtime_error);
        EXPECT_EQ(former, memo.Text());
    }
}

TEST(Win32SaveChoice, TheChosenTypeDecidesTheExtension)
{
    struct Case {
        const wchar_t* Name;
        TSaveType Type;
        const wchar_t* Written;
    };
    const Case cases[] = {
        {L"C:\\Отчёты\\report.txt", TSaveType::Workbook, L"C:\\Отчёты\\report.xlsx"},
        {L"C:\\Отчёты\\report.TXT", TSaveType::Workbook, L"C:\\Отчёты\\report.xlsx"},
        {L"C:\\Отчёты\\report.xlsx", TSaveType::Workbook, L"C:\\Отчёты\\report.xlsx"},
        {L"C:\\Отчёты\\report.v2", TSaveType::Workbook, L"C:\\Отчёты\\report.v2.xlsx"},
        {L"C:\\Отчёты\\report.xlsx", TSaveType::Text, L"C:\\Отчёты\\report.txt"},
        {L"C:\\Отчёты\\report.txt", TSaveType::Text, L"C:\\Отчёты\\report.txt"},
        {L"C:\\Отчёты\\report.xlsx", TSaveType::AllFiles, L"C:\\Отчёты\\report.xlsx"},
        {L"C:\\Отчёты\\report.csv", TSaveType::AllFiles, L"C:\\Отчёты\\report.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.Name));
        EXPECT_EQ(std::wstring(c.Written), SaveNameForType(c.Name, c.Type));
    }
}

} // namespace
} // namespace parivox::win32

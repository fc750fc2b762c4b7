#include "app/win32/MemoFill.h"

#include "platform/CodePage.h"

#include <array>

namespace parivox::win32 {

namespace {

// Characters a part: about 14,000 report lines, a second or two of the control's work under
// Wine, so the progress display moves and a cancel is taken within that. Smaller parts cost
// the control more in all (each part is a replace it lays out on its own).
constexpr std::size_t PartCharacters = 1u << 20;

std::wstring MemoWindowText(HWND memo)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(memo)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(memo, text.data(), static_cast<int>(text.size()))));
    return text;
}

void Append(HWND memo, const std::wstring& part)
{
    const auto end = static_cast<WPARAM>(::GetWindowTextLengthW(memo));
    ::SendMessageW(memo, EM_SETSEL, end, static_cast<LPARAM>(end));
    ::SendMessageW(memo, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(part.c_str()));
}

} // namespace

std::string MemoFillStepText(std::size_t line, std::size_t count)
{
    return "Вывод отчёта в окно: строка " + std::to_string(line) + " из " + std::to_string(count);
}

void FillMemo(HWND memo, const std::vector<std::string>& ansiLines, TProgressSink* progress)
{
    // One pass, each byte's character looked up in a table made once.
    std::array<wchar_t, 256> characters{};
    for (std::size_t c = 0; c < characters.size(); ++c)
        characters[c] = static_cast<wchar_t>(AnsiToUnicode(static_cast<unsigned char>(c)));
    const std::wstring former = progress ? MemoWindowText(memo) : std::wstring();
    // Drawn once, full: a part drawn as it comes in would cost the control more again.
    ::SendMessageW(memo, WM_SETREDRAW, FALSE, 0);
    try {
        ::SetWindowTextW(memo, L"");
        std::wstring part;
        part.reserve(PartCharacters + 1024);
        for (std::size_t i = 0; i < ansiLines.size(); ++i) {
            for (const char c : ansiLines[i])
                part += characters[static_cast<unsigned char>(c)];
            part += L"\r\n";
            if (part.size() < PartCharacters && i + 1 < ansiLines.size())
                continue;
            if (progress) {
                progress->SetStepText(Utf8ToAnsi(MemoFillStepText(i + 1, ansiLines.size())));
                progress->SetPercent(static_cast<double>(i + 1) / ansiLines.size() * 100.0);
                progress->CheckCancel();
            }
            Append(memo, part);
            part.clear();
        }
        if (progress)
            progress->CheckCancel();
    } catch (...) {
        ::SetWindowTextW(memo, former.c_str());
        ::SendMessageW(memo, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(memo, nullptr, TRUE);
        throw;
    }
    // At the top, as a text set at once shows; nothing to undo.
    ::SendMessageW(memo, EM_SETSEL, 0, 0);
    ::SendMessageW(memo, EM_SCROLLCARET, 0, 0);
    ::SendMessageW(memo, EM_EMPTYUNDOBUFFER, 0, 0);
    ::SendMessageW(memo, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(memo, nullptr, TRUE);
}

} // namespace parivox::win32

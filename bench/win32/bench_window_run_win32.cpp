// The Windows window's comparison, timed as a user meets it: the real window over an export
// folder, every listed file ticked, the barcode check off (on with --check), the compare
// button pressed through the window's own handler with the progress viewer live, until the
// memo shows the report. One run per process, so that each starts as fresh as a `parivox
// compare` run does.
//
//   bench_window_run_win32 [--check] [--cancel-in-memo] FOLDER
//
// Prints the two lines bench_window_run prints: "window run: S s press to report shown, N
// files, M report lines; the comparison C s, the memo D s", then "window cpu: the comparison
// C s, the memo D s, the process P s"; then "window control: E s in the memo's own handling of
// its messages, R s the rest"; exits 0, or 1 when no report came, 2 on bad arguments.
// C runs from the press to the memo's WM_SETTEXT; D is the memo taking the text in and
// painting its first page. E is the time the EDIT control spent in the messages it was sent
// from the press on (outermost calls only), R = S - E: the window's own time, measured in the
// same run, apart from the control's.
// With --cancel-in-memo, Esc goes to the progress window once the memo has taken its second
// part of the report, and the run must stop there: the memo's former text back, the box saying
// the run was cancelled. Prints "memo cancel: ..." and exits 0 when so, 1 when not.

#include "app/form/FormDesign.h"
#include "app/win32/MainWindow.h"
#include "bench/ProcessCpu.h"
#include "platform/Exception.h"
#include "platform/ProgramArguments.h"
#include "platform/win32/Wide.h"

#include <chrono>
#include <commctrl.h>
#include <cstdio>
#include <exception>
#include <objbase.h>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace {

using TClock = std::chrono::steady_clock;

// When the report reached the memo; with CancelInMemo, Esc sent at its second part.
struct TMemoWatch {
    std::optional<TClock::time_point> HandedOver;
    double HandedOverCpu = 0;
    bool CancelInMemo = false;
    int Depth = 0;
    TClock::duration InControl{};
    int Parts = 0;
    std::optional<TClock::time_point> EscapeSent;
};

// The message boxes' texts, each answered OK.
std::vector<std::wstring> Boxes;

LRESULT CALLBACK AnswerBoxes(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t windowClass[16]{};
        ::GetClassNameW(box, windowClass, 16);
        if (std::wstring(windowClass) == L"#32770") {
            std::wstring text;
            for (HWND child = ::FindWindowExW(box, nullptr, L"STATIC", nullptr); child;
                 child = ::FindWindowExW(box, child, L"STATIC", nullptr)) {
                wchar_t line[512]{};
                ::GetWindowTextW(child, line, 512);
                text += line;
            }
            Boxes.push_back(text);
            ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK WatchMemo(HWND memo, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                           DWORD_PTR data)
{
    auto* watch = reinterpret_cast<TMemoWatch*>(data);
    if (message == WM_SETTEXT && !watch->HandedOver) {
        watch->HandedOver = TClock::now();
        watch->HandedOverCpu = parivox::bench::ProcessCpuSeconds();
    }
    if (message == EM_REPLACESEL && ++watch->Parts == 2 && watch->CancelInMemo) {
        if (const HWND progress = ::FindWindowW(L"ProgressViewerFormClass", nullptr)) {
            ::PostMessageW(progress, WM_KEYDOWN, VK_ESCAPE, 1);
            watch->EscapeSent = TClock::now();
        }
    }
    const auto start = watch->Depth++ == 0 ? TClock::now() : TClock::time_point{};
    const LRESULT result = ::DefSubclassProc(memo, message, wParam, lParam);
    if (--watch->Depth == 0)
        watch->InControl += TClock::now() - start;
    return result;
}

// The child of that class whose text or style fits; null when none does.
HWND ChildOf(HWND window, const wchar_t* windowClass, const std::wstring& text, DWORD style = 0)
{
    for (HWND child = ::FindWindowExW(window, nullptr, windowClass, nullptr); child;
         child = ::FindWindowExW(window, child, windowClass, nullptr)) {
        const auto childStyle = static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE));
        std::wstring childText(static_cast<std::size_t>(::GetWindowTextLengthW(child)) + 1, L'\0');
        childText.resize(static_cast<std::size_t>(
            ::GetWindowTextW(child, childText.data(), static_cast<int>(childText.size()))));
        if ((text.empty() || childText == text) && (childStyle & style) == style)
            return child;
    }
    return nullptr;
}

void DrainMessages()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

int Run(const std::string& folder, bool checkBarCodes, bool cancelInMemo)
{
    using namespace parivox;
    win32::TMainWindow window(folder);
    window.Show(SW_SHOWNORMAL);
    DrainMessages();
    const HWND frame = window.Handle();
    const HWND list = ChildOf(frame, WC_LISTVIEWW, {});
    const HWND memo = ChildOf(frame, L"EDIT", {}, ES_MULTILINE);
    const HWND compare = ChildOf(frame, L"BUTTON", win32::Widen(design::Button1Text));
    const HWND check = ChildOf(frame, L"BUTTON", win32::Widen(design::CheckBarCodesText));
    if (!list || !memo || !compare || !check)
        throw Exception("bench_window_run_win32: the window's controls were not found");
    // Every listed file is ticked by the listing itself.
    const int files = ListView_GetItemCount(list);
    if (files == 0) {
        std::fprintf(stderr, "bench_window_run_win32: no export files listed in %s\n",
                     folder.c_str());
        return 1;
    }
    ::SendMessageW(check, BM_SETCHECK, checkBarCodes ? BST_CHECKED : BST_UNCHECKED, 0);
    const std::wstring former = cancelInMemo ? L"Прежний текст\r\n" : L"";
    ::SetWindowTextW(memo, former.c_str());
    DrainMessages();

    TMemoWatch watch;
    watch.CancelInMemo = cancelInMemo;
    const HHOOK hook
        = cancelInMemo ? ::SetWindowsHookExW(WH_CBT, &AnswerBoxes, nullptr, ::GetCurrentThreadId())
                       : nullptr;
    ::SetWindowSubclass(memo, &WatchMemo, 1, reinterpret_cast<DWORD_PTR>(&watch));
    const double pressedCpu = parivox::bench::ProcessCpuSeconds();
    const auto pressed = TClock::now();
    ::SendMessageW(frame, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(compare), BN_CLICKED),
                   reinterpret_cast<LPARAM>(compare));
    // Shown means painted: the memo draws its first page here, not later.
    ::UpdateWindow(memo);
    const auto shown = TClock::now();
    const double shownCpu = parivox::bench::ProcessCpuSeconds();
    ::RemoveWindowSubclass(memo, &WatchMemo, 1);
    if (hook)
        ::UnhookWindowsHookEx(hook);
    if (cancelInMemo) {
        std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(memo)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            ::GetWindowTextW(memo, text.data(), static_cast<int>(text.size()))));
        const bool kept = text == former;
        const bool told = Boxes.size() == 1 && Boxes.front() == L"Прервано пользователем!";
        std::printf(
            "memo cancel: Esc sent at the memo's part 2 (%.1f s after the press), the"
            " fill stopped after part %d, %.3f s from Esc to the box closed; the memo's"
            " former text back: %s; one box saying the run was cancelled: %s\n",
            watch.EscapeSent ? std::chrono::duration<double>(*watch.EscapeSent - pressed).count()
                             : -1.0,
            watch.Parts,
            watch.EscapeSent ? std::chrono::duration<double>(shown - *watch.EscapeSent).count()
                             : -1.0,
            kept ? "yes" : "NO", told ? "yes" : "NO");
        return watch.EscapeSent && watch.Parts == 2 && kept && told ? 0 : 1;
    }

    const double seconds = std::chrono::duration<double>(shown - pressed).count();
    const auto lines = static_cast<int>(::SendMessageW(memo, EM_GETLINECOUNT, 0, 0));
    if (!watch.HandedOver || ::GetWindowTextLengthW(memo) == 0) {
        std::fprintf(stderr, "bench_window_run_win32: no report after %.0f s\n", seconds);
        return 1;
    }
    std::printf(
        "window run: %.3f s press to report shown, %d files, %d report lines; the comparison"
        " %.3f s, the memo %.3f s\n",
        seconds, files, lines, std::chrono::duration<double>(*watch.HandedOver - pressed).count(),
        std::chrono::duration<double>(shown - *watch.HandedOver).count());
    std::printf("window cpu: the comparison %.3f s, the memo %.3f s, the process %.3f s\n",
                watch.HandedOverCpu - pressedCpu, shownCpu - watch.HandedOverCpu, shownCpu);
    const double inControl = std::chrono::duration<double>(watch.InControl).count();
    std::printf("window control: %.3f s in the memo's own handling of its messages, %.3f s the"
                " rest\n",
                inControl, seconds - inControl);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = parivox::ProgramArguments(argc, argv);
    std::size_t at = 0;
    const bool checkBarCodes = at < arguments.size() && arguments[at] == "--check";
    at += checkBarCodes ? 1 : 0;
    const bool cancelInMemo = at < arguments.size() && arguments[at] == "--cancel-in-memo";
    at += cancelInMemo ? 1 : 0;
    if (arguments.size() != at + 1) {
        std::fprintf(stderr, "usage: bench_window_run_win32 [--check] [--cancel-in-memo] FOLDER\n");
        return 2;
    }
    const HRESULT com
        = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    int code = 1;
    try {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&controls);
        code = Run(arguments.back(), checkBarCodes, cancelInMemo);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_window_run_win32: %s\n", parivox::ExceptionText(e).c_str());
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return code;
}

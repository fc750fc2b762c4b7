// The memo's controls alone, timed taking a report's text: how long each takes the same text
// and shows its first page, apart from any comparison. What remains of the window's run over
// this is the control's own time.
//
//   bench_memo_fill_win32 REPORT.txt [WAY...]
//
// REPORT.txt is a report as the command line writes it (UTF-8, LF). Each control is made as
// the window makes its memo (its styles, no text limit, Tahoma of 13 pixels) but for what its
// way changes. WAY is one of
//   edit                  the EDIT control by one WM_SETTEXT
//   edit-chunks           the EDIT control in parts, by the window's own FillMemo
//   edit-chunks-progress  the same under the run's progress window, as the window fills it
//   edit-hidden           WM_SETTEXT while the control is hidden, then shown
//   edit-wrap             WM_SETTEXT, words wrapped (no ES_AUTOHSCROLL, no WS_HSCROLL)
//   edit-limit            WM_SETTEXT, the control's own text limit left as it is
//   edit-system-font      WM_SETTEXT, the control's own font
//   edit-own-dc           WM_SETTEXT, an EDIT superclass with a DC of its own (CS_OWNDC): the
//                         control takes a DC for every line it measures
//   richedit-stream       RichEdit 4.1 by EM_STREAMIN
//   richedit-settext      RichEdit 4.1 by WM_SETTEXT
//   richedit20-settextex  RichEdit 2.0 by EM_SETTEXTEX
// the two ways the window could use (edit, edit-chunks) when none is given: under Wine the
// RichEdit ways take minutes on a report of 180,000 lines. Prints one line per way: "memo
// fill: WAY S s (cpu C s), N lines".

#include "app/form/ViewerProgressSink.h"
#include "app/win32/MemoFill.h"
#include "bench/ProcessCpu.h"
#include "platform/CodePage.h"
#include "platform/ProgramArguments.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <richedit.h>
#include <string>
#include <vector>
#include <windows.h>

namespace {

struct TStreamSource {
    const std::wstring* Text;
    std::size_t Offset; // in bytes
};

DWORD CALLBACK StreamOut(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* done)
{
    auto* source = reinterpret_cast<TStreamSource*>(cookie);
    const std::size_t total = source->Text->size() * sizeof(wchar_t);
    const std::size_t n
        = std::min<std::size_t>(static_cast<std::size_t>(size), total - source->Offset);
    std::memcpy(buffer, reinterpret_cast<const char*>(source->Text->data()) + source->Offset, n);
    source->Offset += n;
    *done = static_cast<LONG>(n);
    return 0;
}

WNDPROC EditProc = nullptr;

LRESULT CALLBACK OwnDcEdit(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::CallWindowProcW(EditProc, window, message, wParam, lParam);
}

// The window's memo styles (app/win32/MainWindow.cpp), as a top-level window here.
constexpr DWORD MemoStyle = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE
                            | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL;

struct TWay {
    std::string Name;
    const char* Text;
    const wchar_t* WindowClass;
    DWORD DroppedStyle = 0;
    bool Hidden = false;
    bool SystemFont = false;
};

HWND MakeControl(const TWay& way, HFONT font)
{
    const HWND control
        = ::CreateWindowExW(WS_EX_CLIENTEDGE, way.WindowClass, L"",
                            (MemoStyle & ~way.DroppedStyle) | (way.Hidden ? 0 : WS_VISIBLE), 0, 0,
                            835, 400, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (control && !way.SystemFont)
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    ::UpdateWindow(control);
    return control;
}

void Drain()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&message);
}

template <class TFill>
void Time(const TWay& way, HFONT font, TFill fill)
{
    const HWND control = MakeControl(way, font);
    if (!control) {
        std::printf("memo fill: %s: no control\n", way.Text);
        return;
    }
    Drain();
    const double cpu = parivox::bench::ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    fill(control);
    if (way.Hidden)
        ::ShowWindow(control, SW_SHOWNORMAL);
    ::UpdateWindow(control);
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto lines = ::SendMessageW(control, EM_GETLINECOUNT, 0, 0);
    std::printf("memo fill: %s %.3f s (cpu %.3f s), %ld lines\n", way.Text, seconds,
                parivox::bench::ProcessCpuSeconds() - cpu, static_cast<long>(lines));
    std::fflush(stdout);
    ::DestroyWindow(control);
    Drain();
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = parivox::ProgramArguments(argc, argv);
    if (arguments.empty()) {
        std::fprintf(stderr, "usage: bench_memo_fill_win32 REPORT.txt [WAY...]\n");
        return 2;
    }
    std::FILE* in = ::_wfopen(parivox::win32::Widen(arguments.front()).c_str(), L"rb");
    if (!in) {
        std::fprintf(stderr, "bench_memo_fill_win32: cannot open %s\n", arguments.front().c_str());
        return 1;
    }
    std::string bytes;
    char chunk[65536];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        bytes.append(chunk, n);
    std::fclose(in);
    std::wstring text;
    for (const wchar_t c : parivox::win32::Widen(bytes)) {
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    std::vector<std::string> ansiLines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find('\n', at);
        if (end == std::string::npos)
            end = bytes.size();
        ansiLines.push_back(parivox::Utf8ToAnsi(std::string_view(bytes).substr(at, end - at)));
        at = end + 1;
    }
    WNDCLASSEXW ownDc{};
    ownDc.cbSize = sizeof(ownDc);
    if (::GetClassInfoExW(nullptr, L"EDIT", &ownDc)) {
        EditProc = ownDc.lpfnWndProc;
        ownDc.lpfnWndProc = &OwnDcEdit;
        ownDc.hInstance = ::GetModuleHandleW(nullptr);
        ownDc.lpszClassName = L"ParivoxOwnDcEdit";
        ownDc.style |= CS_OWNDC;
        ::RegisterClassExW(&ownDc);
    }
    ::LoadLibraryW(L"msftedit.dll");
    ::LoadLibraryW(L"riched20.dll");
    // The window's memo font at 96 pixels per inch.
    const HFONT font = ::CreateFontW(13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    const std::vector<TWay> ways{
        {"edit-chunks", "EDIT, in parts as the window fills it", L"EDIT"},
        {"edit-chunks-progress", "EDIT, in parts under the progress window", L"EDIT"},
        {"edit", "EDIT, WM_SETTEXT", L"EDIT"},
        {"edit-hidden", "EDIT, WM_SETTEXT hidden, then shown", L"EDIT", 0, true},
        {"edit-wrap", "EDIT, WM_SETTEXT, words wrapped", L"EDIT", ES_AUTOHSCROLL | WS_HSCROLL},
        {"edit-limit", "EDIT, WM_SETTEXT, its own text limit", L"EDIT"},
        {"edit-system-font", "EDIT, WM_SETTEXT, its own font", L"EDIT", 0, false, true},
        {"edit-own-dc", "EDIT superclass with CS_OWNDC, WM_SETTEXT", L"ParivoxOwnDcEdit"},
        {"richedit-stream", "RichEdit 4.1, EM_STREAMIN", MSFTEDIT_CLASS},
        {"richedit-settext", "RichEdit 4.1, WM_SETTEXT", MSFTEDIT_CLASS},
        {"richedit20-settextex", "RichEdit 2.0, EM_SETTEXTEX", RICHEDIT_CLASSW},
    };
    for (const TWay& way : ways) {
        const bool asked
            = arguments.size() == 1
                  ? way.Name == "edit" || way.Name == "edit-chunks"
                  : std::find(arguments.begin() + 1, arguments.end(), way.Name) != arguments.end();
        if (!asked)
            continue;
        Time(way, font, [&](HWND c) {
            if (way.Name == "edit-chunks") {
                ::SendMessageW(c, EM_SETLIMITTEXT, 0, 0);
                parivox::win32::FillMemo(c, ansiLines, nullptr);
            } else if (way.Name == "edit-chunks-progress") {
                ::SendMessageW(c, EM_SETLIMITTEXT, 0, 0);
                parivox::TViewerProgressSink progress(parivox::Utf8ToAnsi("Сравнение"));
                parivox::win32::FillMemo(c, ansiLines, &progress);
                progress.Stop();
            } else if (way.Name == "richedit-stream") {
                ::SendMessageW(c, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
                TStreamSource source{&text, 0};
                EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &StreamOut};
                ::SendMessageW(c, EM_STREAMIN, SF_TEXT | SF_UNICODE,
                               reinterpret_cast<LPARAM>(&stream));
            } else if (way.Name == "richedit20-settextex") {
                ::SendMessageW(c, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
                SETTEXTEX how{ST_DEFAULT, 1200};
                ::SendMessageW(c, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how),
                               reinterpret_cast<LPARAM>(text.c_str()));
            } else if (way.Name == "richedit-settext") {
                ::SendMessageW(c, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
                ::SetWindowTextW(c, text.c_str());
            } else {
                if (way.Name != "edit-limit")
                    ::SendMessageW(c, EM_SETLIMITTEXT, 0, 0);
                ::SetWindowTextW(c, text.c_str());
            }
        });
    }
    ::DeleteObject(font);
    return 0;
}

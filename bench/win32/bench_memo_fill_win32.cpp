// The memo's controls alone, timed taking a report's text: how long each takes the same text
// and shows its first page, apart from any comparison. What remains of the window's run over
// this is the control's own time.
//
//   bench_memo_fill_win32 REPORT.txt [WAY...]
//
// REPORT.txt is a report as the command line writes it (UTF-8, LF). WAY is edit (the EDIT
// control by WM_SETTEXT), edit-chunks (the EDIT control in parts, by the window's own
// FillMemo), richedit-stream (RichEdit 4.1 by EM_STREAMIN) or richedit-settext; all of them when
// none is given. Prints one line per way: "memo fill: WAY S s (cpu C s), N lines".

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

HWND MakeControl(const wchar_t* windowClass)
{
    const HWND control = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, windowClass, L"",
        WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL
            | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
        0, 0, 835, 400, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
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
void Time(const char* way, const wchar_t* windowClass, TFill fill)
{
    const HWND control = MakeControl(windowClass);
    if (!control) {
        std::printf("memo fill: %s: no control\n", way);
        return;
    }
    Drain();
    const double cpu = parivox::bench::ProcessCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    fill(control);
    ::UpdateWindow(control);
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto lines = ::SendMessageW(control, EM_GETLINECOUNT, 0, 0);
    std::printf("memo fill: %s %.3f s (cpu %.3f s), %ld lines\n", way, seconds,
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
    ::LoadLibraryW(L"msftedit.dll");
    const auto asked = [&arguments](const char* way) {
        return arguments.size() == 1
               || std::find(arguments.begin() + 1, arguments.end(), way) != arguments.end();
    };
    if (asked("edit-chunks")) {
        std::vector<std::string> ansiLines;
        for (std::size_t at = 0; at < bytes.size();) {
            std::size_t end = bytes.find('\n', at);
            if (end == std::string::npos)
                end = bytes.size();
            ansiLines.push_back(parivox::Utf8ToAnsi(std::string_view(bytes).substr(at, end - at)));
            at = end + 1;
        }
        Time("EDIT, in parts as the window fills it", L"EDIT", [&](HWND c) {
            ::SendMessageW(c, EM_SETLIMITTEXT, 0, 0);
            parivox::win32::FillMemo(c, ansiLines, nullptr);
        });
    }
    if (asked("edit"))
        Time("EDIT, WM_SETTEXT", L"EDIT", [&](HWND c) {
            ::SendMessageW(c, EM_SETLIMITTEXT, 0, 0);
            ::SetWindowTextW(c, text.c_str());
        });
    if (asked("richedit-stream"))
        Time("RichEdit 4.1, EM_STREAMIN", MSFTEDIT_CLASS, [&](HWND c) {
            ::SendMessageW(c, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
            TStreamSource source{&text, 0};
            EDITSTREAM stream{reinterpret_cast<DWORD_PTR>(&source), 0, &StreamOut};
            ::SendMessageW(c, EM_STREAMIN, SF_TEXT | SF_UNICODE, reinterpret_cast<LPARAM>(&stream));
        });
    if (asked("richedit-settext"))
        Time("RichEdit 4.1, WM_SETTEXT", MSFTEDIT_CLASS, [&](HWND c) {
            ::SendMessageW(c, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
            ::SetWindowTextW(c, text.c_str());
        });
    return 0;
}

#include "platform/Terminal.h"

#include "platform/DescriptorOutput.h"
#include "platform/win32/Console.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <windows.h>

namespace parivox {

namespace {

HANDLE Handle(TStandardStream stream) noexcept
{
    return ::GetStdHandle(stream == TStandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

} // namespace

bool IsTerminal(TStandardStream stream) noexcept
{
    DWORD mode = 0;
    return ::GetConsoleMode(Handle(stream), &mode) != 0;
}

int TerminalColumns(TStandardStream stream) noexcept
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(Handle(stream), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

namespace win32 {

bool TurnOnEscapes(HANDLE console, const TConsoleModeCalls& calls) noexcept
{
    DWORD mode = 0;
    if (!calls.Get(console, &mode))
        return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING)
        return true;
    // A console before Windows 10, or one set to its legacy mode, refuses it.
    return calls.Set(console, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

} // namespace win32

bool TerminalTakesEscapes(TStandardStream stream) noexcept
{
    return win32::TurnOnEscapes(Handle(stream), {&::GetConsoleMode, &::SetConsoleMode});
}

void PrepareStandardStreams()
{
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // std::cerr flushes after every output, so its buffer holds no more than one message.
    if (IsTerminal(TStandardStream::Error)) {
        static TDescriptorOutput console(TStandardStream::Error);
        std::cerr.rdbuf(&console);
    }
}

void ReportBrokenPipes() {}

} // namespace parivox

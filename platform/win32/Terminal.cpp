#include "platform/Terminal.h"

#include "platform/DescriptorOutput.h"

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

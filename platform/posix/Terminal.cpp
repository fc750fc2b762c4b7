#include "platform/Terminal.h"

#include <csignal>
#include <sys/ioctl.h>
#include <unistd.h>

namespace parivox {

namespace {

int Descriptor(TStandardStream stream) noexcept
{
    return stream == TStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

} // namespace

bool IsTerminal(TStandardStream stream) noexcept
{
    return ::isatty(Descriptor(stream)) == 1;
}

int TerminalColumns(TStandardStream stream) noexcept
{
    winsize size{};
    if (::ioctl(Descriptor(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

bool TerminalTakesEscapes(TStandardStream) noexcept
{
    return true;
}

void PrepareStandardStreams() {}

void ReportBrokenPipes()
{
    // Set for a command only: an ignored signal stays ignored in a program run in this one's
    // place, and the window's program is left as it was.
    ::signal(SIGPIPE, SIG_IGN);
}

} // namespace parivox

#include "platform/Terminal.h"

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

void PrepareStandardStreams() {}

} // namespace parivox

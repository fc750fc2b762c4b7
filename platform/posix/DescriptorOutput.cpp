#include "platform/DescriptorOutput.h"

#include "platform/Signals.h"

#include <cerrno>
#include <unistd.h>

namespace parivox {

TDescriptorOutput::TDescriptorOutput(int fd) : FFd(fd)
{
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
}

TDescriptorOutput::TDescriptorOutput(TStandardStream stream)
    : TDescriptorOutput(stream == TStandardStream::Output ? STDOUT_FILENO : STDERR_FILENO)
{
}

bool TDescriptorOutput::WriteOut(const char* data, std::size_t size)
{
    while (size > 0 && FError == 0) {
        const ssize_t written = ::write(FFd, data, size);
        if (written >= 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (errno != EINTR || InterruptSignal() != 0) {
            FError = errno;
        }
    }
    return FError == 0;
}

} // namespace parivox

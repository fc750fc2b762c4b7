/*
 * A stream buffer over a file descriptor: characters gather in FBuffer until it is full, a sync
 * comes, a piece does not fit or the object is destroyed, and Drain then passes them to WriteOut.
 * An error is kept in FError, and while it is set WriteOut writes nothing and reports failure.
 */
#include "platform/DescriptorOutput.h"

#include "platform/Signals.h"

#include <cerrno>
#include <cstring>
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

TDescriptorOutput::~TDescriptorOutput()
{
    Drain();
}

bool TDescriptorOutput::WriteOut(const char* data, std::size_t size)
{
    while (size > 0 && FError == 0) {
        const ssize_t written = ::write(FFd, data, size);
        if (written >= 0) {
            data += written;
            size -= static_cast<std::size_t>(written);
        } else if (errno != EINTR || InterruptSignal() != 0) {
            // EINTR gets here only once an interrupt signal has been noted; before that the write
            // is made again.
            FError = errno;
        }
    }
    return FError == 0;
}

bool TDescriptorOutput::Drain()
{
    const bool written = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    // The buffer is emptied after a failure too, so its unsent bytes are dropped, not sent again
    // later.
    setp(FBuffer.data(), FBuffer.data() + FBuffer.size());
    return written;
}

TDescriptorOutput::int_type TDescriptorOutput::overflow(int_type c)
{
    if (!Drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize TDescriptorOutput::xsputn(const char* data, std::streamsize size)
{
    const auto count = static_cast<std::size_t>(size);
    // An exact fit is still buffered: with 10 bytes free, 10 are copied, while 11 cause a drain.
    if (count <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, count);
        pbump(static_cast<int>(count));
        return size;
    }
    // A large piece goes out directly, after what is buffered.
    if (!Drain() || !WriteOut(data, count))
        return 0;
    return size;
}

int TDescriptorOutput::sync()
{
    return Drain() ? 0 : -1;
}

} // namespace parivox

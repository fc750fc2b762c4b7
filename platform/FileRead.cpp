#include "FileRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parivox {

namespace {

class TFd {
public:
    explicit TFd(int fd) : FFd(fd) {}
    ~TFd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

} // namespace

TFileBytes ReadWholeFile(const std::string& path)
{
    // O_NONBLOCK so that a FIFO or device named like a table cannot stall the open.
    TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        RaiseFileError("open", path, errno);
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0)
        RaiseFileError("open", path, errno);
    if (S_ISDIR(info.st_mode))
        RaiseFileError("open", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        RaiseFileError("open", path, "Not a regular file");
    // Shared lock: other readers are welcome, a cooperating writer waits until we are done.
    // Advisory only on this system; a file that is locked exclusively is read anyway.
    ::flock(fd.Get(), LOCK_SH | LOCK_NB);

    // The size seen at open is what is read; a file that shrinks meanwhile ends the read early.
    const std::size_t capacity = static_cast<std::size_t>(info.st_size);
    std::unique_ptr<char[]> data(new char[capacity ? capacity : 1]);
    std::size_t size = 0;
    while (size < capacity) {
        const ssize_t got = ::read(fd.Get(), data.get() + size, capacity - size);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            RaiseFileError("read", path, errno);
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    return TFileBytes(std::move(data), size);
}

} // namespace parivox

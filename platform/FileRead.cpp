#include "platform/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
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
    TFd(TFd&& other) noexcept : FFd(other.FFd) { other.FFd = -1; }
    TFd(const TFd&) = delete;
    TFd& operator=(const TFd&) = delete;
    int Get() const { return FFd; }

private:
    int FFd;
};

// Opens `path` for reading, refusing a directory or anything but a regular file;
// `info` gets its status.
TFd OpenRegularFile(const std::string& path, struct stat& info)
{
    // O_NONBLOCK so that a FIFO or device named like a table cannot stall the open.
    TFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.Get() < 0)
        RaiseFileError("open", path, errno);
    if (::fstat(fd.Get(), &info) != 0)
        RaiseFileError("open", path, errno);
    if (S_ISDIR(info.st_mode))
        RaiseFileError("open", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        RaiseFileError("open", path, "Not a regular file");
    return fd;
}

// A stop is looked at between pieces of this size: a large file read from a slow disk still
// ends within a few milliseconds of the request.
constexpr std::size_t StopCheckPiece = std::size_t{4} << 20;

// Reads up to `capacity` bytes from the file's current position; fewer when it ends first.
std::size_t ReadUpTo(const TFd& fd, const std::string& path, char* data, std::size_t capacity,
                     const std::stop_token& stop = {})
{
    std::size_t size = 0;
    while (size < capacity) {
        if (stop.stop_requested())
            throw EReadStopped();
        const std::size_t piece = std::min(capacity - size, StopCheckPiece);
        const ssize_t got = ::read(fd.Get(), data + size, piece);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            RaiseFileError("read", path, errno);
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    return size;
}

} // namespace

TFileBytes ReadWholeFile(const std::string& path, const std::stop_token& stop,
                         const TFileHeadCheck& headCheck)
{
    struct stat info {};
    const TFd fd = OpenRegularFile(path, info);
    // Shared lock: other readers are welcome, a cooperating writer waits until we are done.
    // Advisory only on this system; a file that is locked exclusively is read anyway.
    ::flock(fd.Get(), LOCK_SH | LOCK_NB);

    // The size seen at open is what is read; a file that shrinks meanwhile ends the read early.
    const std::size_t capacity = static_cast<std::size_t>(info.st_size);
    std::string head;
    if (headCheck.Check) {
        head.resize(std::min(capacity, headCheck.HeadSize));
        head.resize(ReadUpTo(fd, path, head.data(), head.size(), stop));
        // A file that shrank under the read is judged by what it still holds.
        const bool shrank = head.size() < std::min(capacity, headCheck.HeadSize);
        headCheck.Check(head, shrank ? static_cast<std::int64_t>(head.size())
                                     : static_cast<std::int64_t>(info.st_size));
    }
    std::unique_ptr<char[]> data;
    try {
        data.reset(new char[capacity ? capacity : 1]);
    } catch (const std::bad_alloc&) {
        RaiseNotEnoughMemory(path);
    }
    std::memcpy(data.get(), head.data(), head.size());
    const std::size_t size
        = head.size() + ReadUpTo(fd, path, data.get() + head.size(), capacity - head.size(), stop);
    return TFileBytes(std::move(data), size);
}

std::string ReadFileHead(const std::string& path, std::size_t maxBytes, std::int64_t& fileLength)
{
    struct stat info {};
    const TFd fd = OpenRegularFile(path, info);
    const std::size_t wanted = std::min(static_cast<std::size_t>(info.st_size), maxBytes);
    std::string head(wanted, '\0');
    head.resize(ReadUpTo(fd, path, head.data(), wanted));
    // A file that shrinks while it is read is taken at what was read, as a whole read does.
    fileLength = head.size() < wanted ? static_cast<std::int64_t>(head.size())
                                      : static_cast<std::int64_t>(info.st_size);
    return head;
}

} // namespace parivox

#include "platform/FileHandle.h"

#include "platform/FileError.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parivox {

namespace {

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

} // namespace

void TFileHandle::Close() noexcept
{
    if (FHandle >= 0)
        ::close(Fd(FHandle)); // releases a lock
    FHandle = -1;
}

bool TFileHandle::IsOpen() const noexcept
{
    return FHandle >= 0;
}

TFileHandle TFileHandle::OpenForReading(const std::string& path)
{
    TFileHandle file;
    file.FPath = path;
    // O_NONBLOCK so that a FIFO or device named like a table cannot stall the open.
    file.FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file.FHandle < 0)
        RaiseFileError("open", path, errno);
    struct stat info {};
    if (::fstat(Fd(file.FHandle), &info) != 0)
        RaiseFileError("open", path, errno);
    if (S_ISDIR(info.st_mode))
        RaiseNotAFile(path, SystemErrorText(EISDIR).c_str());
    if (!S_ISREG(info.st_mode))
        RaiseNotAFile(path, "Not a regular file");
    file.FSize = info.st_size;
    // Shared lock: other readers are welcome, a cooperating writer waits until we are done.
    // Advisory only on this system; a file that is locked exclusively is read anyway.
    ::flock(Fd(file.FHandle), LOCK_SH | LOCK_NB);
    return file;
}

TFileHandle TFileHandle::OpenLocked(const std::string& path)
{
    TFileHandle file;
    file.FPath = path;
    file.FHandle = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Nothing is ever written to a locked file here, so one we may only read (a read-only
    // export folder) serves as well; the lock below still keeps other holders out.
    if (file.FHandle < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        file.FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.FHandle < 0)
        RaiseFileError("open", path, errno);
    if (::flock(Fd(file.FHandle), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        file.Close();
        RaiseFileError("open", path, error);
    }
    return file;
}

std::size_t TFileHandle::Read(char* data, std::size_t size)
{
    for (;;) {
        const ssize_t got = ::read(Fd(FHandle), data, size);
        if (got >= 0)
            return static_cast<std::size_t>(got);
        if (errno != EINTR)
            RaiseFileError("read", FPath, errno);
    }
}

bool TFileHandle::ReadAt(std::int64_t offset, char* data, std::size_t size) noexcept
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(Fd(FHandle), data + done, size - done,
                                    static_cast<off_t>(offset) + static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace parivox

#include "platform/FileWrite.h"

#include "platform/Exception.h"
#include "platform/FileError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace parivox {

namespace {

// The file a write to `path` lands in: the target of a symbolic link, else `path` itself.
std::string WriteTarget(const std::string& path)
{
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr),
                                                               &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// Creates a fresh file beside `target` for writing, with the permissions a directly created
// file gets (0666 less the umask).
int CreateTemporary(const std::string& target, std::string& tempPath)
{
    for (int attempt = 0;; ++attempt) {
        tempPath = target + FormatStr(".%ld-%d.tmp", static_cast<long>(::getpid()), attempt);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt >= 100)
            return fd;
    }
}

// Writes all of `bytes`; 0 or the system error.
int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes the rename itself durable; a folder that cannot be synced loses nothing written.
void SyncFolderOf(const std::string& target)
{
    const std::string::size_type slash = target.rfind('/');
    const std::string folder
        = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    const std::string target = WriteTarget(path);

    // A rename would replace a read-only file, and a directory, too; refuse them as opening
    // the file for writing would.
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        RaiseFileError("create", path, EISDIR);
    if (exists && ::access(target.c_str(), W_OK) != 0)
        RaiseFileError("create", path, errno);

    std::string tempPath;
    const int fd = CreateTemporary(target, tempPath);
    if (fd < 0)
        RaiseFileError("create", path, errno);

    int error = WriteAll(fd, bytes);
    if (error == 0 && exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    // The data reaches the disk before the name points at it: a crash after the rename must
    // not leave an empty or partial report under the old name.
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(tempPath.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(tempPath.c_str());
        RaiseFileError("write", path, error);
    }
    SyncFolderOf(target);
}

} // namespace parivox

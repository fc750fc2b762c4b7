#include "platform/FileWrite.h"

#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileError.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace parivox {

namespace {

// Symbolic links followed before the system's own limit would refuse the path.
constexpr int MaxLinks = 40;

// The file a write to `path` lands in: the end of its chain of symbolic links, which need not
// exist (a dangling link creates its target, as opening it for writing does), else `path`.
std::string WriteTarget(const std::string& path)
{
    std::string target = path;
    for (int links = 0; links < MaxLinks; ++links) {
        struct stat link {};
        if (::lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            return target;
        char buffer[PATH_MAX];
        const ssize_t length = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer)
            return target;
        const std::string next(buffer, static_cast<std::size_t>(length));
        target = next.starts_with('/') ? next : ExtractFilePath(target) + next;
    }
    return target;
}

// Creates a fresh file beside `target` for writing, with the permissions a directly created
// file gets (0666 less the umask). The name is short whatever the target's length, so a
// target name near the system's limit still gets one.
int CreateTemporary(const std::string& target, std::string& tempPath)
{
    const std::string folder = ExtractFilePath(target);
    for (int attempt = 0;; ++attempt) {
        tempPath
            = folder + FormatStr(".parivox-%ld-%d.tmp", static_cast<long>(::getpid()), attempt);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST || attempt >= 100)
            return fd;
    }
}

// Opens `target` as a direct write opens it: `flags` beside O_WRONLY. Waiting for a pipe's
// reader ends with a noted interruption.
int OpenDirect(const std::string& target, int flags)
{
    flags |= O_WRONLY | O_CLOEXEC;
    for (;;) {
        const int fd = ::open(target.c_str(), flags, 0666);
        if (fd >= 0 || errno != EINTR)
            return fd;
        CheckInterrupt();
    }
}

// Makes the rename itself durable; a folder that cannot be synced loses nothing written.
void SyncFolderOf(const std::string& target)
{
    const std::string folder = ExtractFilePath(target);
    const int fd
        = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// A folder that refuses a new name to this user (or is mounted read-only) may still hold a
// target this user can write; a full disk, a used-up quota and every other failure may not be
// met by a direct write, which could not keep the old file.
bool RefusedForPermission(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// Writes all of `bytes` to `fd`, in pieces of a megabyte so that `afterPiece` (which may
// raise) is called often even where the disk is slow; the error that stopped it, else 0.
template <class AfterPiece>
int WriteAll(int fd, std::string_view bytes, AfterPiece afterPiece)
{
    constexpr std::size_t piece = std::size_t{1} << 20;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), std::min(bytes.size(), piece));
        if (written < 0 && errno != EINTR)
            return errno;
        afterPiece();
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Writes the file `from` over the existing file `target` in place, as a direct write does.
void CopyOver(const std::string& from, const std::string& target, const std::string& path)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        RaiseFileError("write", path, errno);
    const int out = OpenDirect(target, O_TRUNC);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        RaiseFileError("create", path, error);
    }
    std::vector<char> buffer(std::size_t{1} << 20);
    int error = 0;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        error = WriteAll(out, {buffer.data(), static_cast<std::size_t>(got)}, [] {});
        if (error != 0)
            break;
    }
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error != 0)
        RaiseFileError("write", path, error);
}

bool IsRegular(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

TFileReplacement::TFileReplacement(const std::string& path)
    : FPath(path), FTarget(WriteTarget(path))
{
    CheckInterrupt();
    struct stat existing {};
    FExisted = ::stat(FTarget.c_str(), &existing) == 0;
    // A loop of links, or a folder on the way that cannot be searched: no rename may replace
    // what is there.
    if (!FExisted && errno != ENOENT)
        RaiseFileError("create", FPath, errno);
    FMode = existing.st_mode & 07777;
    if (FExisted && S_ISDIR(existing.st_mode))
        RaiseFileError("create", FPath, EISDIR);
    // A device, a pipe or a socket is written as it is: a rename would put a regular file in
    // its place.
    if (FExisted && !S_ISREG(existing.st_mode)) {
        FFd = OpenDirect(FTarget, 0);
        if (FFd < 0)
            RaiseFileError("create", FPath, errno);
        return;
    }
    // A rename would replace a read-only file too; refuse it as opening it for writing would.
    if (FExisted && ::access(FTarget.c_str(), W_OK) != 0)
        RaiseFileError("create", FPath, errno);

    FFd = CreateTemporary(FTarget, FTempPath);
    if (FFd >= 0)
        return;
    const int refused = errno;
    FTempPath.clear();
    // No temporary file in that folder for want of permission: an existing target the user
    // may write is written directly. Anything else fails before the old file is touched.
    if (!FExisted || !RefusedForPermission(refused))
        RaiseFileError("create", FPath, refused);
    FFd = OpenDirect(FTarget, O_TRUNC);
    if (FFd < 0)
        RaiseFileError("create", FPath, errno);
}

TFileReplacement::~TFileReplacement()
{
    if (FFd >= 0)
        ::close(FFd);
    if (!FTempPath.empty())
        ::unlink(FTempPath.c_str());
}

void TFileReplacement::Write(std::string_view bytes)
{
    CheckInterrupt();
    if (const int error = WriteAll(FFd, bytes, CheckInterrupt))
        RaiseFileError("write", FPath, error);
    FWritten += static_cast<long long>(bytes.size());
#ifdef __linux__
    // The disk takes what is written while the rest is made, so that the sync before the rename
    // waits for the last pieces alone, not for a whole report of a hundred megabytes. Only a
    // start: a failure here is the sync's to report.
    constexpr long long WriteBackStep = 8 << 20;
    if (!Direct() && FWritten - FWrittenBack >= WriteBackStep) {
        ::sync_file_range(FFd, FWrittenBack, FWritten - FWrittenBack, SYNC_FILE_RANGE_WRITE);
        FWrittenBack = FWritten;
    }
#endif
}

void TFileReplacement::Commit()
{
    int error = 0;
    if (!Direct() && FExisted && ::fchmod(FFd, FMode) != 0)
        error = errno;
    // The data reaches the disk before the name points at it: a crash after the rename must
    // not leave an empty or partial report under the old name. A pipe or a device has
    // nothing to sync.
    if (error == 0 && IsRegular(FFd) && ::fsync(FFd) != 0)
        error = errno;
    if (::close(FFd) != 0 && error == 0)
        error = errno;
    FFd = -1;
    if (error != 0)
        RaiseFileError("write", FPath, error);
    if (Direct())
        return;
    CheckInterrupt(); // the last moment at which the old file can still stay
    if (std::rename(FTempPath.c_str(), FTarget.c_str()) == 0) {
        FTempPath.clear();
        SyncFolderOf(FTarget);
        return;
    }
    // A shared folder with the sticky bit lets no one rename over another user's file, which
    // that user may still let everyone write: it is then written in place.
    const int refused = errno;
    if (!FExisted || !RefusedForPermission(refused))
        RaiseFileError("write", FPath, refused);
    CopyOver(FTempPath, FTarget, FPath);
}

void CheckTargetFolder(const std::string& path)
{
    const std::string folder = ExtractFilePath(WriteTarget(path));
    struct stat info {};
    if (!folder.empty() && ::stat(folder.c_str(), &info) != 0)
        RaiseFileError("create", path, errno);
}

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    TFileReplacement file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace parivox

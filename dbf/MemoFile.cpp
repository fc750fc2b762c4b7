#include "dbf/MemoFile.h"

#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace parivox {

namespace {

std::size_t NameStart(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? 0 : slash + 1;
}

} // namespace

TMemoFile::TMemoFile(const std::string& path) : FPath(path)
{
    FHandle = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    // Nothing is ever written to the memo file, so one we may only read (a read-only
    // export folder) serves as well; the lock below still keeps other holders out.
    if (FHandle < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        FHandle = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (FHandle < 0)
        RaiseFileError("open", path, errno);
    if (::flock(FHandle, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(FHandle);
        FHandle = -1;
        RaiseFileError("open", path, error);
    }
}

TMemoFile::TMemoFile(TFileBytes bytes) noexcept : FBytes(std::move(bytes)) {}

TMemoFile::~TMemoFile()
{
    if (FHandle >= 0)
        ::close(FHandle); // releases the lock
}

void TMemoFile::ReadHeader(std::array<char, HeaderSize>& header)
{
    if (FHandle < 0) {
        if (FBytes.Size() < header.size())
            throw Exception("Stream read error");
        std::memcpy(header.data(), FBytes.Data(), header.size());
        return;
    }
    std::size_t done = 0;
    while (done < header.size()) {
        const ssize_t got = ::pread(FHandle, header.data() + done, header.size() - done,
                                    static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            throw Exception("Stream read error");
        done += static_cast<std::size_t>(got);
    }
}

std::string MemoFileNameFor(const std::string& dbfPath)
{
    const std::size_t start = NameStart(dbfPath);
    const std::size_t dot = dbfPath.rfind('.');
    if (dot == std::string::npos || dot < start)
        return dbfPath + ".dbt";
    return dbfPath.substr(0, dot) + ".dbt";
}

std::string ResolveFileNameCase(const std::string& path, const TFolderEntries* folder)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0)
        return path;
    const std::size_t start = NameStart(path);
    const std::string folderPath = path.substr(0, start);
    std::optional<TFolderEntries> own;
    if (!folder || folder->Folder() != folderPath)
        folder = &own.emplace(start == 0 ? std::string(".") : folderPath);
    const std::string entry = folder->FindIgnoringCase(std::string_view(path).substr(start));
    return entry.empty() ? path : folderPath + entry;
}

} // namespace parivox

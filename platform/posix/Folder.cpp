/*
 * Lists folders and tests paths. An empty name means the current directory to ListFolder and
 * CheckFolder, which share OpenFolder, but PathExists and FolderExists hand it to stat, which
 * fails on it.
 */
#include "platform/Directory.h"
#include "platform/FileError.h"

#include <cerrno>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace parivox {

namespace {

using TDir = std::unique_ptr<DIR, int (*)(DIR*)>;

TDir OpenFolder(const std::string& folder)
{
    return TDir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
}

} // namespace

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    const TDir dir = OpenFolder(folder);
    // A folder that cannot be opened gives the same empty list as one without entries; CheckFolder
    // tells the two apart.
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    return names;
}

TFolderAccess CheckFolder(const std::string& folder, std::string& reason)
{
    if (OpenFolder(folder))
        return TFolderAccess::Readable;
    // Saved at once, since a later call may change errno.
    const int error = errno;
    reason = SystemErrorText(error);
    return error == ENOENT ? TFolderAccess::Missing : TFolderAccess::Refused;
}

// stat follows symbolic links, so a dangling link counts as absent.
bool PathExists(const std::string& path) noexcept
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool FolderExists(const std::string& path) noexcept
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace parivox

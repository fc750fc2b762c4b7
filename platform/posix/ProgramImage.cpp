/*
 * Finds the running executable's folder through /proc and replaces the process with another
 * program.
 */
#include "platform/ProgramImage.h"

#include "platform/Directory.h"
#include "platform/FileError.h"

#include <cerrno>
#include <climits>
#include <unistd.h>

namespace parivox {

std::string OwnProgramFolder()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink cuts a long path without an error, so a completely filled buffer counts as failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path)
        return {};
    const std::string own(path, static_cast<std::size_t>(length));
    return ExtractFilePath(own);
}

std::string ReplaceProcess(const std::string& path, char** argv)
{
    ::execv(path.c_str(), argv);
    // Reached only when execv fails.
    return SystemErrorText(errno);
}

} // namespace parivox

/*
 * Creates an empty, uniquely named file that lasts as long as its object; only the path is kept,
 * and the destructor unlinks it.
 */
#include "platform/TempFile.h"

#include "platform/FileError.h"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace parivox {

TTempFile::TTempFile(const std::string& suffix)
{
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/parivox-XXXXXX";
    pattern += suffix;
    // mkstemps writes over the X's in place, so it needs a writable, null-terminated copy; the
    // suffix length tells it where they end.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkstemps creates the file 0600, so nobody else reads the report meanwhile.
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        RaiseFileError("create", pattern, errno);
    ::close(fd);
    FPath = name.data();
}

TTempFile::~TTempFile()
{
    ::unlink(FPath.c_str());
}

} // namespace parivox

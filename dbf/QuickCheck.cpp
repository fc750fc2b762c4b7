#include "dbf/QuickCheck.h"

#include "dbf/DBFAccess.h"
#include "dbf/MemoFile.h"
#include "platform/AnsiText.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/Regional.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace parivox {

namespace {

struct TOpenFile {
    explicit TOpenFile(int fd) noexcept : Fd(fd) {}
    ~TOpenFile() { ::close(Fd); }
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;
    const int Fd;
};

// The file's first bytes and its length, opened and refused exactly as ReadWholeFile does.
std::string ReadHead(const std::string& path, std::int64_t& length)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        RaiseFileError("open", path, errno);
    const TOpenFile file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        RaiseFileError("open", path, errno);
    if (S_ISDIR(info.st_mode))
        RaiseFileError("open", path, EISDIR);
    if (!S_ISREG(info.st_mode))
        RaiseFileError("open", path, "Not a regular file");

    const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(info.st_size),
                                                     TDBFAccess::CheckedHeadSize);
    std::string head(wanted, '\0');
    std::size_t size = 0;
    while (size < head.size()) {
        const ssize_t got = ::pread(fd, head.data() + size, head.size() - size,
                                    static_cast<off_t>(size));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            RaiseFileError("read", path, errno);
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    head.resize(size);
    // A file that shrinks while it is read is taken at what was read, as a whole read does.
    length = size < wanted ? static_cast<std::int64_t>(size)
                           : static_cast<std::int64_t>(info.st_size);
    return head;
}

} // namespace

std::vector<std::string> QuickCheckTable(const std::string& path)
{
    std::int64_t length = 0;
    const std::string head = ReadHead(path, length);
    TDBFAccess access;
    TByteStream stream(head.data(), head.size());
    access.CheckTable(stream, length);
    const TDBFStructure& s = access.Structure();

    // Then what the table does after the load, in its order: the memo file, the header's
    // date, the fields (no two of one name, letter case ignored).
    if (s.HasMemo) {
        TMemoFile memo(ResolveFileNameCase(MemoFileNameFor(path)));
        std::array<char, TMemoFile::HeaderSize> header{};
        memo.ReadHeader(header);
    }
    EncodeDate(s.Year <= 50 ? s.Year + 2000 : s.Year + 1900, s.Month, s.Day);

    std::vector<std::string> names;
    for (const TDBFFieldInfo& field : access.Fields()) {
        for (const std::string& earlier : names)
            if (AnsiSameText(earlier, field.Name))
                throw EDatabaseError(FormatStr("Duplicate field name '%s'", field.Name.c_str()));
        names.push_back(field.Name);
    }
    return names;
}

} // namespace parivox

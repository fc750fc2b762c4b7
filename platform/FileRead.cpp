#include "platform/FileRead.h"

#include "platform/FileHandle.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace parivox {

namespace {

// A stop is looked at between pieces of this size: a large file read from a slow disk still
// ends within a few milliseconds of the request.
constexpr std::size_t StopCheckPiece = std::size_t{4} << 20;

// Reads up to `capacity` bytes from the file's current position; fewer when it ends first.
std::size_t ReadUpTo(TFileHandle& file, char* data, std::size_t capacity,
                     const std::stop_token& stop = {})
{
    std::size_t size = 0;
    while (size < capacity) {
        if (stop.stop_requested())
            throw EReadStopped();
        const std::size_t piece = std::min(capacity - size, StopCheckPiece);
        const std::size_t got = file.Read(data + size, piece);
        if (got == 0)
            break;
        size += got;
    }
    return size;
}

// Reads the rest of `file`, opened on `path`, after the head check.
TFileBytes ReadOpenFile(TFileHandle& file, const std::string& path, const std::stop_token& stop,
                        const TFileHeadCheck& headCheck)
{
    // The size seen at open is what is read; a file that shrinks meanwhile ends the read early.
    const std::size_t capacity = static_cast<std::size_t>(file.Size());
    std::string head;
    if (headCheck.Check) {
        head.resize(std::min(capacity, headCheck.HeadSize));
        head.resize(ReadUpTo(file, head.data(), head.size(), stop));
        // A file that shrank under the read is judged by what it still holds.
        const bool shrank = head.size() < std::min(capacity, headCheck.HeadSize);
        headCheck.Check(head, shrank ? static_cast<std::int64_t>(head.size()) : file.Size());
    }
    std::unique_ptr<char[]> data;
    try {
        data.reset(new char[capacity ? capacity : 1]);
    } catch (const std::bad_alloc&) {
        RaiseNotEnoughMemory(path);
    }
    std::memcpy(data.get(), head.data(), head.size());
    const std::size_t size
        = head.size() + ReadUpTo(file, data.get() + head.size(), capacity - head.size(), stop);
    return TFileBytes(std::move(data), size);
}

} // namespace

TFileBytes ReadWholeFile(const std::string& path, const std::stop_token& stop,
                         const TFileHeadCheck& headCheck)
{
    TFileHandle file = TFileHandle::OpenForReading(path);
    return ReadOpenFile(file, path, stop, headCheck);
}

TFileBytes MapWholeFile(const std::string& path, const std::stop_token& stop,
                        const TFileHeadCheck& headCheck)
{
    TFileHandle file = TFileHandle::OpenForReading(path);
    const auto size = static_cast<std::size_t>(file.Size());
    TMappedFile mapping = TMappedFile::Map(file, size);
    if (!mapping)
        return ReadOpenFile(file, path, stop, headCheck);
    if (stop.stop_requested())
        throw EReadStopped();
    try {
        if (headCheck.Check)
            headCheck.Check(std::string_view(mapping.Data(), std::min(size, headCheck.HeadSize)),
                            file.Size());
    } catch (...) {
        // Zero bytes in place of a head cut away say nothing of the file.
        if (mapping.Changed())
            RaiseFileChanged(path);
        throw;
    }
    if (mapping.Changed())
        RaiseFileChanged(path);
    return TFileBytes(std::move(mapping));
}

std::string ReadFileHead(const std::string& path, std::size_t maxBytes, std::int64_t& fileLength)
{
    TFileHandle file = TFileHandle::OpenForReading(path);
    return ReadFileHead(file, maxBytes, fileLength);
}

std::string ReadFileHead(TFileHandle& file, std::size_t maxBytes, std::int64_t& fileLength)
{
    const std::size_t wanted = std::min(static_cast<std::size_t>(file.Size()), maxBytes);
    std::string head(wanted, '\0');
    head.resize(ReadUpTo(file, head.data(), wanted));
    // A file that shrinks while it is read is taken at what was read, as a whole read does.
    fileLength = head.size() < wanted ? static_cast<std::int64_t>(head.size()) : file.Size();
    return head;
}

} // namespace parivox

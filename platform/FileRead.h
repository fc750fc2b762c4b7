#pragma once
// Reading a whole file into memory in one piece.

#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/MappedFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace parivox {

// A file's bytes in memory: a block they were read into (not zero-filled before the read, so
// a large file costs one pass over its bytes), or a private mapping of the file. Either way
// the bytes may be changed in place; the file is not.
class TFileBytes {
public:
    TFileBytes() = default;
    TFileBytes(std::unique_ptr<char[]> data, std::size_t size) : FData(std::move(data)), FSize(size)
    {
    }
    explicit TFileBytes(TMappedFile mapping) noexcept
        : FMapping(std::move(mapping)), FSize(FMapping.Size())
    {
    }
    // A moved-from block is empty, its size included.
    TFileBytes(TFileBytes&& other) noexcept
        : FData(std::move(other.FData)), FMapping(std::move(other.FMapping)), FSize(other.FSize)
    {
        other.FSize = 0;
    }
    TFileBytes& operator=(TFileBytes&& other) noexcept
    {
        FData = std::move(other.FData);
        FMapping = std::move(other.FMapping);
        FSize = other.FSize;
        other.FSize = 0;
        return *this;
    }

    const char* Data() const noexcept { return FData ? FData.get() : FMapping.Data(); }
    char* Data() noexcept { return FData ? FData.get() : FMapping.Data(); }
    std::size_t Size() const noexcept { return FSize; }
    bool Mapped() const noexcept { return static_cast<bool>(FMapping); }
    // A mapped file found cut short under its reader (TMappedFile::Changed).
    bool Changed() const noexcept { return FMapping.Changed(); }

private:
    std::unique_ptr<char[]> FData;
    TMappedFile FMapping;
    std::size_t FSize = 0;
};

// Raised by a read that was asked to stop before it ended; nobody is shown its text.
class EReadStopped : public Exception {
public:
    EReadStopped() : Exception("File read stopped") {}
};

// Looks at a file's first bytes (`head`, all of a shorter file) and its length before the
// rest is read: what it raises ends the read before a block of the file's size is asked for.
struct TFileHeadCheck {
    std::size_t HeadSize = 0;
    std::function<void(std::string_view head, std::int64_t fileLength)> Check;
};

// Opens `path` read-only (others may read it meanwhile, not write it), reads it whole and
// closes it. Raises EFileError "Cannot open file \"%s\". %s" naming the file and the
// system's reason, or "Cannot read file \"%s\". %s"; "Not enough memory to read file \"%s\""
// when no block of its size can be had; EReadStopped once `stop` is requested. `headCheck`,
// when given, runs on the file's start first.
TFileBytes ReadWholeFile(const std::string& path, const std::stop_token& stop = {},
                         const TFileHeadCheck& headCheck = {});

// ReadWholeFile's opening, checks and messages, but the file is mapped rather than read when
// the system allows (see TMappedFile), and read as ReadWholeFile reads it otherwise. Its
// length at open is what is mapped: a file cut short while mapped reads as zero bytes past
// its new end, and TFileBytes::Changed says so; a file cut short before its head is checked
// raises "File \"%s\" changed while it was read".
TFileBytes MapWholeFile(const std::string& path, const std::stop_token& stop = {},
                        const TFileHeadCheck& headCheck = {});

// The first `maxBytes` bytes of `path` (all of a shorter file), opened and refused as
// ReadWholeFile opens and refuses. `fileLength` gets the file's length, or what was read
// when the file shrank meanwhile.
std::string ReadFileHead(const std::string& path, std::size_t maxBytes, std::int64_t& fileLength);
// The same from `file`, open and at its start, which stays open for what follows.
std::string ReadFileHead(TFileHandle& file, std::size_t maxBytes, std::int64_t& fileLength);

} // namespace parivox

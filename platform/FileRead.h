#pragma once
// Reading a whole file into memory in one piece.

#include "platform/Exception.h"
#include "platform/FileError.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>

namespace parivox {

// A block of bytes read from a file; not zero-filled before the read, so a large file
// costs one pass over its bytes.
class TFileBytes {
public:
    TFileBytes() = default;
    TFileBytes(std::unique_ptr<char[]> data, std::size_t size) : FData(std::move(data)), FSize(size)
    {
    }
    // A moved-from block is empty, its size included.
    TFileBytes(TFileBytes&& other) noexcept : FData(std::move(other.FData)), FSize(other.FSize)
    {
        other.FSize = 0;
    }
    TFileBytes& operator=(TFileBytes&& other) noexcept
    {
        FData = std::move(other.FData);
        FSize = other.FSize;
        other.FSize = 0;
        return *this;
    }

    const char* Data() const noexcept { return FData.get(); }
    char* Data() noexcept { return FData.get(); }
    std::size_t Size() const noexcept { return FSize; }
    // Hands the block over (for a reader that keeps it as its store).
    std::unique_ptr<char[]> Release() noexcept
    {
        FSize = 0;
        return std::move(FData);
    }

private:
    std::unique_ptr<char[]> FData;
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

// The first `maxBytes` bytes of `path` (all of a shorter file), opened and refused as
// ReadWholeFile opens and refuses. `fileLength` gets the file's length, or what was read
// when the file shrank meanwhile.
std::string ReadFileHead(const std::string& path, std::size_t maxBytes, std::int64_t& fileLength);

} // namespace parivox

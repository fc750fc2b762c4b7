#pragma once
// A file held open through the system, closed when the object goes: what reading a whole file
// and the memo file's lock stand on. Paths are UTF-8 text; only the system part of the door
// turns them into what the system takes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace parivox {

class TFileHandle {
public:
    TFileHandle() noexcept = default;
    ~TFileHandle();
    TFileHandle(TFileHandle&& other) noexcept;
    TFileHandle& operator=(TFileHandle&& other) noexcept;
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    // Opens `path` for reading; others may read it meanwhile, a cooperating writer waits. A
    // directory or anything but a regular file is refused, and a pipe or a device named like a
    // table cannot stall the open. Raises EFileError "Cannot open file \"%s\". %s".
    static TFileHandle OpenForReading(const std::string& path);
    // Opens `path` read-write (read-only when that is all the file allows) and locks it
    // exclusively without waiting, so that no second holder, in this process or another, gets
    // it until this one closes. Raises EFileError "Cannot open file \"%s\". %s".
    static TFileHandle OpenLocked(const std::string& path);

    bool IsOpen() const noexcept;
    // The file's length when it was opened.
    std::int64_t Size() const noexcept { return FSize; }
    // Reads up to `size` bytes from the current position; 0 at the end. Raises EFileError
    // "Cannot read file \"%s\". %s".
    std::size_t Read(char* data, std::size_t size);
    // Reads exactly `size` bytes at `offset` without moving the position; false when the file
    // ends first or the system refuses.
    bool ReadAt(std::int64_t offset, char* data, std::size_t size) noexcept;

private:
    friend class TMappedFile; // maps the open file

    void Close() noexcept;

    std::string FPath; // for the messages
    std::intptr_t FHandle = -1;
    std::int64_t FSize = 0;
};

} // namespace parivox

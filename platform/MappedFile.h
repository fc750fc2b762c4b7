#pragma once
// A file's bytes seen through the system's memory mapping instead of copied into a block: the
// pages come in as they are first touched, and changes made to them stay private to this
// process (the file itself is never written).

#include <cstddef>

namespace parivox {

class TFileHandle;

class TMappedFile {
public:
    TMappedFile() noexcept = default;
    ~TMappedFile();
    TMappedFile(TMappedFile&& other) noexcept;
    TMappedFile& operator=(TMappedFile&& other) noexcept;
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    // Maps the first `size` bytes of `file` (its length when it was opened), to be read from
    // start to end. An empty view when the system does not map it (an empty file, no address
    // space left): the caller reads the file instead.
    static TMappedFile Map(const TFileHandle& file, std::size_t size) noexcept;

    char* Data() const noexcept { return FData; }
    std::size_t Size() const noexcept { return FSize; }
    explicit operator bool() const noexcept { return FData != nullptr; }

    // True once the file was found cut short below the mapped length: a read of a page past
    // its new end, which would end the process (SIGBUS), found zero bytes instead. The reader
    // asks after a batch of reads and refuses what it read (RaiseFileChanged). Never on
    // Windows, where a mapped file cannot be cut short.
    bool Changed() const noexcept;

private:
    void Unmap() noexcept;

    char* FData = nullptr;
    std::size_t FSize = 0;
    int FSlot = -1; // where the system part keeps the range for its fault handler
};

} // namespace parivox

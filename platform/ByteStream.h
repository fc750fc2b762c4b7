#pragma once
// Bytes held in memory and read the way file formats need them.
//
// TByteView is the one place where multi-byte numbers are taken out of a block: every
// little-endian read goes through its bounds check, and a read past the end raises
// "Read of %zu bytes at offset %zu beyond the end of a %zu-byte block" instead of touching
// memory it does not own.
//
// TByteStream is the seekable stream over such a block that readers are handed: a
// position, a size, and reads that return how many bytes they delivered (fewer at the end,
// none past it). It either owns the block (a whole file read by ReadWholeFile) or views
// bytes that belong to the caller and must outlive it.

#include "platform/FileRead.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace parivox {

class TByteView {
public:
    TByteView() = default;
    TByteView(const void* data, std::size_t size) noexcept
        : FData(static_cast<const unsigned char*>(data)), FSize(size)
    {
    }

    std::size_t Size() const noexcept { return FSize; }
    const unsigned char* Data() const noexcept { return FData; }

    std::uint8_t U8(std::size_t offset) const;
    std::uint16_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    std::int32_t I32(std::size_t offset) const;
    // `count` bytes at `offset`, viewed in place.
    std::string_view Bytes(std::size_t offset, std::size_t count) const;

private:
    // Raises unless [offset, offset + count) lies inside the block.
    void Check(std::size_t offset, std::size_t count) const;

    const unsigned char* FData = nullptr;
    std::size_t FSize = 0;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TByteStream {
public:
    TByteStream() = default;
    // Owns the block: the stream is what keeps a file's bytes alive.
    explicit TByteStream(TFileBytes bytes) noexcept;
    // Views bytes owned elsewhere; they must outlive the stream.
    TByteStream(const void* data, std::size_t size) noexcept;

    // A moved-from stream is empty.
    TByteStream(TByteStream&& other) noexcept;
    TByteStream& operator=(TByteStream&& other) noexcept;
    TByteStream(const TByteStream&) = delete;
    TByteStream& operator=(const TByteStream&) = delete;

    std::int64_t Size() const noexcept { return static_cast<std::int64_t>(FView.Size()); }
    std::int64_t Position() const noexcept { return FPosition; }
    // Moves the position and returns it. A position past the end is allowed (reads then
    // deliver nothing); one before the start raises "Invalid stream position".
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin = TSeekOrigin::soBeginning);

    // Copies up to `count` bytes from the position to `dst`, advances by what it copied and
    // returns that number.
    std::size_t Read(void* dst, std::size_t count) noexcept;
    // Like Read, but raises "Stream read error" unless all `count` bytes came.
    void ReadBuffer(void* dst, std::size_t count);
    // Up to `count` bytes from the position, viewed in place rather than copied; advances
    // past them.
    std::string_view ReadView(std::size_t count) noexcept;

    // True when the stream owns its block.
    bool OwnsBytes() const noexcept { return FOwned.Data() != nullptr; }
    // Hands an owned block over (to a reader that keeps it) and leaves the stream empty;
    // a viewing stream hands over nothing.
    TFileBytes ReleaseBytes() noexcept;

    // The whole block, for typed reads at absolute offsets.
    const TByteView& View() const noexcept { return FView; }

private:
    std::size_t Remaining() const noexcept;

    TFileBytes FOwned;
    TByteView FView;
    std::int64_t FPosition = 0;
};

} // namespace parivox

/*
 * Reads binary data through a bounds-checked view and through a stream with a position. The view
 * throws on a read past its end, while the stream shortens the read unless ReadBuffer is asked for
 * an exact count. Stream reads all pass through ReadView, which alone advances the position for
 * them.
 */
#include "platform/ByteStream.h"

#include "platform/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace parivox {

// In a 10-byte block, offset 8 with count 4 throws because only 2 bytes remain; offset 10 with
// count 0 passes.
void TByteView::Check(std::size_t offset, std::size_t count) const
{
    // Written so that no sum can wrap around.
    if (offset > FSize || count > FSize - offset)
        throw Exception::CreateFmt(
            "Read of %zu bytes at offset %zu beyond the end of a %zu-byte block", count, offset,
            FSize);
}

std::uint8_t TByteView::U8(std::size_t offset) const
{
    Check(offset, 1);
    return FData[offset];
}

// Little-endian whatever the host: bytes 0x34 0x12 give 0x1234. No alignment is needed.
std::uint16_t TByteView::U16(std::size_t offset) const
{
    Check(offset, 2);
    return static_cast<std::uint16_t>(FData[offset] | FData[offset + 1] << 8);
}

std::uint32_t TByteView::U32(std::size_t offset) const
{
    Check(offset, 4);
    // Widened first, because a top byte of 0x80 or more shifted by 24 would overflow a signed int.
    return static_cast<std::uint32_t>(FData[offset])
           | static_cast<std::uint32_t>(FData[offset + 1]) << 8
           | static_cast<std::uint32_t>(FData[offset + 2]) << 16
           | static_cast<std::uint32_t>(FData[offset + 3]) << 24;
}

std::int32_t TByteView::I32(std::size_t offset) const
{
    return static_cast<std::int32_t>(U32(offset));
}

std::string_view TByteView::Bytes(std::size_t offset, std::size_t count) const
{
    Check(offset, count);
    return {reinterpret_cast<const char*>(FData) + offset, count};
}

// The view is taken from FOwned, as the parameter has already been moved from; FOwned must
// therefore be initialized first.
TByteStream::TByteStream(TFileBytes bytes) noexcept
    : FOwned(std::move(bytes)), FView(FOwned.Data(), FOwned.Size())
{
}

// Borrows the memory: the caller must keep it alive while the stream or its views are in use.
TByteStream::TByteStream(const void* data, std::size_t size) noexcept : FView(data, size) {}

TByteStream::TByteStream(TByteStream&& other) noexcept
    : FOwned(std::move(other.FOwned)), FView(other.FView), FPosition(other.FPosition)
{
    other.FView = TByteView();
    other.FPosition = 0;
}

TByteStream& TByteStream::operator=(TByteStream&& other) noexcept
{
    // Without this test, a self-move would clear the stream's own view and position.
    if (this != &other) {
        FOwned = std::move(other.FOwned);
        FView = other.FView;
        FPosition = other.FPosition;
        other.FView = TByteView();
        other.FPosition = 0;
    }
    return *this;
}

// Leaves the stream empty at position 0. A stream over borrowed memory has no block of its own to
// hand over.
TFileBytes TByteStream::ReleaseBytes() noexcept
{
    TFileBytes bytes = std::move(FOwned);
    FView = TByteView();
    FPosition = 0;
    return bytes;
}

std::int64_t TByteStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t base = 0;
    if (origin == TSeekOrigin::soCurrent)
        base = FPosition;
    else if (origin == TSeekOrigin::soEnd)
        base = Size();
    // base is never negative, so neither bound overflows. With 10 bytes, -3 from the end gives 7
    // and -11 throws. Positions past the end are accepted, and a refused seek leaves the position
    // alone.
    if (offset < -base || offset > std::numeric_limits<std::int64_t>::max() - base)
        throw Exception("Invalid stream position");
    FPosition = base + offset;
    return FPosition;
}

std::size_t TByteStream::Remaining() const noexcept
{
    // Signed, so position 15 of 10 bytes gives -5 and then 0, not a huge unsigned count.
    const std::int64_t left = Size() - FPosition;
    return left > 0 ? static_cast<std::size_t>(left) : 0;
}

std::size_t TByteStream::Read(void* dst, std::size_t count) noexcept
{
    const std::string_view bytes = ReadView(count);
    if (!bytes.empty())
        std::memcpy(dst, bytes.data(), bytes.size());
    return bytes.size();
}

void TByteStream::ReadBuffer(void* dst, std::size_t count)
{
    // On a short read, the available bytes are already in dst and consumed when this throws.
    if (Read(dst, count) != count)
        throw Exception("Stream read error");
}

std::string_view TByteStream::ReadView(std::size_t count) noexcept
{
    const std::size_t n = std::min(count, Remaining());
    // Returns before the pointer is formed, since the position may lie beyond the block.
    if (n == 0)
        return {};
    const std::string_view bytes(reinterpret_cast<const char*>(FView.Data()) + FPosition, n);
    FPosition += static_cast<std::int64_t>(n);
    return bytes;
}

} // namespace parivox

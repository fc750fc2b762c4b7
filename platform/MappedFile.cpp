/*
 * Moves a mapping between objects so that a single owner unmaps it, leaving the source in the
 * empty default state.
 */
#include "platform/MappedFile.h"

#include <utility>

namespace parivox {

// The object's life; the system part maps and unmaps.
TMappedFile::~TMappedFile()
{
    Unmap();
}

TMappedFile::TMappedFile(TMappedFile&& other) noexcept
    : FData(std::exchange(other.FData, nullptr)), FSize(std::exchange(other.FSize, 0)),
      FSlot(std::exchange(other.FSlot, -1))
{
}

TMappedFile& TMappedFile::operator=(TMappedFile&& other) noexcept
{
    if (this != &other) {
        // Released before the fields are overwritten, or the old mapping could no longer be
        // unmapped.
        Unmap();
        FData = std::exchange(other.FData, nullptr);
        FSize = std::exchange(other.FSize, 0);
        FSlot = std::exchange(other.FSlot, -1);
    }
    return *this;
}

} // namespace parivox

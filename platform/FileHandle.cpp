#include "platform/FileHandle.h"

#include <utility>

namespace parivox {

// The object's life; the system part opens, reads and closes.
TFileHandle::~TFileHandle()
{
    Close();
}

TFileHandle::TFileHandle(TFileHandle&& other) noexcept
    : FPath(std::move(other.FPath)), FHandle(std::exchange(other.FHandle, -1)), FSize(other.FSize)
{
}

TFileHandle& TFileHandle::operator=(TFileHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        FPath = std::move(other.FPath);
        FHandle = std::exchange(other.FHandle, -1);
        FSize = other.FSize;
    }
    return *this;
}

} // namespace parivox

#include "platform/MappedFile.h"

#include "platform/FileHandle.h"
#include "platform/win32/Wide.h"

namespace parivox {

void TMappedFile::Unmap() noexcept
{
    if (FData)
        ::UnmapViewOfFile(FData);
    FData = nullptr;
    FSize = 0;
}

bool TMappedFile::Changed() const noexcept
{
    return false;
}

TMappedFile TMappedFile::Map(const TFileHandle& file, std::size_t size) noexcept
{
    TMappedFile mapping;
    if (size == 0 || !file.IsOpen())
        return mapping;
    // Copy-on-write: a reader may change bytes in place (NUL turned into a space) without
    // touching the file. The view keeps the mapping alive once its handle is closed.
    const auto high = static_cast<DWORD>(static_cast<unsigned long long>(size) >> 32);
    const auto low = static_cast<DWORD>(size & 0xFFFFFFFFu);
    const HANDLE section = ::CreateFileMappingW(reinterpret_cast<HANDLE>(file.FHandle), nullptr,
                                                PAGE_WRITECOPY, high, low, nullptr);
    if (section == nullptr)
        return mapping;
    void* const data = ::MapViewOfFile(section, FILE_MAP_COPY, 0, 0, size);
    ::CloseHandle(section);
    if (data == nullptr)
        return mapping;
    mapping.FData = static_cast<char*>(data);
    mapping.FSize = size;
    return mapping;
}

} // namespace parivox

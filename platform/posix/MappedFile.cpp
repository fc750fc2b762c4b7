#include "platform/MappedFile.h"

#include "platform/FileHandle.h"

#include <sys/mman.h>

namespace parivox {

void TMappedFile::Unmap() noexcept
{
    if (FData)
        ::munmap(FData, FSize);
    FData = nullptr;
    FSize = 0;
}

TMappedFile TMappedFile::Map(const TFileHandle& file, std::size_t size) noexcept
{
    TMappedFile mapping;
    if (size == 0 || !file.IsOpen())
        return mapping;
    // Private and writable: a reader may change bytes in place (NUL turned into a space), and
    // only the pages it changes are copied.
    void* const data = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE,
                              static_cast<int>(file.FHandle), 0);
    if (data == MAP_FAILED)
        return mapping;
    ::madvise(data, size, MADV_SEQUENTIAL); // read ahead, and pages behind may go early
    mapping.FData = static_cast<char*>(data);
    mapping.FSize = size;
    return mapping;
}

} // namespace parivox

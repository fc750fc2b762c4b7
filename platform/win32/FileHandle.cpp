#include "platform/FileHandle.h"

#include "platform/FileError.h"
#include "platform/win32/SystemPath.h"
#include "platform/win32/Wide.h"

#include <algorithm>

namespace parivox {

namespace {

HANDLE Handle(std::intptr_t handle)
{
    return reinterpret_cast<HANDLE>(handle);
}

// Whatever others do with a file we read, we let them.
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// What one ReadFile call is asked for at most.
constexpr std::size_t MaxPiece = std::size_t{1} << 30;

} // namespace

void TFileHandle::Close() noexcept
{
    if (IsOpen())
        ::CloseHandle(Handle(FHandle)); // releases a lock
    FHandle = -1;
}

bool TFileHandle::IsOpen() const noexcept
{
    return FHandle != -1;
}

TFileHandle TFileHandle::OpenForReading(const std::string& path)
{
    TFileHandle file;
    file.FPath = path;
    const std::wstring wide = win32::SystemPath(path);
    // The station software and copy tools keep exports open, writing them: they are read
    // anyway, and never kept from their own work (writing, renaming, deleting) meanwhile.
    const HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, ShareAll, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            RaiseNotAFile(path, "Is a directory");
        RaiseFileError("open", path, static_cast<int>(error));
    }
    file.FHandle = reinterpret_cast<std::intptr_t>(handle);
    if (::GetFileType(handle) != FILE_TYPE_DISK)
        RaiseNotAFile(path, "Not a regular file");
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size))
        win32::RaiseLastError("open", path);
    file.FSize = size.QuadPart;
    return file;
}

TFileHandle TFileHandle::OpenLocked(const std::string& path)
{
    TFileHandle file;
    file.FPath = path;
    const std::wstring wide = win32::SystemPath(path);
    HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, ShareAll, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Nothing is ever written to a locked file here, so one we may only read (a read-only
    // export folder or file, or one another holder lets others read but not write) serves as
    // well; the lock below still keeps other holders of the lock out.
    if (handle == INVALID_HANDLE_VALUE
        && (::GetLastError() == ERROR_ACCESS_DENIED || ::GetLastError() == ERROR_WRITE_PROTECT
            || ::GetLastError() == ERROR_SHARING_VIOLATION))
        handle = ::CreateFileW(wide.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        win32::RaiseLastError("open", path);
    file.FHandle = reinterpret_cast<std::intptr_t>(handle);
    OVERLAPPED whole{};
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                      MAXDWORD, &whole)) {
        const DWORD error = ::GetLastError();
        file.Close();
        RaiseFileError("open", path, static_cast<int>(error));
    }
    return file;
}

std::size_t TFileHandle::Read(char* data, std::size_t size)
{
    DWORD got = 0;
    if (!::ReadFile(Handle(FHandle), data, static_cast<DWORD>(std::min(size, MaxPiece)), &got,
                    nullptr))
        win32::RaiseLastError("read", FPath);
    return got;
}

bool TFileHandle::ReadAt(std::int64_t offset, char* data, std::size_t size) noexcept
{
    std::size_t done = 0;
    while (done < size) {
        const auto at = static_cast<std::uint64_t>(offset) + done;
        OVERLAPPED position{};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        DWORD got = 0;
        if (!::ReadFile(Handle(FHandle), data + done,
                        static_cast<DWORD>(std::min(size - done, MaxPiece)), &got, &position)
            || got == 0)
            return false;
        done += got;
    }
    return true;
}

} // namespace parivox

#pragma once
// For the Windows part of the door and the Windows faces (app/win32, progress/Win32*): UTF-8
// text and the system's UTF-16 converted into each other, handles closed when they go, and the
// last error raised as a file error.

#include <string>
#include <string_view>
#include <windows.h>

namespace parivox::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// A handle closed when the object goes.
class THandle {
public:
    THandle() noexcept = default;
    explicit THandle(HANDLE handle) noexcept : FHandle(handle) {}
    ~THandle() { Reset(); }
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    void Reset(HANDLE handle = INVALID_HANDLE_VALUE) noexcept
    {
        if (FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr)
            ::CloseHandle(FHandle);
        FHandle = handle;
    }
    HANDLE Get() const noexcept { return FHandle; }
    bool Valid() const noexcept { return FHandle != INVALID_HANDLE_VALUE && FHandle != nullptr; }
    HANDLE Release() noexcept
    {
        const HANDLE handle = FHandle;
        FHandle = INVALID_HANDLE_VALUE;
        return handle;
    }

private:
    HANDLE FHandle = INVALID_HANDLE_VALUE;
};

// Raises EFileError "Cannot <what> file \"<path>\". <reason>" for GetLastError().
[[noreturn]] void RaiseLastError(const char* what, const std::string& path);

} // namespace parivox::win32

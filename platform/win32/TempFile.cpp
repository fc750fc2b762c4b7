/*
 * Creates an empty file under an unused name in the temporary folder and deletes it on
 * destruction. The handle is closed at once, so the object holds the file only by its path.
 */
#include "platform/TempFile.h"

#include "platform/Exception.h"
#include "platform/win32/SystemPath.h"
#include "platform/win32/Wide.h"

namespace parivox {

TTempFile::TTempFile(const std::string& suffix)
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, folder);
    const std::string base = win32::Narrow(std::wstring_view(folder, length)) + "parivox-";
    for (unsigned attempt = 0;; ++attempt) {
        const std::string path
            = base + FormatStr("%lu-%u", ::GetCurrentProcessId(), attempt) + suffix;
        // Not shared while it is made; the folder is the user's own.
        const HANDLE handle = ::CreateFileW(win32::SystemPath(path).c_str(), GENERIC_WRITE, 0,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle);
            FPath = path;
            return;
        }
        // Only a taken name is worth another try: process 1234 goes from "parivox-1234-0" to
        // "parivox-1234-1". Other errors raise at once.
        if (::GetLastError() != ERROR_FILE_EXISTS || attempt >= 1000)
            win32::RaiseLastError("create", path);
    }
}

TTempFile::~TTempFile()
{
    ::DeleteFileW(win32::SystemPath(FPath).c_str());
}

} // namespace parivox

#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/win32/Wide.h"

namespace parivox {

namespace {

// The reasons both systems give, in the same words: a message reads alike wherever the
// program runs.
struct TCommonReason {
    DWORD Error;
    const char* Text;
};
constexpr TCommonReason CommonReasons[] = {
    {ERROR_FILE_NOT_FOUND, "No such file or directory"},
    {ERROR_PATH_NOT_FOUND, "No such file or directory"},
    {ERROR_INVALID_NAME, "No such file or directory"},
    {ERROR_ACCESS_DENIED, "Permission denied"},
    {ERROR_DIRECTORY, "Not a directory"},
    // Windows's own words: a file another program holds without letting others read it.
    {ERROR_SHARING_VIOLATION,
     "The process cannot access the file because it is being used by another process"},
    {ERROR_LOCK_VIOLATION, "Resource temporarily unavailable"},
    {ERROR_DISK_FULL, "No space left on device"},
    {ERROR_HANDLE_DISK_FULL, "No space left on device"},
    {ERROR_WRITE_PROTECT, "Read-only file system"},
    {ERROR_NOT_ENOUGH_MEMORY, "Cannot allocate memory"},
    {ERROR_OUTOFMEMORY, "Cannot allocate memory"},
    {ERROR_BROKEN_PIPE, "Broken pipe"},
    {ERROR_NO_DATA, "Broken pipe"},
    {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
};

} // namespace

std::string SystemErrorText(int error)
{
    for (const TCommonReason& common : CommonReasons)
        if (common.Error == static_cast<DWORD>(error))
            return common.Text;
    // In English, as the rest of the program's messages; the system's own language when it
    // has no English text.
    wchar_t* text = nullptr;
    const auto code = static_cast<DWORD>(error);
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                        | FORMAT_MESSAGE_IGNORE_INSERTS;
    DWORD length
        = ::FormatMessageW(flags, nullptr, code, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                           reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0)
        length = ::FormatMessageW(flags, nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0,
                                  nullptr);
    if (length == 0)
        return FormatStr("Error %d", error);
    std::wstring_view reason(text, length);
    // "The system cannot find the file specified.\r\n" reads as one sentence of the message.
    while (!reason.empty()
           && (reason.back() == L'\r' || reason.back() == L'\n' || reason.back() == L' '
               || reason.back() == L'.'))
        reason.remove_suffix(1);
    std::string utf8 = win32::Narrow(reason);
    ::LocalFree(text);
    return utf8;
}

} // namespace parivox

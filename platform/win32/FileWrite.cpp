#include "platform/FileWrite.h"

#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/win32/SystemPath.h"
#include "platform/win32/Wide.h"

#include <algorithm>

namespace parivox {

namespace {

HANDLE Handle(void* handle)
{
    return static_cast<HANDLE>(handle);
}

// `target` opened for writing when it is a device ("NUL", "CON", "\\.\NUL") or a pipe, which
// is written as it is; INVALID_HANDLE_VALUE otherwise. What opening the name yields decides,
// not its attributes, which the system gives for "NUL" as for a file. Opened by the name as
// given: the system gives "CON" its console by that name. An existing file opened here is
// closed again untouched.
HANDLE OpenDevice(const std::string& target)
{
    const HANDLE opened = ::CreateFileW(win32::Widen(target).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE || ::GetFileType(opened) != FILE_TYPE_DISK)
        return opened;
    ::CloseHandle(opened);
    return INVALID_HANDLE_VALUE;
}

// Opens `target` as a direct write opens it, emptied.
HANDLE CreateDirect(const std::string& target)
{
    return ::CreateFileW(win32::SystemPath(target).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Creates a fresh file beside `target` for writing. The name is short whatever the target's
// length, so a target name near the system's limit still gets one.
HANDLE CreateTemporary(const std::string& target, std::string& tempPath)
{
    const std::string folder = ExtractFilePath(target);
    for (int attempt = 0;; ++attempt) {
        tempPath = folder + FormatStr(".parivox-%lu-%d.tmp", ::GetCurrentProcessId(), attempt);
        const HANDLE handle = ::CreateFileW(win32::SystemPath(tempPath).c_str(), GENERIC_WRITE, 0,
                                            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS
            || attempt >= 100)
            return handle;
    }
}

} // namespace

TFileReplacement::TFileReplacement(const std::string& path) : FPath(path), FTarget(path)
{
    CheckInterrupt();
    FHandle = OpenDevice(FTarget);
    if (FHandle != INVALID_HANDLE_VALUE)
        return;
    FHandle = nullptr;
    const std::wstring wide = win32::SystemPath(FTarget);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    FExisted = attributes != INVALID_FILE_ATTRIBUTES;
    if (!FExisted && ::GetLastError() != ERROR_FILE_NOT_FOUND)
        win32::RaiseLastError("create", FPath);
    if (FExisted && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        RaiseFileError("create", FPath, "Is a directory");
    // A replace would replace a read-only file too; refuse it as opening it for writing would.
    if (FExisted && (attributes & FILE_ATTRIBUTE_READONLY))
        RaiseFileError("create", FPath, ERROR_ACCESS_DENIED);
    HANDLE handle = CreateTemporary(FTarget, FTempPath);
    if (handle == INVALID_HANDLE_VALUE) {
        // No temporary file in that folder for want of permission: an existing target the
        // user may write is written directly. A full disk and the rest fail before the old
        // file is touched.
        const DWORD refused = ::GetLastError();
        FTempPath.clear();
        if (!FExisted || (refused != ERROR_ACCESS_DENIED && refused != ERROR_WRITE_PROTECT))
            RaiseFileError("create", FPath, static_cast<int>(refused));
        handle = CreateDirect(FTarget);
        if (handle == INVALID_HANDLE_VALUE)
            win32::RaiseLastError("create", FPath);
    }
    FHandle = handle;
}

TFileReplacement::~TFileReplacement()
{
    if (FHandle)
        ::CloseHandle(Handle(FHandle));
    if (!FTempPath.empty())
        ::DeleteFileW(win32::SystemPath(FTempPath).c_str());
}

void TFileReplacement::Write(std::string_view bytes)
{
    // In pieces, so that an interruption is seen soon even where the disk is slow.
    constexpr std::size_t piece = std::size_t{1} << 20;
    CheckInterrupt();
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!::WriteFile(Handle(FHandle), bytes.data(),
                         static_cast<DWORD>(std::min(bytes.size(), piece)), &written, nullptr))
            win32::RaiseLastError("write", FPath);
        CheckInterrupt();
        bytes.remove_prefix(written);
    }
}

void TFileReplacement::Commit()
{
    DWORD error = 0;
    // The data reaches the disk before the name points at it: a crash after the replace must
    // not leave an empty or partial report under the old name. A device has nothing to flush.
    if (::GetFileType(Handle(FHandle)) == FILE_TYPE_DISK && !::FlushFileBuffers(Handle(FHandle)))
        error = ::GetLastError();
    if (!::CloseHandle(Handle(FHandle)) && error == 0)
        error = ::GetLastError();
    FHandle = nullptr;
    if (error != 0)
        RaiseFileError("write", FPath, static_cast<int>(error));
    if (Direct())
        return;
    CheckInterrupt(); // the last moment at which the old file can still stay
    const std::wstring target = win32::SystemPath(FTarget);
    const std::wstring temp = win32::SystemPath(FTempPath);
    const bool replaced = FExisted
                          && ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                            REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
    if (!replaced
        && !::MoveFileExW(temp.c_str(), target.c_str(),
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        win32::RaiseLastError("write", FPath);
    FTempPath.clear();
}

void CheckTargetFolder(const std::string& path)
{
    const std::string folder = ExtractFilePath(path);
    if (folder.empty())
        return;
    // "\\.\NUL" has no folder to look at.
    if (const HANDLE device = OpenDevice(path); device != INVALID_HANDLE_VALUE) {
        ::CloseHandle(device);
        return;
    }
    const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(folder).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        win32::RaiseLastError("create", path);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        RaiseFileError("create", path, ERROR_DIRECTORY);
}

void WriteWholeFile(const std::string& path, std::string_view bytes)
{
    TFileReplacement file(path);
    file.Write(bytes);
    file.Commit();
}

} // namespace parivox

/*
 * Lists folders and answers whether a path exists, is a folder or can be read. ListFolder and
 * CheckFolder both open the folder through TFind, which owns the search handle: the first for the
 * names, the second only for the error of opening. CheckFolder looks at the attributes first and
 * fills in a reason only when it refuses.
 */
#include "platform/Directory.h"
#include "platform/FileError.h"
#include "platform/win32/SystemPath.h"
#include "platform/win32/Wide.h"

namespace parivox {

namespace {

class TFind {
public:
    // The search starts here, so FData already holds the first entry before Next is called. The
    // error is kept at once, since a later system call could replace it.
    explicit TFind(const std::string& folder)
    {
        std::wstring pattern = win32::SystemPath(folder.empty() ? std::string(".") : folder);
        if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/')
            pattern += L'\\';
        pattern += L'*';
        FHandle = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &FData,
                                     FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        FError = FHandle == INVALID_HANDLE_VALUE ? ::GetLastError() : 0;
    }
    ~TFind()
    {
        if (FHandle != INVALID_HANDLE_VALUE)
            ::FindClose(FHandle);
    }
    TFind(const TFind&) = delete;
    TFind& operator=(const TFind&) = delete;

    DWORD Error() const noexcept { return FError; }
    // The entry found, as UTF-8; then on to the next, false at the end.
    bool Next(std::string& name)
    {
        if (FHandle == INVALID_HANDLE_VALUE || FDone)
            return false;
        name = win32::Narrow(FData.cFileName);
        // Looks one entry ahead: the name was copied out first because this call overwrites FData,
        // and a failure here ends the listing only at the following call.
        FDone = !::FindNextFileW(FHandle, &FData);
        return true;
    }

private:
    WIN32_FIND_DATAW FData{};
    HANDLE FHandle = INVALID_HANDLE_VALUE;
    DWORD FError = 0;
    bool FDone = false;
};

} // namespace

std::vector<std::string> ListFolder(const std::string& folder)
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives an empty list, not an error.
    TFind find(folder);
    std::string name;
    while (find.Next(name))
        if (name != "." && name != "..")
            names.push_back(name);
    return names;
}

namespace {

// True when a folder on the way to `path` is a file: the path is then no folder, rather than
// a missing one.
bool PassesThroughAFile(std::string path)
{
    while (!path.empty()) {
        const std::size_t delimiter = path.find_last_of("/\\");
        if (delimiter == std::string::npos || delimiter == 0)
            return false;
        path.resize(delimiter);
        if (path.back() == ':')
            return false;
        const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(path).c_str());
        // The nearest ancestor that exists decides: for "a/b.txt/c/d", "a/b.txt/c" is not found,
        // then "a/b.txt" is, and being a file it gives true.
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }
    return false;
}

} // namespace

TFolderAccess CheckFolder(const std::string& folder, std::string& reason)
{
    std::string bare = folder;
    // Trailing delimiters go, so "data//" becomes "data", but "C:\" keeps its own: "C:" alone
    // means the current folder of that drive.
    while (bare.size() > 1 && (bare.back() == '/' || bare.back() == '\\')
           && bare[bare.size() - 2] != ':')
        bare.pop_back();
    const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(bare).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Read before PassesThroughAFile, whose own attribute queries would overwrite it.
        const DWORD error = ::GetLastError();
        if (PassesThroughAFile(bare)) {
            reason = SystemErrorText(ERROR_DIRECTORY);
            return TFolderAccess::Refused;
        }
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return TFolderAccess::Missing;
        reason = SystemErrorText(static_cast<int>(error));
        return TFolderAccess::Refused;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        reason = SystemErrorText(ERROR_DIRECTORY);
        return TFolderAccess::Refused;
    }
    // Attributes can be readable where the contents are not, so the listing is actually opened.
    const TFind find(folder);
    // A drive's root may have no entries at all, which is no fault.
    if (find.Error() != 0 && find.Error() != ERROR_FILE_NOT_FOUND) {
        reason = SystemErrorText(static_cast<int>(find.Error()));
        return TFolderAccess::Refused;
    }
    return TFolderAccess::Readable;
}

bool PathExists(const std::string& path) noexcept
{
    // Building the path allocates and may throw, which would end the program in a noexcept
    // function; such a failure counts as not existing.
    try {
        return ::GetFileAttributesW(win32::SystemPath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    } catch (...) {
        return false;
    }
}

bool FolderExists(const std::string& path) noexcept
{
    try {
        const DWORD attributes = ::GetFileAttributesW(win32::SystemPath(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    } catch (...) {
        return false;
    }
}

} // namespace parivox

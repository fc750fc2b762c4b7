#pragma once
// Directory enumeration as a Windows file system answers it, since the exports come from
// one: the name pattern ("*" and "?" wildcards) matches without regard to letter case, so
// "SHOP1.DBF" answers "*.dbf"; every entry kind is admitted, directories included; names
// come back in case-insensitive order so that lists and reports come out the same on every
// machine.

#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace parivox {

// The path delimiter this platform joins folder and file names with.
#ifdef _WIN32
inline constexpr char PathDelimiter = '\\';
#else
inline constexpr char PathDelimiter = '/';
#endif

// True when `path` is non-empty and ends in a path delimiter ('/' or '\').
bool EndsWithPathDelimiter(const std::string& path) noexcept;
// `folder` with a delimiter at its end (none added when it ends in one), ready for a name.
std::string IncludeTrailingPathDelimiter(const std::string& folder);

// The folder part of `path` with its last delimiter, empty for a bare name; the delimiters are
// the system's: '/' on POSIX, '\', '/' and a drive's ':' on Windows.
std::string ExtractFilePath(const std::string& path);
// The name after the folder part: `path` without ExtractFilePath(path).
std::string ExtractFileName(const std::string& path);

bool MatchesMask(const std::string& name, const std::string& mask) noexcept;

// Bare names of the entries of `folder` that match `mask`. A folder that does not exist
// or cannot be read yields nothing. Names are the file system's bytes, in the order of the
// names as shown (FileNameToAnsi).
std::vector<std::string> FindEntries(const std::string& folder, const std::string& mask);

// What the system part answers about folders and paths (UTF-8 text, whatever the system
// takes).

// The names of the entries of `folder` (the current folder when empty) as the system gives
// them, "." and ".." left out; nothing when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);

enum class TFolderAccess { Readable, Missing, Refused };
// Whether `folder` can be listed; when it cannot, `reason` gets the system's reason.
TFolderAccess CheckFolder(const std::string& folder, std::string& reason);

// True when something, of any kind, exists at `path`.
bool PathExists(const std::string& path) noexcept;
// True when `path` names a folder (following links).
bool FolderExists(const std::string& path) noexcept;

// The entries of one folder, read once (at the first question) and then asked any number of
// times: a refresh or a comparison that opens many files of a folder reads it once, however
// many names it looks up. Safe to share between threads.
class TFolderEntries {
public:
    // `folder` as FindEntries takes it; nothing is read yet.
    explicit TFolderEntries(std::string folder);
    TFolderEntries(const TFolderEntries&) = delete;
    TFolderEntries& operator=(const TFolderEntries&) = delete;

    const std::string& Folder() const noexcept { return FFolder; }
    // What FindEntries(Folder(), mask) gives, from the one reading.
    std::vector<std::string> Names(const std::string& mask) const;
    // The entry whose name equals `name` ignoring letter case (of several, the lowest in byte
    // order); empty when there is none.
    std::string FindIgnoringCase(std::string_view name) const;

private:
    void Read() const;

    const std::string FFolder;
    mutable std::once_flag FReadOnce;
    mutable std::vector<std::string> FNames; // as the folder gave them; written once, in Read
    mutable std::unordered_map<std::string, std::size_t> FByFoldedName; // into FNames
};

} // namespace parivox

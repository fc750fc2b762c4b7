#pragma once
// Directory enumeration as a Windows file system answers it, since the exports come from
// one: the name pattern ("*" and "?" wildcards) matches without regard to letter case, so
// "SHOP1.DBF" answers "*.dbf"; every entry kind is admitted, directories included; names
// come back in case-insensitive order so that lists and reports come out the same on every
// machine.

#include <string>
#include <vector>

namespace parivox {

// The path delimiter this platform joins folder and file names with.
inline constexpr char PathDelimiter = '/';

// True when `path` is non-empty and ends in a path delimiter ('/' or '\').
bool EndsWithPathDelimiter(const std::string& path) noexcept;
// `folder` joined with `name` by one delimiter (none added when `folder` ends in one).
std::string IncludeTrailingPathDelimiter(const std::string& folder);

bool MatchesMask(const std::string& name, const std::string& mask) noexcept;

// Bare names of the entries of `folder` that match `mask`. A folder that does not exist
// or cannot be read yields nothing. Names are the file system's bytes, in the order of the
// names as shown (FileNameToAnsi).
std::vector<std::string> FindEntries(const std::string& folder, const std::string& mask);

} // namespace parivox

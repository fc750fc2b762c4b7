#pragma once
// The path the Windows part of the door hands to CreateFileW and its kin: the full path in its
// extended form ("\\?\C:\...", "\\?\UNC\server\share\..."), which knows no 260-character
// limit and takes the names as they are. Messages keep showing the path as it was given.

#include <string>
#include <string_view>

namespace parivox::win32 {

// `utf8` made full (GetFullPathNameW: the current folder, "..", '/') and extended. A path
// already extended, and a device ("NUL", "CON", "\\.\NUL", which the full path gives as
// "\\.\NUL"), stay as the system gives them; an empty path or one the system cannot make full
// is handed on as it is, to fail where it is used.
std::wstring SystemPath(std::string_view utf8);

// The extended form of a full path `full` (as GetFullPathNameW gives it).
std::wstring ExtendedPath(std::wstring_view full);

} // namespace parivox::win32

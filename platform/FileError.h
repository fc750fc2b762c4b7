#pragma once
// The messages of failed file operations, in one place for reading and writing alike:
// "Cannot <what> file "<path>". <reason>".

#include <string>

namespace parivox {

// The system's reason for its error number `error` (errno here, the system's own error codes
// where that is another set), as UTF-8 text.
std::string SystemErrorText(int error);

// Raises EFileError "Cannot <what> file \"<path>\". <reason>" for the system error `error`;
// the path (shown as FileNameToAnsi reads it) and the reason are put into the message as
// ANSI text like every other message. `what` is "open", "read", "create" or "write".
[[noreturn]] void RaiseFileError(const char* what, const std::string& path, int error);
[[noreturn]] void RaiseFileError(const char* what, const std::string& path, const char* reason);
// Raises ENotAFileError "Cannot open file \"<path>\". <reason>": `path` is a directory or
// anything but a regular file.
[[noreturn]] void RaiseNotAFile(const std::string& path, const char* reason);
// Raises EFileError "File \"<path>\" changed while it was read": a mapped file cut short
// while its bytes were read (TMappedFile::Changed).
[[noreturn]] void RaiseFileChanged(const std::string& path);
// Raises EFileError "Not enough memory to read file \"<path>\"": a file, or what reading it
// builds, that does not fit into memory.
[[noreturn]] void RaiseNotEnoughMemory(const std::string& path);

} // namespace parivox

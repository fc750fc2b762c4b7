#pragma once
// Writing a whole file in one piece: the counterpart of ReadWholeFile for the saved report
// and `parivox compare --output`.

#include "platform/Signals.h"

#include <string>
#include <string_view>

namespace parivox {

// A file written in pieces that replaces the file `path` (UTF-8 here) only when complete. The
// bytes go to a temporary file with a short name in the same folder, are synced to disk and
// only then renamed over the target, so that a failure at any step, an interruption, a crash
// or a power cut leaves an existing file as it was; no temporary file stays behind. A replaced
// file keeps its permissions; a symbolic link is written through, a dangling one creates its
// target.
//
// Written directly instead, as opening the file for writing would write it: an existing
// target that is no regular file (a device, a pipe, a socket), and an existing target the
// user may write where the folder refuses for permission alone either the temporary file (a
// folder the user may not write, or a read-only one) or the rename over the target (another
// user's file in a shared folder with the sticky bit; the bytes written to the temporary file
// are then copied in). A failure of a direct write may leave the file cut. Any other failure
// to make the temporary file (a full disk, a quota, a name too long) fails with the old file
// untouched.
//
// A directory, or an existing file the user may not write, is refused as a direct write would
// refuse it. Raises EFileError "Cannot create file \"%s\". %s" naming the file and the
// system's reason, or "Cannot write file \"%s\". %s" when the bytes cannot be written.
// SIGINT, SIGTERM and SIGHUP are held back from creation to the end (TInterruptScope): one
// that comes stops the writing with EInterrupted, the temporary file is removed, and the
// signal is then delivered again.
//
// On Windows the temporary file is flushed (FlushFileBuffers) and put in place with
// ReplaceFileW, which keeps the replaced file's attributes and security, or, for a new target
// or where that fails, MoveFileExW (replacing, written through); symbolic links are the
// system's to follow. Ctrl-C and Ctrl-Break stand for the signals.
class TFileReplacement {
public:
    explicit TFileReplacement(const std::string& path);
    // Without Commit, the temporary file is removed and the target stays as it was.
    ~TFileReplacement();
    TFileReplacement(const TFileReplacement&) = delete;
    TFileReplacement& operator=(const TFileReplacement&) = delete;

    void Write(std::string_view bytes);
    // Puts the bytes written in place of the target.
    void Commit();

    bool Direct() const noexcept { return FTempPath.empty(); }

private:
    TInterruptScope FInterrupts; // first: it outlives the temporary file
    std::string FPath;           // as given, for the messages
    std::string FTarget;         // the file written: a link's target, else the path
    std::string FTempPath;       // empty for a direct write
#ifdef _WIN32
    void* FHandle = nullptr;
#else
    int FFd = -1;
    unsigned FMode = 0;         // the replaced file's permissions
    long long FWritten = 0;     // bytes written so far
    long long FWrittenBack = 0; // bytes whose writing to disk has been started
#endif
    bool FExisted = false;
};

// Raises, before any work whose result is to be written to `path`, what TFileReplacement
// would raise at the end for a folder that is missing or no folder: "Cannot create file
// \"%s\". No such file or directory" or "... Not a directory".
void CheckTargetFolder(const std::string& path);

// Replaces the file `path` with `bytes` through a TFileReplacement.
void WriteWholeFile(const std::string& path, std::string_view bytes);

} // namespace parivox

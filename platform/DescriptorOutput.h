#pragma once
// An output stream's buffer over a file descriptor (standard output), which keeps the system's
// reason when a write fails: a report cut short by a full disk or a closed pipe must be told,
// with the reason, and not pass for a complete one.

#include "platform/Terminal.h"

#include <array>
#include <streambuf>
#include <string>

namespace parivox {

class TDescriptorOutput : public std::streambuf {
public:
    explicit TDescriptorOutput(int fd);
    // The process's standard output or standard error.
    explicit TDescriptorOutput(TStandardStream stream);
    ~TDescriptorOutput() override; // writes what is buffered; a failure is lost then

    // The system error of the first write that failed, 0 while none did. After one, the
    // stream is bad and nothing more is written. A noted interruption (platform/Signals)
    // ends a write that waits, as EINTR.
    int Error() const noexcept { return FError; }
    // What is written from now on is code page 1251 text (`ansi`) or UTF-8: a console (Windows)
    // is handed the text it stands for; elsewhere the bytes go as they are either way.
    void SetAnsiText(bool ansi) noexcept { FAnsi = ansi; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool WriteOut(const char* data, std::size_t size);
    bool Drain();

#ifdef _WIN32
    bool WriteToConsole(const char* data, std::size_t size);
    void* FHandle;
    bool FConsole = false; // written as text (UTF-16), not bytes
    std::string FPartial;  // a character's first bytes, left over from the last write
#else
    int FFd;
#endif
    int FError = 0;
    bool FAnsi = false;
    std::array<char, 65536> FBuffer;
};

} // namespace parivox

#pragma once
// What the tests ask of the system beyond the program's own door: special files, limits and
// child processes. Only the system part of this helper (tests/support/posix) includes system
// headers; where a system has no such thing (a named pipe, a file size limit) its part says
// so by failing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace parivox::test {

// Makes a named pipe at `path`; false when the system refuses.
bool MakeFifo(const std::string& path);
// True when `path` itself (a link not followed) is a named pipe.
bool IsFifo(const std::string& path);

// Sets the time zone the C library reads (the TZ variable); empty: the system's own.
void SetTimeZone(const std::string& zone);

// Opens `path` for writing and gives its descriptor, -1 when it cannot be opened.
int OpenForWriting(const std::string& path);
void CloseDescriptor(int fd);

// While it lives, no file of this process may grow beyond `bytes`: a write past the limit
// fails ("File too large") instead of ending the process.
class TFileSizeCap {
public:
    explicit TFileSizeCap(std::uint64_t bytes);
    ~TFileSizeCap();
    TFileSizeCap(const TFileSizeCap&) = delete;
    TFileSizeCap& operator=(const TFileSizeCap&) = delete;
    // False when the limit could not be set.
    bool Applied() const noexcept { return FApplied; }

private:
    struct TSaved;
    std::unique_ptr<TSaved> FSaved;
    bool FApplied = false;
};

// The executable run as a child: what reaches the streams and the exit status.
struct TProgramRun {
    int Status = -1; // exit status, or 128 + the signal that ended it
    std::string Out;
    std::string Err;
};

// Where the program's standard output goes.
enum class TRunOutput {
    File,       // a file, read back into Out (or the file named by `stdoutPath`)
    ClosedPipe, // a pipe whose reader has quit, as `| head -c 10` leaves it
};

enum class TRunEnd {
    Wait,           // until the program ends
    InterruptAgain, // SIGINT again and again until it ends: one before it waits ends it too
};

// Runs `program` with `args` and standard input from the null device; `unset` names variables
// taken out of its environment. `stdoutPath` replaces the file standard output is read back
// from (Out then stays empty). A program that cannot be started gives status -1 and says so
// in Err.
TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& unset = {},
                       const std::string& stdoutPath = {}, TRunEnd end = TRunEnd::Wait,
                       TRunOutput output = TRunOutput::File);

} // namespace parivox::test

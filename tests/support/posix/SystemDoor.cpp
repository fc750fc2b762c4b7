/*
 * The POSIX side of the tests' system helpers: named pipes, the time zone, a file size limit and
 * child processes. TFileSizeCap changes state of the whole process and its destructor puts the
 * limit back. RunProgram() prepares arguments, environment and stream redirections, spawns the
 * child, waits for it, then reads its output from files in a temporary folder that lives until the
 * function returns.
 */
#include "tests/support/SystemDoor.h"

#include "tests/support/TempDir.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <spawn.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace parivox::test {

bool MakeFifo(const std::string& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

bool IsFifo(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

void SetTimeZone(const std::string& zone)
{
    if (zone.empty())
        unsetenv("TZ");
    else
        setenv("TZ", zone.c_str(), 1);
    // Makes the C library take up the changed variable now.
    tzset();
}

int OpenForWriting(const std::string& path)
{
    // Nothing is created, so a missing file gives -1. On a named pipe the call waits until a
    // reader opens it.
    return ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

void CloseDescriptor(int fd)
{
    ::close(fd);
}

struct TFileSizeCap::TSaved {
    rlimit Limit{};
    void (*Handler)(int) = nullptr;
};

TFileSizeCap::TFileSizeCap(std::uint64_t bytes) : FSaved(std::make_unique<TSaved>())
{
    if (getrlimit(RLIMIT_FSIZE, &FSaved->Limit) != 0)
        return;
    rlimit small = FSaved->Limit;
    // Only the soft limit drops; with the hard one untouched, the destructor may raise it again
    // without privileges.
    small.rlim_cur = bytes;
    // A write past the limit raises SIGXFSZ, which by default ends the process; ignored, it leaves
    // the write to fail with EFBIG.
    FSaved->Handler = std::signal(SIGXFSZ, SIG_IGN);
    FApplied = setrlimit(RLIMIT_FSIZE, &small) == 0;
}

TFileSizeCap::~TFileSizeCap()
{
    if (FApplied)
        setrlimit(RLIMIT_FSIZE, &FSaved->Limit);
    if (FSaved->Handler)
        std::signal(SIGXFSZ, FSaved->Handler);
}

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& unset, const std::string& stdoutPath,
                       TRunEnd end, TRunOutput output)
{
    TTempDir dir;
    const std::string outPath = stdoutPath.empty() ? dir.File("out") : stdoutPath;
    const std::string errPath = dir.File("err");
    // Owns the characters `argv` points to, so it must not change once the pointers are taken.
    std::vector<std::string> argStore{program};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStore)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        bool keep = true;
        // The '=' must follow the name directly: unsetting "TZ" drops "TZ=UTC" but keeps
        // "TZDIR=/x".
        for (const std::string& name : unset)
            keep = keep
                   && !(std::strncmp(*e, name.c_str(), name.size()) == 0
                        && (*e)[name.size()] == '=');
        if (keep)
            envp.push_back(*e);
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    int closedPipe[2] = {-1, -1};
    // The reading end is closed before the child starts, so its first write already finds no
    // reader. If no pipe can be made, output goes to the file.
    if (output == TRunOutput::ClosedPipe && ::pipe(closedPipe) == 0) {
        ::close(closedPipe[0]);
        posix_spawn_file_actions_adddup2(&actions, closedPipe[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    TProgramRun run;
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (closedPipe[1] >= 0)
        ::close(closedPipe[1]);
    if (spawned != 0) {
        run.Err = "cannot start " + program;
        return run;
    }
    int status = 0;
    if (end == TRunEnd::InterruptAgain) {
        // Zero means the child still runs. Until waitpid() collects it, its id cannot pass to
        // another process, so the signal reaches the right one.
        while (waitpid(pid, &status, WNOHANG) == 0) {
            kill(pid, SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    } else {
        waitpid(pid, &status, 0);
    }
    // An exit with 3 gives 3; an end by SIGINT, signal 2, gives 130.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.Out = stdoutPath.empty() && closedPipe[1] < 0 ? ReadFile(outPath) : std::string();
    run.Err = ReadFile(errPath);
    return run;
}

} // namespace parivox::test

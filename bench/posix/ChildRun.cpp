/*
 * Runs a program as a child process, reporting its wall time, CPU time, peak memory and exit
 * status, and separately reads whole files into memory. RunChild waits with wait4, so the usage
 * figures are that child's own.
 */
#include "bench/ChildRun.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parivox::bench {

TRun RunChild(const std::vector<std::string>& args, const std::string& stdoutPath)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs the array to end in a null pointer.
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!stdoutPath.empty() && !std::freopen(stdoutPath.c_str(), "w", stdout))
            _exit(127);
        // execv returns only on failure; _exit then leaves without running the exit handlers
        // inherited from the parent.
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    TRun run;
    run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With ru_maxrss in kilobytes, as on Linux, 204800 becomes 200 MB.
    run.PeakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.CpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                     + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    // A child ended by a signal has no exit code and gives -1.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool ReadFileDirectly(const char* path, std::vector<char>& buffer)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = fstat(fd, &info) == 0;
    if (ok) {
        buffer.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (ok && done < buffer.size()) {
            const ssize_t n = read(fd, buffer.data() + done, buffer.size() - done);
            // read may return less than asked, hence the loop; end of file before the fstat size
            // counts as failure. An empty file skips the loop and succeeds.
            ok = n > 0;
            done += ok ? static_cast<std::size_t>(n) : 0;
        }
    }
    close(fd);
    return ok;
}

} // namespace parivox::bench

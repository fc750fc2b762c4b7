#include "tests/progress/x11/XServer.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace parivox::test {

TXServer::TXServer()
{
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0)
        return;
    FPid = ::fork();
    if (FPid == 0) {
        // The server writes the number of the display it took to this descriptor.
        ::fcntl(ready[1], F_SETFD, 0);
        const std::string fd = std::to_string(ready[1]);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(null, STDERR_FILENO);
        // -noreset: a server that resets as its last client leaves refuses the next one.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
                 "-screen", "0", "640x480x24", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(ready[1]);
    std::string number;
    char c = 0;
    while (FPid > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(ready[0]);
    if (!number.empty())
        FName = ":" + number;
    else
        Kill();
}

TXServer::~TXServer()
{
    Kill();
}

void TXServer::Kill()
{
    if (FPid <= 0)
        return;
    ::kill(FPid, SIGKILL);
    int status = 0;
    ::waitpid(FPid, &status, 0);
    FPid = -1;
}

} // namespace parivox::test

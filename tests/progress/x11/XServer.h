#pragma once
// An X server of a test's own (Xvfb), which the test may end whenever it likes: what a viewer
// meets when its display goes away in the middle of a run.

#include <string>
#include <sys/types.h>

namespace parivox::test {

class TXServer {
public:
    // Starts Xvfb on a free display; Name() is empty when it could not be started.
    TXServer();
    // Kills the server if it still runs.
    ~TXServer();
    TXServer(const TXServer&) = delete;
    TXServer& operator=(const TXServer&) = delete;

    // ":N", the value for DISPLAY.
    const std::string& Name() const noexcept { return FName; }
    // Kills the server at once, as a crash or a closed session does, and waits for it to end.
    void Kill();

private:
    pid_t FPid = -1;
    std::string FName;
};

} // namespace parivox::test

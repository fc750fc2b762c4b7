#pragma once
// Helpers shared by the progress tests: waiting for a condition with a deadline, ANSI texts
// written as UTF-8, and a guard that restores the module settings.

#include "platform/CodePage.h"
#include "progress/ProgressViewer.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace parivox::test {

// Polls `condition` until it holds or `timeout` passes; the result is the last answer.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline std::string Ansi(const char* utf8)
{
    return Utf8ToAnsi(utf8);
}

// Module settings changed by a test are put back when it ends. Viewers take a copy when they
// are created, so a test changes them before creating its viewer.
class TSettingsGuard {
public:
    TSettingsGuard() : FSaved(ProgressSettings()) {}
    ~TSettingsGuard() { ProgressSettings() = FSaved; }
    TSettingsGuard(const TSettingsGuard&) = delete;
    TSettingsGuard& operator=(const TSettingsGuard&) = delete;

private:
    TProgressSettings FSaved;
};

} // namespace parivox::test

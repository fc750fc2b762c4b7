#pragma once
// Helpers shared by the progress tests: waiting for a condition with a deadline, ANSI texts
// written as UTF-8, and a guard that restores the module settings.

#include "platform/CodePage.h"
#include "progress/ProgressViewer.h"
#include "tests/support/WaitFor.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace parivox::test {

// Viewers deleted by the test (which waits for their thread) unless a test stops them itself.
struct TViewerDeleter {
    void operator()(TProgressViewer* viewer) const { delete viewer; }
};
using TViewerPtr = std::unique_ptr<TProgressViewer, TViewerDeleter>;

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

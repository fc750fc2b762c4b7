#pragma once
// Helpers shared by the progress tests: waiting for a condition with a deadline, ANSI texts
// written as UTF-8, and the guard that restores the module settings.

#include "platform/CodePage.h"
#include "progress/ProgressViewer.h"
#include "tests/support/SettingsGuard.h"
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

} // namespace parivox::test

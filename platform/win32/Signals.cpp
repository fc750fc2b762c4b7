#include "platform/Signals.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <windows.h>

namespace parivox {

namespace {

// What the C runtime raises here: Ctrl-C comes as SIGINT, Ctrl-Break as SIGBREAK.
constexpr int Interrupts[] = {SIGINT, SIGTERM, SIGBREAK};

// Written by the console's handler thread and by the runtime's handlers.
std::atomic<int> gNoted{0};
// Scopes open; asked by the console's handler thread too.
std::atomic<int> gDepth{0};

// The status a shell gives a program that a signal ended.
[[noreturn]] void EndBy(int signal)
{
    std::_Exit(128 + signal);
}

extern "C" void NoteSignal(int signal)
{
    gNoted.store(signal);
    std::signal(signal, &NoteSignal); // the runtime resets it before the call
}

// Ctrl-C and Ctrl-Break from the console reach the scopes as SIGINT; between scopes they end
// the program as SIGINT's default action would. Closing the console is not held back.
BOOL WINAPI NoteConsoleEvent(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    if (gDepth.load() == 0)
        EndBy(SIGINT);
    gNoted.store(SIGINT);
    return TRUE;
}

void InstallConsoleHandler()
{
    static const bool installed = ::SetConsoleCtrlHandler(&NoteConsoleEvent, TRUE) != 0;
    static_cast<void>(installed);
}

} // namespace

struct TInterruptScope::TSaved {
    void (*Before[std::size(Interrupts)])(int) = {};
    bool Installed[std::size(Interrupts)] = {};
};

TInterruptScope::TInterruptScope() : FSaved(std::make_unique<TSaved>())
{
    InstallConsoleHandler();
    ++gDepth;
    for (std::size_t i = 0; i < std::size(Interrupts); ++i) {
        void (*before)(int) = std::signal(Interrupts[i], &NoteSignal);
        if (before == SIG_ERR)
            continue;
        if (before == SIG_IGN) {
            std::signal(Interrupts[i], SIG_IGN); // ignored stays ignored
            continue;
        }
        FSaved->Before[i] = before;
        FSaved->Installed[i] = true;
    }
}

TInterruptScope::~TInterruptScope()
{
    void (*before)(int) = SIG_DFL;
    const int signal = gNoted.exchange(0);
    for (std::size_t i = 0; i < std::size(Interrupts); ++i) {
        if (!FSaved->Installed[i])
            continue;
        std::signal(Interrupts[i], FSaved->Before[i]);
        if (Interrupts[i] == signal)
            before = FSaved->Before[i];
    }
    --gDepth;
    if (signal == 0)
        return;
    // Delivered again under the disposition restored: an outer scope or a handler of the
    // caller notes it; the default ends the program.
    if (before == SIG_DFL)
        EndBy(signal);
    std::raise(signal);
}

int InterruptSignal() noexcept
{
    return gNoted.load();
}

} // namespace parivox

#include "platform/Signals.h"

#include <atomic>
#include <csignal>

namespace parivox {

namespace {

constexpr int Interrupts[] = {SIGINT, SIGTERM, SIGHUP};

// Written by the handler, so lock-free by necessity.
std::atomic<int> gNoted{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteInterrupt(int signal)
{
    gNoted.store(signal);
}

} // namespace

struct TInterruptScope::TSaved {
    struct sigaction Before[std::size(Interrupts)];
    bool Installed[std::size(Interrupts)] = {};
};

TInterruptScope::TInterruptScope() : FSaved(std::make_unique<TSaved>())
{
    struct sigaction note {};
    note.sa_handler = &NoteInterrupt;
    sigemptyset(&note.sa_mask);
    for (const int signal : Interrupts)
        sigaddset(&note.sa_mask, signal);
    note.sa_flags = 0; // no SA_RESTART: a wait for a pipe's reader must end
    for (std::size_t i = 0; i < std::size(Interrupts); ++i) {
        struct sigaction& before = FSaved->Before[i];
        if (::sigaction(Interrupts[i], nullptr, &before) != 0 || before.sa_handler == SIG_IGN)
            continue;
        FSaved->Installed[i] = ::sigaction(Interrupts[i], &note, nullptr) == 0;
    }
}

TInterruptScope::~TInterruptScope()
{
    for (std::size_t i = 0; i < std::size(Interrupts); ++i)
        if (FSaved->Installed[i])
            ::sigaction(Interrupts[i], &FSaved->Before[i], nullptr);
    // Delivered again under the disposition restored: an outer scope notes it, the default
    // ends the program.
    if (const int signal = gNoted.exchange(0))
        std::raise(signal);
}

int InterruptSignal() noexcept
{
    return gNoted.load();
}

} // namespace parivox

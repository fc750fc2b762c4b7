#include "progress/ProgressThread.h"

#include "progress/ProgressWindow.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace parivox {

namespace {

// The threads of the module. A self-deleting thread cannot join itself, and a thread that is
// still ending when the application object goes (its thread-local clean-up runs after its
// body) brings the process down; so ended threads wait here to be joined, and the end of the
// application waits for every thread that has been asked to stop.
// Allocated once and never freed: threads may still be ending during static destruction.
struct TThreadRegistry {
    std::mutex Lock;
    std::vector<TThread*> Live;     // under Lock: started, object not yet deleted
    std::vector<std::thread> Ended; // under Lock: deleted themselves, not yet joined
};

TThreadRegistry& Registry()
{
    static TThreadRegistry* const registry = new TThreadRegistry;
    return *registry;
}

void JoinEndedThreads()
{
    std::vector<std::thread> ended;
    {
        std::lock_guard lock(Registry().Lock);
        ended.swap(Registry().Ended);
    }
    for (std::thread& thread : ended)
        thread.join();
}

// Whether WaitForStoppingThreads is among the application's end routines (a later
// application object needs it added again).
std::atomic<bool> PostRoutineAdded{false};

// Runs when the application ends, before the drawing system goes away under the threads.
void WaitForStoppingThreads()
{
    PostRoutineAdded.store(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        JoinEndedThreads();
        bool stopping = false;
        {
            std::lock_guard lock(Registry().Lock);
            for (const TThread* thread : Registry().Live)
                stopping = stopping || thread->StopRequested();
        }
        // A thread never asked to stop is its owner's to end; do not wait for it.
        if (!stopping || std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    JoinEndedThreads();
}

} // namespace

TThread::~TThread()
{
    StopAndWait();
}

void TThread::Start()
{
    if (!PostRoutineAdded.exchange(true))
        AtApplicationEnd(&WaitForStoppingThreads);
    JoinEndedThreads(); // threads of earlier viewers: their bodies are over
    // The body waits for FStartLock, so that a body that ends at once (and deletes its
    // object) finds FThread stored and never races the assignment.
    std::lock_guard lock(FStartLock);
    if (FThread.joinable())
        return; // started already
    {
        std::lock_guard registryLock(Registry().Lock);
        Registry().Live.push_back(this);
    }
    FThread = std::thread(&TThread::ThreadEntry, this);
}

void TThread::StopAndWait() noexcept
{
    FFreeOnTerminate.store(false);
    if (!FThread.joinable())
        return;
    if (FThread.get_id() == std::this_thread::get_id()) {
        // Self-deletion: the body has ended; the thread is joined later by another thread.
        std::lock_guard lock(Registry().Lock);
        auto& live = Registry().Live;
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        Registry().Ended.push_back(std::move(FThread));
        return;
    }
    FStop.request_stop();
    FThread.join();
    std::lock_guard lock(Registry().Lock);
    auto& live = Registry().Live;
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void TThread::ThreadEntry(TThread* self) noexcept
{
    {
        std::lock_guard started(self->FStartLock);
    }
    // A thread entry point: nothing may leave it. The bodies handle their own failures; what
    // escapes here (out of memory) ends the thread as if it had finished.
    try {
        self->Run();
    } catch (...) {
    }
    if (self->FFreeOnTerminate.load())
        delete self;
}

} // namespace parivox

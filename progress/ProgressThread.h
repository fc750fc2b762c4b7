#pragma once
// The thread class the progress viewer and its work thread derive from: a body that runs on
// a thread of its own, a stop request the body polls, and optional self-deletion when the
// body ends.
//
// Self-deletion and ownership:
//   FreeOnTerminate off: the owner deletes the object; deleting it while the body runs asks
//                        the body to stop and waits for it (a derived destructor must call
//                        StopAndWait() first, while its members still exist).
//   FreeOnTerminate on:  the body's thread deletes the object when the body returns; after
//                        Stop() the owner must not touch it again.
// When the application object is destroyed it waits (up to a few seconds) for every thread
// that has been asked to stop, so no thread is still ending while the drawing system goes away.

#include <atomic>
#include <mutex>
#include <stop_token>
#include <thread>

namespace parivox {

class TThread {
public:
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    // Starts the body on a new thread; later calls do nothing.
    void Start();
    // The stop request: sets the flag the body polls and returns at once. A self-deleting
    // object may be gone while the request is still being made, so it is made through a copy
    // of the flag, which keeps the flag's shared state alive, and no member is touched after.
    void Stop() noexcept { StopSource().request_stop(); }
    bool StopRequested() const noexcept { return FStop.stop_requested(); }
    // A handle on the stop flag that stays valid after the thread object is gone, so that
    // another thread may send the request without knowing whether the object still exists.
    std::stop_source StopSource() const noexcept { return FStop; }

protected:
    TThread() = default;
    void SetFreeOnTerminate(bool value) noexcept { FFreeOnTerminate.store(value); }
    // Turns self-deletion off, sends the stop request and waits until the body has ended.
    // Called from the thread itself (self-deletion) it only lets the thread go.
    void StopAndWait() noexcept;

    virtual void Run() = 0;

private:
    static void ThreadEntry(TThread* self) noexcept;

    std::stop_source FStop; // atomic (shared state of std::stop_source)
    std::atomic<bool> FFreeOnTerminate{
        false};            // atomic: set by the owner, read by the body's thread
    std::mutex FStartLock; // held by Start until FThread is stored
    std::thread FThread;   // under FStartLock in Start; then the owner's, or
                           // the body's own when it deletes itself
};

} // namespace parivox

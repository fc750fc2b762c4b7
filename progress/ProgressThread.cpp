#include "progress/ProgressThread.h"

namespace parivox {

TThread::~TThread()
{
    StopAndWait();
}

void TThread::Start()
{
    FThread = std::thread(&TThread::ThreadEntry, this);
}

void TThread::StopAndWait() noexcept
{
    FFreeOnTerminate.store(false);
    if (!FThread.joinable())
        return;
    if (FThread.get_id() == std::this_thread::get_id()) {
        // Self-deletion: the body has ended and this thread is on its way out.
        FThread.detach();
        return;
    }
    FStop.request_stop();
    FThread.join();
}

void TThread::ThreadEntry(TThread* self) noexcept
{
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

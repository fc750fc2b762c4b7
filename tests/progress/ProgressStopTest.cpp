// Stopping a thread that deletes itself: the stop request must be over before the thread can
// free anything it uses. The thread here sees the request the moment it is made, so a Stop
// that still works on the object's own stop flag afterwards writes to freed memory. That
// overlap lasts a few instructions; the test repeats it often enough that ThreadSanitizer
// (which runs it) reports it whenever Stop touches the object after the request.

#include "progress/ProgressThread.h"
#include "tests/progress/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace parivox {
namespace {

using test::WaitFor;

// Polls the stop flag without pausing, so that it sees the request while Stop is still in it,
// and deletes itself as soon as it does.
class TSpinningThread final : public TThread {
public:
    explicit TSpinningThread(std::shared_ptr<std::atomic<bool>> running)
        : FRunning(std::move(running))
    {
        SetFreeOnTerminate(true);
    }
    ~TSpinningThread() override { StopAndWait(); }

    std::weak_ptr<const void> Lifetime() const { return FLifetime; }

private:
    void Run() override
    {
        FRunning->store(true);
        while (!StopRequested()) {}
    }

    const std::shared_ptr<const void> FLifetime = std::make_shared<int>(0);
    const std::shared_ptr<std::atomic<bool>> FRunning;
};

TEST(ProgressStop, ASelfDeletingThreadIsStoppedWithoutTouchingItAfterwards)
{
    constexpr int Rounds = 400;
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        auto running = std::make_shared<std::atomic<bool>>(false);
        auto* thread = new TSpinningThread(running);
        const std::weak_ptr<const void> lifetime = thread->Lifetime();
        thread->Start();
        ASSERT_TRUE(WaitFor([&] { return running->load(); }));
        thread->Stop(); // it deletes itself
        ASSERT_TRUE(WaitFor([&] { return lifetime.expired(); }));
    }
}

} // namespace
} // namespace parivox

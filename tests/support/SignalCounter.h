#pragma once
// Counts the deliveries of one signal while it lives, standing in for the default action that
// would end the test.

#include <atomic>
#include <csignal>

namespace parivox::test {

class TSignalCounter {
public:
    explicit TSignalCounter(int signal) : FSignal(signal)
    {
        Count = 0;
        struct sigaction count {};
        count.sa_handler = [](int) { ++Count; };
        sigemptyset(&count.sa_mask);
        ::sigaction(FSignal, &count, &FBefore);
    }
    ~TSignalCounter() { ::sigaction(FSignal, &FBefore, nullptr); }
    TSignalCounter(const TSignalCounter&) = delete;
    TSignalCounter& operator=(const TSignalCounter&) = delete;

    static inline std::atomic<int> Count = 0;

private:
    int FSignal;
    struct sigaction FBefore {};
};

} // namespace parivox::test

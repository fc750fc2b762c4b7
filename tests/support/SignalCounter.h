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
#ifdef _WIN32
        FBefore = std::signal(FSignal, &Counted);
#else
        struct sigaction count {};
        count.sa_handler = &Counted;
        sigemptyset(&count.sa_mask);
        ::sigaction(FSignal, &count, &FBefore);
#endif
    }
#ifdef _WIN32
    ~TSignalCounter()
    {
        std::signal(FSignal, FBefore);
    }
#else
    ~TSignalCounter()
    {
        ::sigaction(FSignal, &FBefore, nullptr);
    }
#endif
    TSignalCounter(const TSignalCounter&) = delete;
    TSignalCounter& operator=(const TSignalCounter&) = delete;

    static inline std::atomic<int> Count = 0;

private:
    static void Counted(int signal)
    {
        ++Count;
#ifdef _WIN32
        std::signal(signal, &Counted); // the C runtime resets it before the call
#else
        static_cast<void>(signal);
#endif
    }

    int FSignal;
#ifdef _WIN32
    void (*FBefore)(int) = nullptr;
#else
    struct sigaction FBefore {};
#endif
};

} // namespace parivox::test

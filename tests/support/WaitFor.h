#pragma once
// Waiting for a condition with a deadline: tests on two busy cores never sleep a fixed time
// as synchronisation.

#include <chrono>
#include <functional>
#include <thread>

namespace parivox::test {

// Polls `condition` until it holds or `timeout` passes; the result is the last answer.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace parivox::test

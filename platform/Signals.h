#pragma once
// Interruptions from outside (SIGINT, SIGTERM, SIGHUP) held back while a piece of work cleans
// up: within a TInterruptScope such a signal is noted instead of ending the program, the work
// asks at its safe points whether one came, stops and undoes what it started, and when the
// scope ends the signal is delivered again under the disposition there was before. By default
// that ends the program with the signal, which a shell shows as 128 + its number (130, 143,
// 129). A signal the program ignores (nohup) stays ignored.

#include "platform/Exception.h"

#include <cstddef>
#include <memory>

namespace parivox {

// Raised where the work stops for a noted signal; nobody is shown its text.
class EInterrupted : public Exception {
public:
    explicit EInterrupted(int signal);
    int Signal() const noexcept { return FSignal; }

private:
    int FSignal;
};

// Scopes nest (an inner one hands its signal on to the outer one); they are made and ended on
// one thread at a time. The signal may arrive on any thread. A blocking call of the scope's
// thread ends with EINTR when it comes (no SA_RESTART), so that waiting on a pipe ends too.
class TInterruptScope {
public:
    TInterruptScope();
    ~TInterruptScope();
    TInterruptScope(const TInterruptScope&) = delete;
    TInterruptScope& operator=(const TInterruptScope&) = delete;

private:
    struct TSaved;
    std::unique_ptr<TSaved> FSaved;
};

// The signal noted since the innermost scope began, 0 when none.
int InterruptSignal() noexcept;

// Raises EInterrupted when a signal is noted.
void CheckInterrupt();

// Steps of a long loop of small ones (a report's rows) between two CheckInterrupt calls: a
// thousand rows take well under a millisecond, so a signal stops the loop at once.
inline constexpr std::size_t StepsBetweenInterruptChecks = 1024;

} // namespace parivox

/*
 * Turns a noted signal into an exception carrying its number; with none noted, work continues.
 */
#include "platform/Signals.h"

namespace parivox {

EInterrupted::EInterrupted(int signal)
    : Exception(FormatStr("Interrupted by signal %d", signal)), FSignal(signal)
{
}

void CheckInterrupt()
{
    if (const int signal = InterruptSignal())
        throw EInterrupted(signal);
}

} // namespace parivox

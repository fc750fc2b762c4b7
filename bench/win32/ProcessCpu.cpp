/*
 * Adds the current process's kernel and user times into CPU seconds.
 */
#include "bench/ProcessCpu.h"

#include <windows.h>

namespace parivox::bench {

double ProcessCpuSeconds()
{
    FILETIME creation{}, exit{}, kernel{}, user{};
    ::GetProcessTimes(::GetCurrentProcess(), &creation, &exit, &kernel, &user);
    // FILETIME counts 100 ns units in two 32-bit halves: high 0, low 25000000 gives 2.5 s.
    const auto seconds = [](const FILETIME& time) {
        return (static_cast<double>(time.dwHighDateTime) * 4294967296.0 + time.dwLowDateTime)
               * 1e-7;
    };
    return seconds(kernel) + seconds(user);
}

} // namespace parivox::bench

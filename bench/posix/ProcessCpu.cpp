/*
 * Reads the CPU time used by all the process's threads, in seconds.
 */
#include "bench/ProcessCpu.h"

#include <ctime>

namespace parivox::bench {

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace parivox::bench

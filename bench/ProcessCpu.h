#pragma once
// The CPU seconds all this process's threads have used so far, for the benchmarks that time a
// run inside their own process. The machine may be busy with other work: these stay put where
// wall clock times do not. The system parts are bench/posix and bench/win32.

namespace parivox::bench {

double ProcessCpuSeconds();

} // namespace parivox::bench

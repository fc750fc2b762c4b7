#pragma once
// The allocator settings a comparison runs with, for every entry point that runs one (the
// command line, the window and the benchmarks that stand in for them).

namespace parivox {

// Sets the process's allocator to keep freed memory for reuse; call once, first thing.
void ApplyMemorySettings();

} // namespace parivox

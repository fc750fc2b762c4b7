#include "app/MemorySettings.h"

#include <malloc.h>

namespace parivox {

// A comparison loads file after file whole, a megabyte or more each. Left to its defaults the
// allocator maps each block fresh and hands it back when freed, so every page of every file
// is faulted in anew; keeping freed memory for reuse makes reading run at the speed of the
// copy. The files are read on a second thread: with a heap of its own it would map every
// block fresh whatever the threshold, so all threads share one. The window's run is the same
// run, so both paths get the same settings.
void ApplyMemorySettings()
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

} // namespace parivox

#include "platform/AllocatorTuning.h"

#include <malloc.h>

namespace parivox {

// Left to its defaults the allocator maps each large block fresh and hands it back when
// freed, so every page of every file is faulted in anew; keeping freed memory for reuse makes
// reading run at the speed of the copy. A thread with a heap of its own would map every block
// fresh whatever the threshold, so all threads share one.
void KeepFreedMemoryForReuse()
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

} // namespace parivox

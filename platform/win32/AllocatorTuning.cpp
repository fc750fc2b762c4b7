#include "platform/AllocatorTuning.h"

namespace parivox {

// The system heap already keeps freed blocks for reuse (its low-fragmentation front end) and
// is shared by all threads: nothing to change.
void KeepFreedMemoryForReuse() {}

} // namespace parivox

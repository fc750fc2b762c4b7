#include "app/MemorySettings.h"

#include "platform/AllocatorTuning.h"

namespace parivox {

// A comparison loads file after file whole, on a second thread; the window's run is the same
// run, so both paths get the same settings.
void ApplyMemorySettings()
{
    KeepFreedMemoryForReuse();
}

} // namespace parivox

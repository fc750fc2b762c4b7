#pragma once
// The X11 backend of the progress window.

#include "progress/ProgressWindow.h"

#include <memory>

namespace parivox {

// Opens a connection of its own to the display named by DISPLAY, for the calling thread
// alone; nullptr when there is no display or it cannot be opened.
std::unique_ptr<TProgressWindow> OpenX11ProgressWindow();

} // namespace parivox

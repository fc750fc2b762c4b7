#pragma once
// Whether the window has a display to open on, asked before Qt starts: Qt's platform plug-in
// aborts the program when it finds none, with a message about plug-ins that helps nobody.

namespace parivox {

// What Qt chooses its platform by; null or empty for an unset value.
struct TDisplayEnvironment {
    const char* Display = nullptr;        // DISPLAY: an X server
    const char* WaylandDisplay = nullptr; // WAYLAND_DISPLAY: a Wayland compositor
    const char* Platform = nullptr;       // QT_QPA_PLATFORM, or the value of -platform
};

// The values of this process: its environment and a "-platform NAME" among `argv`.
TDisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv);

// True when one of the platforms asked for (Qt's default: X or Wayland) can start: X with
// DISPLAY set, Wayland with WAYLAND_DISPLAY set, any other platform (offscreen, vnc, linuxfb,
// ...) without either.
bool WindowHasDisplay(const TDisplayEnvironment& environment);

// The line printed, instead of starting the window, when there is no display.
extern const char* const NoDisplayMessage;

} // namespace parivox

#pragma once
// The narrow interface between the progress viewer and a windowing system: the one place that
// names what a window backend provides. CMake builds one backend: X11 windows with QtGui images
// (X11ProgressWindow.cpp, QtProgressImage.cpp) on Linux, Win32 windows with GDI images
// (Win32ProgressWindow.cpp, Win32ProgressImage.cpp) on Windows.
//
// One TProgressWindow is one connection to the system plus, once created, the progress window
// and its cancel button; it is created, used and destroyed on the viewer's own thread only.
//
// Input comes back as messages to a window procedure, in the numbering Win32 uses, so the
// viewer's procedure reads the same whatever the backend: the backend turns a key press into
// wmKeyDown, a click on the button into wmCommand (lParam = the button), a close request from
// the window manager into wmClose.

#include "progress/ProgressImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace parivox {

// A window of the windowing system; 0 stands for none. Handles are unique on the system (X11
// window ids on the server, HWNDs on the desktop), so handles of different viewers never collide.
using TWindowHandle = std::uintptr_t;

using TWindowProc = std::intptr_t (*)(TWindowHandle window, unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam);

inline constexpr unsigned wmDestroy = 0x0002;
inline constexpr unsigned wmPaint = 0x000F;
inline constexpr unsigned wmClose = 0x0010;
inline constexpr unsigned wmKeyDown = 0x0100;
inline constexpr unsigned wmCommand = 0x0111;
inline constexpr unsigned wmUser = 0x0400;

inline constexpr std::uintptr_t vkEscape = 27;

// The desktop without task bars and docks, in screen pixels; right and bottom exclusive.
struct TWorkArea {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TProgressWindow {
public:
    TProgressWindow() = default;
    TProgressWindow(const TProgressWindow&) = delete;
    TProgressWindow& operator=(const TProgressWindow&) = delete;
    // Destroys the window and the button if they exist and closes the connection.
    virtual ~TProgressWindow() = default;

    virtual TWorkArea WorkArea() = 0;

    // A borderless, always-on-top window without a task-bar entry, shown at once; its input
    // goes to `proc`. Returns 0 when the system refuses. Texts are ANSI.
    virtual TWindowHandle CreateMainWindow(int left, int top, int width, int height,
                                           const std::string& title, TWindowProc proc)
        = 0;
    // The cancel button, a hidden child of the main window. Returns 0 when refused.
    virtual TWindowHandle CreateButton(int left, int top, int width, int height,
                                       const std::string& caption)
        = 0;

    // Moves and sizes the main window, keeps it above the others and shows it.
    virtual void SetWindowPos(int left, int top, int width, int height) = 0;
    // Moves and sizes the button and hides it.
    virtual void SetButtonPos(int left, int top, int width, int height) = 0;
    virtual void ShowButton(bool show) = 0;
    virtual void HideWindow() = 0;

    // Hands every input event that is waiting to the window procedure; never blocks.
    virtual void ProcessMessages() = 0;
    // Repaints the button now (over a frame just copied to the window).
    virtual void RepaintButton() = 0;
    // Copies a finished frame to the window's top-left corner in one step.
    // `frame` is an image of this backend (NewProgressImage).
    virtual void PutFrame(const TProgressImage& frame) = 0;
    // True once the connection to the windowing system has broken (the server went away):
    // every call since has done nothing, and the viewer goes on without a window.
    virtual bool Lost() const = 0;
};

// What the backend built into the program provides besides the window.

// Whether progress windows and images can be made at all (the window class is registered, the
// drawing system initialised). The viewer refuses to be constructed otherwise.
bool ProgressDrawingReady();
// A connection of the calling thread's own to the windowing system, for that thread alone;
// nullptr when there is no display to show windows on: the viewer then runs without one.
std::unique_ptr<TProgressWindow> OpenProgressWindow();
// An image of width x height pixels (at least 1 x 1), its content undefined until drawn.
std::unique_ptr<TProgressImage> NewProgressImage(int width, int height);
// Runs `routine` when the program's application ends, before the drawing system goes away.
void AtApplicationEnd(void (*routine)());

} // namespace parivox

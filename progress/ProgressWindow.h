#pragma once
// The narrow interface between the progress viewer and a windowing system. One object is one
// connection to the system plus, once created, the progress window and its cancel button;
// it is created, used and destroyed on the viewer's own thread only. The X11 backend lives in
// X11ProgressWindow.cpp; a Win32 backend would sit beside it behind the same interface.
//
// Input comes back as messages to a window procedure, in the numbering Win32 uses, so the
// viewer's procedure reads the same whatever the backend: the backend turns a key press into
// wmKeyDown, a click on the button into wmCommand (lParam = the button), a close request from
// the window manager into wmClose.

#include <QImage>
#include <QString>

#include <cstdint>

namespace parivox {

// A window of the windowing system; 0 stands for none. X11 window ids are unique on the
// server, so handles of windows on different connections never collide.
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
    // goes to `proc`. Returns 0 when the system refuses.
    virtual TWindowHandle CreateMainWindow(int left, int top, int width, int height,
                                           const QString& title, TWindowProc proc)
        = 0;
    // The cancel button, a hidden child of the main window. Returns 0 when refused.
    virtual TWindowHandle CreateButton(int left, int top, int width, int height,
                                       const QString& caption)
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
    virtual void PutFrame(const QImage& frame) = 0;
    // True once the connection to the windowing system has broken (the server went away):
    // every call since has done nothing, and the viewer goes on without a window.
    virtual bool Lost() const = 0;
};

} // namespace parivox

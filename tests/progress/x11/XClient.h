#pragma once
// A test's own X connection: reads windows back, finds them, and drives them with XTest or
// with synthetic events. Keeps Xlib out of the test sources (its macros clash with others).

#include "progress/ProgressWindow.h"

#include <QImage>

#include <optional>

namespace parivox::test {

class TXClient {
public:
    TXClient(); // opens DISPLAY; Ok() tells whether that worked
    ~TXClient();
    TXClient(const TXClient&) = delete;
    TXClient& operator=(const TXClient&) = delete;

    bool Ok() const { return FDisplay != nullptr; }
    int ScreenWidth() const;
    int ScreenHeight() const;

    struct TGeometry {
        int X = 0; // root coordinates of the top-left corner
        int Y = 0;
        int Width = 0;
        int Height = 0;
        bool Viewable = false;
    };
    // nullopt once the window no longer exists.
    std::optional<TGeometry> Geometry(TWindowHandle window);
    // Whether the window is still a top-level window of the screen.
    bool Exists(TWindowHandle window);
    // The window's pixels as they are on the screen, children included.
    QImage Grab(TWindowHandle window);

    // XTest: gives the window the keyboard, then presses and releases Esc.
    void PressEscape(TWindowHandle window);
    // XTest: moves the pointer to a screen point and clicks button 1.
    void Click(int rootX, int rootY);
    // A synthetic Esc key press sent straight to the window.
    void SendEscape(TWindowHandle window);
    // The window manager's close request (WM_DELETE_WINDOW).
    void SendCloseRequest(TWindowHandle window);

private:
    void* FDisplay = nullptr; // Display*
};

} // namespace parivox::test

/*
 * Talks to the X server over one connection that the constructor opens and the methods share.
 * Reads go through a chain: Grab() asks Geometry(), which asks Exists(), so a window that is gone
 * yields an empty result. Input takes two routes: XTest events that the server handles like real
 * device input, and events sent to one window with XSendEvent. The input methods end with XSync,
 * so the server has processed the requests on return, though the receiving program may not have
 * reacted yet.
 */
#include "tests/progress/x11/XClient.h"

#include "tests/support/XDisplay.h"

#include <chrono>
#include <cstdlib>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace parivox::test {

namespace {

Display* Dpy(void* display)
{
    return static_cast<Display*>(display);
}

// Xlib's default handler ends the process on a protocol error. With this one installed, a failed
// request shows up only as a zero or null result, which the callers check.
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0; // a window that went away between two requests is what some tests wait for
}

} // namespace

TXClient::TXClient()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return;
    // The handler is process-wide, so it covers other Xlib connections in the test program too.
    XSetErrorHandler(&IgnoreXError);
    FDisplay = OpenXDisplay(name, std::chrono::seconds(30));
}

TXClient::~TXClient()
{
    CloseXDisplay(FDisplay);
}

int TXClient::ScreenWidth() const
{
    return XDisplayWidth(Dpy(FDisplay), XDefaultScreen(Dpy(FDisplay)));
}

int TXClient::ScreenHeight() const
{
    return XDisplayHeight(Dpy(FDisplay), XDefaultScreen(Dpy(FDisplay)));
}

// Searches the root window's direct children, so a window nested inside another one counts as not
// existing.
bool TXClient::Exists(TWindowHandle window)
{
    Display* dpy = Dpy(FDisplay);
    XSync(dpy, False);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    bool found = false;
    if (XQueryTree(dpy, XDefaultRootWindow(dpy), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i)
            found = found || children[i] == window;
        if (children)
            XFree(children);
    }
    return found;
}

std::optional<TXClient::TGeometry> TXClient::Geometry(TWindowHandle window)
{
    if (!window || !Exists(window))
        return std::nullopt;
    Display* dpy = Dpy(FDisplay);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(dpy, window, &attributes))
        return std::nullopt;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The window's own origin (0,0) is translated to the root, because the x and y in the
    // attributes are relative to the parent.
    XTranslateCoordinates(dpy, window, XDefaultRootWindow(dpy), 0, 0, &x, &y, &child);
    return TGeometry{x, y, attributes.width, attributes.height, attributes.map_state == IsViewable};
}

QImage TXClient::Grab(TWindowHandle window)
{
    const auto geometry = Geometry(window);
    // XGetImage fails with a BadMatch error on a window that is not viewable.
    if (!geometry || !geometry->Viewable)
        return QImage();
    Display* dpy = Dpy(FDisplay);
    XImage* image = XGetImage(dpy, window, 0, 0, static_cast<unsigned>(geometry->Width),
                              static_cast<unsigned>(geometry->Height), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage result(geometry->Width, geometry->Height, QImage::Format_RGB32);
    for (int y = 0; y < geometry->Height; ++y)
        for (int x = 0; x < geometry->Width; ++x)
            result.setPixel(
                x, y, 0xFF000000u | (static_cast<unsigned>(XGetPixel(image, x, y)) & 0xFFFFFFu));
    XDestroyImage(image);
    return result;
}

void TXClient::PressEscape(TWindowHandle window)
{
    Display* dpy = Dpy(FDisplay);
    // XTest key events name no window and go to whichever has the focus, so this must come first.
    XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
    const KeyCode escape = XKeysymToKeycode(dpy, XK_Escape);
    XTestFakeKeyEvent(dpy, escape, True, 0);
    XTestFakeKeyEvent(dpy, escape, False, 0);
    XSync(dpy, False);
}

void TXClient::Click(int rootX, int rootY)
{
    Display* dpy = Dpy(FDisplay);
    // Screen -1 means the one the pointer is on. The click then lands on whatever window lies
    // under that point.
    XTestFakeMotionEvent(dpy, -1, rootX, rootY, 0);
    XTestFakeButtonEvent(dpy, 1, True, 0);
    XTestFakeButtonEvent(dpy, 1, False, 0);
    XSync(dpy, False);
}

void TXClient::SendEscape(TWindowHandle window)
{
    Display* dpy = Dpy(FDisplay);
    XEvent event{};
    event.xkey.type = KeyPress;
    event.xkey.display = dpy;
    event.xkey.window = window;
    event.xkey.root = XDefaultRootWindow(dpy);
    event.xkey.time = CurrentTime;
    event.xkey.same_screen = True;
    event.xkey.keycode = XKeysymToKeycode(dpy, XK_Escape);
    // Needs no focus, unlike PressEscape(). With propagation on, the event moves up to an ancestor
    // if no client selected key presses on the window. Receivers can tell it from real input by
    // its send_event flag.
    XSendEvent(dpy, window, True, KeyPressMask, &event);
    XSync(dpy, False);
}

void TXClient::SendCloseRequest(TWindowHandle window)
{
    Display* dpy = Dpy(FDisplay);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the message to the client that created the window, whatever
    // events it selected.
    XSendEvent(dpy, window, False, NoEventMask, &event);
    XSync(dpy, False);
}

} // namespace parivox::test

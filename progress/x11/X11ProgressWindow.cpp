// The X11 backend of the progress window: one connection of the viewer thread's own, a plain
// X window with a child window drawn as the button, frames sent as images.
#include "platform/CodePage.h"
#include "progress/ProgressWindow.h"
#include "progress/x11/ProgressPaint.h"
#include "progress/x11/QtProgressImage.h"

#include <QImage>
#include <QSysInfo>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

// Xlib last: its headers define None, Bool, Status and friends, which break other headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

namespace parivox {

namespace {

// The error an X request of this thread's connection last raised; 0 for none. Errors are
// delivered on the thread that reads the connection, and each viewer thread has its own.
thread_local int LastXError = 0;

int RecordXError(Display*, XErrorEvent* event)
{
    LastXError = event->error_code;
    return 0;
}

// The viewer connection of this thread: its broken connection is this thread's to survive.
thread_local Display* ViewerDisplay = nullptr;
XIOErrorHandler PreviousIOErrorHandler = nullptr; // set once, in PrepareXlib

// Xlib's default handler of a broken connection ends the process. Returning instead hands on
// to the connection's exit handler (TX11ProgressWindow's), after which every call on that
// connection does nothing. Connections that are not a viewer's keep the handling they had.
int HandleIOError(Display* display)
{
    if (display == ViewerDisplay)
        return 0;
    return PreviousIOErrorHandler ? PreviousIOErrorHandler(display) : 0;
}

// Xlib's default error handler ends the process; a failed request of the progress window
// (a window gone under a reply, a refused focus) must never take the program with it, nor
// may a server that goes away in the middle of a run.
void PrepareXlib()
{
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads(); // each viewer has its own connection; this only makes Xlib lock itself
        XSetErrorHandler(&RecordXError);
        PreviousIOErrorHandler = XSetIOErrorHandler(&HandleIOError);
    });
}

class TX11ProgressWindow final : public TProgressWindow {
public:
    explicit TX11ProgressWindow(Display* display);
    ~TX11ProgressWindow() override;

    TWorkArea WorkArea() override;
    TWindowHandle CreateMainWindow(int left, int top, int width, int height,
                                   const std::string& title, TWindowProc proc) override;
    TWindowHandle CreateButton(int left, int top, int width, int height,
                               const std::string& caption) override;
    void SetWindowPos(int left, int top, int width, int height) override;
    void SetButtonPos(int left, int top, int width, int height) override;
    void ShowButton(bool show) override;
    void HideWindow() override;
    void ProcessMessages() override;
    void RepaintButton() override;
    void PutFrame(const TProgressImage& frame) override;
    bool Lost() const override { return FLost; }

private:
    // The connection's exit handler: Xlib calls it, on this thread, when the connection broke.
    static void ConnectionLost(Display*, void* self)
    {
        static_cast<TX11ProgressWindow*>(self)->FLost = true;
    }

    Atom Intern(const char* name) { return XInternAtom(FDisplay, name, False); }
    void Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void PutImage(Window target, const QImage& image);
    bool FastPixelLayout() const;

    Display* const FDisplay; // this connection belongs to the viewer thread alone
    const int FScreen;
    Visual* const FVisual;
    const int FDepth;
    Window FWindow = 0;
    Window FButton = 0;
    GC FGC = nullptr;
    Cursor FCursor = 0;
    TWindowProc FProc = nullptr;
    Atom FWmProtocols = 0;
    Atom FWmDeleteWindow = 0;
    QString FButtonCaption;
    int FButtonWidth = 0;
    int FButtonHeight = 0;
    bool FButtonPressed = false; // button 1 went down on the button and is not yet released
    bool FFocusTaken = false;
    bool FLost = false; // the connection broke; set by Xlib on this thread
};

TX11ProgressWindow::TX11ProgressWindow(Display* display)
    : FDisplay(display), FScreen(XDefaultScreen(display)),
      FVisual(XDefaultVisual(display, FScreen)), FDepth(XDefaultDepth(display, FScreen))
{
    ViewerDisplay = display;
    XSetIOErrorExitHandler(display, &ConnectionLost, this);
}

TX11ProgressWindow::~TX11ProgressWindow()
{
    if (FButton)
        XDestroyWindow(FDisplay, FButton);
    if (FWindow)
        XDestroyWindow(FDisplay, FWindow);
    if (FGC)
        XFreeGC(FDisplay, FGC);
    if (FCursor)
        XFreeCursor(FDisplay, FCursor);
    XCloseDisplay(FDisplay); // frees a broken connection too, without a word to the server
    ViewerDisplay = nullptr;
}

TWorkArea TX11ProgressWindow::WorkArea()
{
    const Window root = XRootWindow(FDisplay, FScreen);
    TWorkArea area{0, 0, XDisplayWidth(FDisplay, FScreen), XDisplayHeight(FDisplay, FScreen)};

    // The window manager's work area of the current desktop, when it publishes one.
    long desktop = 0;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDisplay, root, Intern("_NET_CURRENT_DESKTOP"), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (format == 32 && count == 1)
            std::memcpy(&desktop, data, sizeof desktop);
        XFree(data);
        data = nullptr;
    }
    if (XGetWindowProperty(FDisplay, root, Intern("_NET_WORKAREA"), 0, 1024, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data)
            == Success
        && data) {
        if (format == 32 && desktop >= 0
            && count >= 4 * (static_cast<unsigned long>(desktop) + 1)) {
            long values[4];
            std::memcpy(values, data + sizeof(long) * 4 * static_cast<std::size_t>(desktop),
                        sizeof values);
            if (values[2] > 0 && values[3] > 0) {
                area.Left = static_cast<int>(values[0]);
                area.Top = static_cast<int>(values[1]);
                area.Right = static_cast<int>(values[0] + values[2]);
                area.Bottom = static_cast<int>(values[1] + values[3]);
            }
        }
        XFree(data);
    }
    return area;
}

TWindowHandle TX11ProgressWindow::CreateMainWindow(int left, int top, int width, int height,
                                                   const std::string& title, TWindowProc proc)
{
    LastXError = 0;
    const Window root = XRootWindow(FDisplay, FScreen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = XWhitePixel(FDisplay, FScreen); // until the first frame
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | ExposureMask | StructureNotifyMask;
    FCursor = XCreateFontCursor(FDisplay, XC_left_ptr);
    attributes.cursor = FCursor;
    const Window window
        = XCreateWindow(FDisplay, root, left, top, static_cast<unsigned>(width),
                        static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, nullptr,
                        CWBackPixel | CWBorderPixel | CWEventMask | CWCursor, &attributes);
    XSync(FDisplay, False);
    if (!window || LastXError != 0)
        return 0;
    FWindow = window;
    FProc = proc;

    const std::string name = AnsiToUtf8(title);
    XStoreName(FDisplay, window, name.c_str());
    XChangeProperty(FDisplay, window, Intern("_NET_WM_NAME"), Intern("UTF8_STRING"), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(name.data()),
                    static_cast<int>(name.size()));
    XClassHint classHint{};
    char resName[] = "parivox";
    char resClass[] = "ProgressViewerFormClass";
    classHint.res_name = resName;
    classHint.res_class = resClass;
    XSetClassHint(FDisplay, window, &classHint);

    // Placed and sized by the program, not by the window manager.
    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | USSize | PPosition | PSize;
    sizeHints.x = left;
    sizeHints.y = top;
    sizeHints.width = width;
    sizeHints.height = height;
    XSetWMNormalHints(FDisplay, window, &sizeHints);
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = True;
    wmHints.initial_state = NormalState;
    XSetWMHints(FDisplay, window, &wmHints);

    // No border or caption.
    // Motif hints: flags, functions, decorations, input mode, status; only the decorations
    // field counts (flag MWM_HINTS_DECORATIONS) and asks for none.
    long motifData[5] = {2, 0, 0, 0, 0};
    const Atom motifAtom = Intern("_MOTIF_WM_HINTS");
    XChangeProperty(FDisplay, window, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motifData), 5);
    // A tool window: above the others, no task-bar or pager entry.
    Atom states[3] = {Intern("_NET_WM_STATE_ABOVE"), Intern("_NET_WM_STATE_SKIP_TASKBAR"),
                      Intern("_NET_WM_STATE_SKIP_PAGER")};
    XChangeProperty(FDisplay, window, Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 3);
    Atom windowType = Intern("_NET_WM_WINDOW_TYPE_UTILITY");
    XChangeProperty(FDisplay, window, Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&windowType), 1);
    // Ask for close requests as messages, so that a close request does not end the connection.
    FWmProtocols = Intern("WM_PROTOCOLS");
    FWmDeleteWindow = Intern("WM_DELETE_WINDOW");
    XSetWMProtocols(FDisplay, window, &FWmDeleteWindow, 1);

    FGC = XCreateGC(FDisplay, window, 0, nullptr);
    XMapRaised(FDisplay, window);
    XSync(FDisplay, False);
    return static_cast<TWindowHandle>(window);
}

TWindowHandle TX11ProgressWindow::CreateButton(int left, int top, int width, int height,
                                               const std::string& caption)
{
    if (!FWindow)
        return 0;
    LastXError = 0;
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = 0; // None: the button paints all of itself
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    const Window button = XCreateWindow(
        FDisplay, FWindow, left, top, static_cast<unsigned>(width), static_cast<unsigned>(height),
        0, CopyFromParent, InputOutput, nullptr, CWBackPixmap | CWEventMask, &attributes);
    XSync(FDisplay, False);
    if (!button || LastXError != 0)
        return 0;
    FButton = button;
    FButtonCaption = AnsiToQString(caption);
    FButtonWidth = width;
    FButtonHeight = height;
    return static_cast<TWindowHandle>(button);
}

void TX11ProgressWindow::SetWindowPos(int left, int top, int width, int height)
{
    if (!FWindow)
        return;
    XMoveResizeWindow(FDisplay, FWindow, left, top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    XMapRaised(FDisplay, FWindow);
    XFlush(FDisplay);
}

void TX11ProgressWindow::SetButtonPos(int left, int top, int width, int height)
{
    if (!FButton)
        return;
    XUnmapWindow(FDisplay, FButton);
    XMoveResizeWindow(FDisplay, FButton, left, top, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
    FButtonWidth = width;
    FButtonHeight = height;
    XFlush(FDisplay);
}

void TX11ProgressWindow::ShowButton(bool show)
{
    if (!FButton)
        return;
    if (show) {
        XMapWindow(FDisplay, FButton);
        RepaintButton();
    } else {
        XUnmapWindow(FDisplay, FButton);
        FButtonPressed = false;
    }
    XFlush(FDisplay);
}

void TX11ProgressWindow::HideWindow()
{
    if (!FWindow)
        return;
    XUnmapWindow(FDisplay, FWindow);
    XFlush(FDisplay);
}

void TX11ProgressWindow::Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (FProc)
        FProc(static_cast<TWindowHandle>(FWindow), message, wParam, lParam);
}

void TX11ProgressWindow::ProcessMessages()
{
    while (XPending(FDisplay) > 0) {
        XEvent event;
        XNextEvent(FDisplay, &event);
        switch (event.type) {
        case KeyPress: {
            const KeySym key = XLookupKeysym(&event.xkey, 0);
            Dispatch(wmKeyDown, key == XK_Escape ? vkEscape : static_cast<std::uintptr_t>(key), 0);
            break;
        }
        case ButtonPress:
            if (event.xbutton.window == FButton && event.xbutton.button == Button1) {
                FButtonPressed = true;
                RepaintButton();
            }
            break;
        case ButtonRelease:
            if (event.xbutton.window == FButton && event.xbutton.button == Button1
                && FButtonPressed) {
                FButtonPressed = false;
                RepaintButton();
                // A click counts when the button is released over it, as push buttons do.
                const bool inside = event.xbutton.x >= 0 && event.xbutton.y >= 0
                                    && event.xbutton.x < FButtonWidth
                                    && event.xbutton.y < FButtonHeight;
                if (inside)
                    Dispatch(wmCommand, 0, static_cast<std::intptr_t>(FButton));
            }
            break;
        case Expose:
            if (event.xexpose.window == FButton) {
                if (event.xexpose.count == 0)
                    RepaintButton();
            } else if (event.xexpose.window == FWindow) {
                Dispatch(wmPaint, 0, 0);
            }
            break;
        case MapNotify:
            // Shown windows take the keyboard, so that Esc works at once. Only the first time:
            // the user may move the focus elsewhere afterwards.
            if (event.xmap.window == FWindow && !FFocusTaken) {
                FFocusTaken = true;
                XSetInputFocus(FDisplay, FWindow, RevertToPointerRoot, CurrentTime);
            }
            break;
        case ClientMessage:
            if (event.xclient.message_type == FWmProtocols && event.xclient.format == 32
                && static_cast<Atom>(event.xclient.data.l[0]) == FWmDeleteWindow)
                Dispatch(wmClose, 0, 0);
            break;
        default:
            break;
        }
    }
}

void TX11ProgressWindow::RepaintButton()
{
    if (!FButton)
        return;
    PutImage(FButton, RenderButton(FButtonWidth, FButtonHeight, FButtonCaption, FButtonPressed));
}

void TX11ProgressWindow::PutFrame(const TProgressImage& frame)
{
    if (!FWindow)
        return;
    // One backend is built into the program, so the frame is one of its images.
    PutImage(FWindow, static_cast<const TQtProgressImage&>(frame).Image());
}

bool TX11ProgressWindow::FastPixelLayout() const
{
    // QImage's RGB32 pixel is 0xffRRGGBB in host order: the same bits as a 24-bit true-colour
    // visual with the usual masks, sent in 32-bit units.
    return (FDepth == 24 || FDepth == 32) && FVisual->red_mask == 0xFF0000
           && FVisual->green_mask == 0xFF00 && FVisual->blue_mask == 0xFF;
}

void TX11ProgressWindow::PutImage(Window target, const QImage& source)
{
    if (source.isNull() || !FGC)
        return;
    const QImage image = source.format() == QImage::Format_RGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const unsigned width = static_cast<unsigned>(image.width());
    const unsigned height = static_cast<unsigned>(image.height());
    if (FastPixelLayout()) {
        XImage* ximage
            = XCreateImage(FDisplay, FVisual, static_cast<unsigned>(FDepth), ZPixmap, 0,
                           const_cast<char*>(reinterpret_cast<const char*>(image.constBits())),
                           width, height, 32, static_cast<int>(image.bytesPerLine()));
        if (!ximage)
            return;
        ximage->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
        XPutImage(FDisplay, target, FGC, ximage, 0, 0, 0, 0, width, height);
        ximage->data = nullptr; // the pixels belong to the QImage
        XDestroyImage(ximage);
    } else {
        // Any other visual: pixel by pixel through the visual's masks.
        XImage* ximage = XCreateImage(FDisplay, FVisual, static_cast<unsigned>(FDepth), ZPixmap, 0,
                                      nullptr, width, height, 32, 0);
        if (!ximage)
            return;
        ximage->data = static_cast<char*>(
            std::malloc(static_cast<std::size_t>(ximage->bytes_per_line) * height));
        if (!ximage->data) {
            XDestroyImage(ximage);
            return;
        }
        const auto scale = [](unsigned value, unsigned long mask) {
            if (!mask)
                return 0ul;
            int shift = 0;
            while (!((mask >> shift) & 1))
                ++shift;
            const unsigned long top = mask >> shift;
            return ((static_cast<unsigned long>(value) * top + 127) / 255) << shift;
        };
        for (unsigned y = 0; y < height; ++y) {
            const QRgb* row
                = reinterpret_cast<const QRgb*>(image.constScanLine(static_cast<int>(y)));
            for (unsigned x = 0; x < width; ++x) {
                const QRgb c = row[x];
                const unsigned long pixel
                    = scale(static_cast<unsigned>(qRed(c)), FVisual->red_mask)
                      | scale(static_cast<unsigned>(qGreen(c)), FVisual->green_mask)
                      | scale(static_cast<unsigned>(qBlue(c)), FVisual->blue_mask);
                XPutPixel(ximage, static_cast<int>(x), static_cast<int>(y), pixel);
            }
        }
        XPutImage(FDisplay, target, FGC, ximage, 0, 0, 0, 0, width, height);
        XDestroyImage(ximage);
    }
    XFlush(FDisplay);
}

} // namespace

std::unique_ptr<TProgressWindow> OpenProgressWindow()
{
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return nullptr;
    PrepareXlib();
    // A server refuses connections while it resets (one with no session does so as its last
    // client leaves); a few tries keep the viewer from running a whole operation windowless.
    Display* display = nullptr;
    for (int attempt = 0; attempt < 10 && !display; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        display = XOpenDisplay(name);
    }
    if (!display)
        return nullptr;
    return std::make_unique<TX11ProgressWindow>(display);
}

} // namespace parivox

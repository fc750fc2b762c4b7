// The Win32 backend of the progress window: the window class, a topmost tool window of the
// viewer thread with a push button as its child, its messages taken without waiting, and
// frames copied from the GDI images in one BitBlt.
#include "progress/ProgressWindow.h"
#include "progress/win32/Win32ProgressImage.h"

#include <mutex>

namespace parivox {

namespace {

constexpr const wchar_t* ClassName = L"ProgressViewerFormClass";

class TWin32ProgressWindow final : public TProgressWindow {
public:
    TWin32ProgressWindow() = default;
    ~TWin32ProgressWindow() override;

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
    // The desktop does not go away under a running program.
    bool Lost() const override { return false; }

    // The class's window procedure: the viewer's messages go to its procedure, the rest to
    // the system's default handling (which also validates a repaint request; the window's
    // background shows there until the next frame).
    static LRESULT CALLBACK ClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    HWND FWindow = nullptr;
    HWND FButton = nullptr;
    HFONT FButtonFont = nullptr;
    TWindowProc FProc = nullptr;
};

LRESULT CALLBACK TWin32ProgressWindow::ClassProc(HWND window, UINT message, WPARAM wParam,
                                                 LPARAM lParam)
{
    auto* self = reinterpret_cast<TWin32ProgressWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_KEYDOWN:
    case WM_COMMAND:
    case WM_CLOSE: // answered by the viewer: the user cannot close the window
    case WM_DESTROY:
        if (self && self->FProc)
            return self->FProc(reinterpret_cast<TWindowHandle>(window), message,
                               static_cast<std::uintptr_t>(wParam),
                               static_cast<std::intptr_t>(lParam));
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Whether the class could be registered, once for the program; a class of the same name that
// is there already serves as well.
bool RegisterProgressClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &TWin32ProgressWindow::ClassProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        windowClass.lpszClassName = ClassName;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

TWin32ProgressWindow::~TWin32ProgressWindow()
{
    if (FWindow)
        DestroyWindow(FWindow); // the button with it
    if (FButtonFont)
        DeleteObject(FButtonFont);
}

TWorkArea TWin32ProgressWindow::WorkArea()
{
    RECT area{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0))
        return TWorkArea{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TWorkArea{static_cast<int>(area.left), static_cast<int>(area.top),
                     static_cast<int>(area.right), static_cast<int>(area.bottom)};
}

TWindowHandle TWin32ProgressWindow::CreateMainWindow(int left, int top, int width, int height,
                                                     const std::string& title, TWindowProc proc)
{
    if (!RegisterProgressClass())
        return 0;
    // Children clipped: a frame copied to the window never covers the button.
    // Owned by the program's active window, when it has one: a window manager gives the
    // keyboard to a new window that belongs to the one the user works in, so Esc reaches it.
    HWND owner = GetForegroundWindow();
    DWORD ownerProcess = 0;
    if (owner)
        GetWindowThreadProcessId(owner, &ownerProcess);
    if (ownerProcess != GetCurrentProcessId())
        owner = nullptr;
    HWND window
        = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ClassName, WideFromAnsi(title).c_str(),
                          WS_POPUP | WS_CLIPCHILDREN, left, top, width, height, owner, nullptr,
                          GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return 0;
    FWindow = window;
    FProc = proc;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ShowWindow(window, SW_SHOW);
    // The keyboard, so that Esc works at once; the user may move it elsewhere afterwards.
    SetForegroundWindow(window);
    SetFocus(window);
    return reinterpret_cast<TWindowHandle>(window);
}

TWindowHandle TWin32ProgressWindow::CreateButton(int left, int top, int width, int height,
                                                 const std::string& caption)
{
    if (!FWindow)
        return 0;
    HWND button = CreateWindowExW(0, L"BUTTON", WideFromAnsi(caption).c_str(),
                                  WS_CHILD | BS_PUSHBUTTON, left, top, width, height, FWindow,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!button)
        return 0;
    FButton = button;
    // The caption in the frames' own face rather than the system font.
    FButtonFont = CreateProgressFont(SurfaceFontSpec());
    if (FButtonFont)
        SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(FButtonFont), FALSE);
    return reinterpret_cast<TWindowHandle>(button);
}

void TWin32ProgressWindow::SetWindowPos(int left, int top, int width, int height)
{
    if (FWindow)
        ::SetWindowPos(FWindow, HWND_TOPMOST, left, top, width, height,
                       SWP_SHOWWINDOW | SWP_NOACTIVATE);
}

void TWin32ProgressWindow::SetButtonPos(int left, int top, int width, int height)
{
    if (FButton)
        ::SetWindowPos(FButton, nullptr, left, top, width, height,
                       SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TWin32ProgressWindow::ShowButton(bool show)
{
    if (!FButton)
        return;
    ShowWindow(FButton, show ? SW_SHOWNOACTIVATE : SW_HIDE);
    if (show)
        UpdateWindow(FButton);
}

void TWin32ProgressWindow::HideWindow()
{
    if (FWindow)
        ShowWindow(FWindow, SW_HIDE);
}

void TWin32ProgressWindow::ProcessMessages()
{
    if (!FWindow)
        return;
    MSG message;
    // The window's messages and its button's, without waiting for more.
    while (PeekMessageW(&message, FWindow, 0, 0, PM_REMOVE)) {
        // A key pressed while the button has the keyboard (after a click) is the window's.
        if (message.message == WM_KEYDOWN && message.hwnd == FButton)
            message.hwnd = FWindow;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TWin32ProgressWindow::RepaintButton()
{
    // Frames never cover the button (the window clips its children): it is painted only when
    // the system asks for it.
    if (FButton)
        UpdateWindow(FButton);
}

void TWin32ProgressWindow::PutFrame(const TProgressImage& frame)
{
    if (!FWindow)
        return;
    // One backend is built into the program, so the frame is one of its images.
    const auto& image = static_cast<const TWin32ProgressImage&>(frame);
    HDC dc = GetDC(FWindow);
    if (!dc)
        return;
    BitBlt(dc, 0, 0, image.Width(), image.Height(), image.DC(), 0, 0, SRCCOPY);
    ReleaseDC(FWindow, dc);
}

// A service's window station (or another that shows nothing) has no desktop to show
// windows on.
bool StationVisible()
{
    USEROBJECTFLAGS flags{};
    if (!GetUserObjectInformationW(GetProcessWindowStation(), UOI_FLAGS, &flags, sizeof flags,
                                   nullptr))
        return true;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

} // namespace

bool ProgressDrawingReady()
{
    return RegisterProgressClass();
}

std::unique_ptr<TProgressWindow> OpenProgressWindow()
{
    if (!StationVisible())
        return nullptr;
    return std::make_unique<TWin32ProgressWindow>();
}

} // namespace parivox

#include "app/win32/EscapeForward.h"

#include "progress/ProgressViewer.h"

#include <windows.h>

namespace parivox::win32 {

namespace {

// Often enough that the cancel follows the key at once, rarely enough to cost the run nothing.
constexpr std::uint64_t LookEveryMs = 15;

} // namespace

TEscapeForwardingSink::TEscapeForwardingSink(std::unique_ptr<TViewerProgressSink> viewer,
                                             TProgressSink*& current)
    : FViewer(std::move(viewer)), FCurrent(current)
{
    FCurrent = this;
}

void TEscapeForwardingSink::CheckCancel()
{
    const std::uint64_t now = ::GetTickCount64();
    if (now >= FNextLook) {
        FNextLook = now + LookEveryMs;
        ForwardEscape();
    }
    FViewer->CheckCancel();
}

void TEscapeForwardingSink::ForwardEscape()
{
    // Key presses only: the rest of the queue (clicks, paints) waits for the run's end as
    // before. Other keys pressed over a window that is busy are dropped.
    MSG message{};
    while (::PeekMessageW(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        if (message.wParam == VK_ESCAPE)
            FEscapeWaits = true;
    const TProgressViewer* viewer = FViewer->Viewer();
    const auto window = reinterpret_cast<HWND>(viewer ? viewer->WindowHandle() : 0);
    if (FEscapeWaits && window && ::PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0))
        FEscapeWaits = false;
}

} // namespace parivox::win32

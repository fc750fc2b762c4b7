#pragma once
// The hourglass over a window while its thread works without taking messages (the list's
// refresh over a big folder): the window is painted as it stands first, so the folder just
// typed or chosen shows, and the cursor says the rest is coming.

#include <windows.h>

namespace parivox::win32 {

class TBusyCursor {
public:
    explicit TBusyCursor(HWND window) : FOld(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT)))
    {
        ::UpdateWindow(window);
    }
    ~TBusyCursor() { ::SetCursor(FOld); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    HCURSOR FOld;
};

} // namespace parivox::win32

// The Windows window at 96, 120 and 144 pixels per inch, as the system tells it a monitor's:
// every control inside the client area, and the text of every label and button whole inside
// its control with the font it is drawn in.

#include "app/form/FormDesign.h"
#include "app/win32/MainWindow.h"
#include "platform/Utf8Path.h"
#include "platform/win32/Wide.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <windows.h>

namespace parivox::win32 {
namespace {

std::wstring DpiTestText(HWND control)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

// The room TEXT takes in CONTROL's font, broken into lines at WIDTH (0: one line).
SIZE TextRoom(HWND control, const std::wstring& text, int width)
{
    const HDC dc = ::GetDC(control);
    const HGDIOBJ old
        = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0)));
    RECT room{0, 0, width, 0};
    ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room,
                DT_CALCRECT | DT_NOPREFIX | (width > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    ::SelectObject(dc, old);
    ::ReleaseDC(control, dc);
    return SIZE{room.right, room.bottom};
}

TEST(Win32Dpi, NoControlOrTextIsCutAt96And120And144Dpi)
{
    test::TTempDir dir;
    const std::filesystem::path folder = Utf8Path(dir.File("Выгрузка"));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(test::SourceDir() / "samples" / "shop001.dbf",
                               folder / "shop001.dbf");
    TMainWindow window(Utf8PathText(folder));
    window.Show(SW_SHOWNORMAL);
    const HWND frame = window.Handle();

    for (const int dpi : {96, 120, 144}) {
        SCOPED_TRACE(dpi);
        // As the system tells a window moved to a monitor of that DPI, with the frame it
        // suggests: the designed client area scaled.
        RECT suggested{0, 0, ::MulDiv(design::Width, dpi, 96), ::MulDiv(design::Height, dpi, 96)};
        ::AdjustWindowRectExForDpi(&suggested, WS_OVERLAPPEDWINDOW, FALSE,
                                   WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, static_cast<UINT>(dpi));
        ::OffsetRect(&suggested, -suggested.left, -suggested.top);
        ::SendMessageW(frame, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        RECT client{};
        ::GetClientRect(frame, &client);

        int checked = 0;
        for (HWND control = ::GetWindow(frame, GW_CHILD); control;
             control = ::GetWindow(control, GW_HWNDNEXT)) {
            wchar_t windowClass[64]{};
            ::GetClassNameW(control, windowClass, 64);
            const std::wstring kind = windowClass;
            const std::wstring text = DpiTestText(control);
            SCOPED_TRACE(Narrow(kind + L" " + text));
            RECT place{};
            ::GetWindowRect(control, &place);
            ::MapWindowPoints(nullptr, frame, reinterpret_cast<POINT*>(&place), 2);
            EXPECT_TRUE(place.left >= 0 && place.top >= 0 && place.right <= client.right
                        && place.bottom <= client.bottom)
                << place.left << "," << place.top << " " << place.right << "," << place.bottom
                << " in " << client.right << "x" << client.bottom;
            // Laid out at that DPI (the frame itself may be held to the screen).
            if (text == Widen(design::Button1Text)) {
                EXPECT_EQ(::MulDiv(design::Button1.Height, dpi, 96), place.bottom - place.top);
            }
            if (text.empty() || (kind != L"Static" && kind != L"Button"))
                continue;
            RECT inside{};
            ::GetClientRect(control, &inside);
            const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
            if (kind == L"Static") {
                // A label breaks its lines at its width: they must all fit its height.
                const SIZE room = TextRoom(control, text, inside.right);
                EXPECT_LE(room.cx, inside.right);
                EXPECT_LE(room.cy, inside.bottom);
            } else {
                // A button's text on one line, beside the check box's square for a check box,
                // within the button's frame for a push button.
                const SIZE room = TextRoom(control, text, 0);
                const bool checkBox = (style & BS_TYPEMASK) == BS_AUTOCHECKBOX;
                const int beside = checkBox ? ::MulDiv(13 + 4, dpi, 96) : ::MulDiv(2 * 3, dpi, 96);
                EXPECT_LE(room.cx + beside, inside.right);
                EXPECT_LE(room.cy, inside.bottom);
            }
            ++checked;
        }
        // Every label, the three buttons, the refresh and browse buttons and the check box.
        EXPECT_EQ(13, checked);
    }
}

} // namespace
} // namespace parivox::win32

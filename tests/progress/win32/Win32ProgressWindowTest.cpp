// The progress window of the Win32 backend on a desktop (Wine's, on Xvfb, under the Windows
// stage): frames read back from the screen, input as the window's own messages.

#include "progress/ProgressViewer.h"
#include "progress/win32/Win32ProgressImage.h"
#include "tests/progress/ProgressTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace parivox {
namespace {

using test::Ansi;
using test::TSettingsGuard;
using test::TViewerPtr;
using test::WaitFor;

// Colours are written as Rgb() and TFrame::Pixel() return them, red in the high byte. The same
// aqua as a COLORREF would be 0xFFFF00, so the two forms must not be compared directly.
constexpr std::uint32_t Aqua = 0x00FFFF;
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;

// 0xRRGGBB of a GDI colour.
std::uint32_t Rgb(COLORREF color)
{
    // A COLORREF keeps red in its lowest byte, so the outer channels change places: 0xFFFF00 comes
    // out as 0x00FFFF, which is Aqua.
    return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

std::uint32_t Face()
{
    return Rgb(ColorToColorRef(clBtnFace));
}

// Pixels as 0xRRGGBB, rows from the top.
struct TFrame {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    // There is no bounds check, so the caller must know that (x, y) lies inside the frame. In a
    // frame 450 wide, (5, 2) is element 2 * 450 + 5 = 905. The mask drops the fourth byte of each
    // 32-bit pixel, which carries no colour.
    std::uint32_t Pixel(int x, int y) const
    {
        return Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width)
                      + static_cast<std::size_t>(x)]
               & 0xFFFFFF;
    }
};

// The screen's pixels of an area: what the user sees there, children included.
TFrame GrabScreen(int left, int top, int width, int height)
{
    TFrame frame;
    // A window that is already gone has the zero rectangle from Rect(), so it ends here as an
    // empty frame of height 0, which Painted() turns down before reading a pixel.
    if (width <= 0 || height <= 0)
        return frame;
    TWin32ProgressImage image(width, height);
    // The DC of the null window covers the whole screen, so left and top are screen coordinates,
    // and anything lying over the window is copied with it.
    HDC screen = GetDC(nullptr);
    BitBlt(image.DC(), 0, 0, width, height, screen, left, top, SRCCOPY);
    ReleaseDC(nullptr, screen);
    frame.Width = width;
    frame.Height = height;
    // Rows of 32-bit pixels need no padding, so exactly width * height elements hold the picture.
    frame.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top down; with a positive one row 0 would be the
    // bottom row and every y in the tests would be mirrored.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HBITMAP bitmap = static_cast<HBITMAP>(GetCurrentObject(image.DC(), OBJ_BITMAP));
    GetDIBits(image.DC(), bitmap, 0, static_cast<UINT>(height), frame.Pixels.data(), &info,
              DIB_RGB_COLORS);
    return frame;
}

RECT Rect(TWindowHandle window)
{
    // Starts as zeros because GetWindowRect leaves it alone when it fails, for instance on a
    // destroyed window.
    RECT rect{};
    GetWindowRect(reinterpret_cast<HWND>(window), &rect);
    return rect;
}

TFrame Grab(TWindowHandle window)
{
    const RECT r = Rect(window);
    return GrabScreen(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The window's button, made by the viewer thread right after the window.
HWND ButtonOf(TWindowHandle window)
{
    HWND button = nullptr;
    // The window can be seen before its button exists, hence the polling. A hidden button is found
    // too, which ButtonAndTimeWhereAsked relies on. If the deadline passes the result is null.
    WaitFor([&] {
        button = FindWindowExW(reinterpret_cast<HWND>(window), nullptr, L"BUTTON", nullptr);
        return button != nullptr;
    });
    return button;
}

// A frame has replaced the class background: the border and the face inside it.
bool Painted(const TFrame& frame)
{
    // The height is tested first, as it keeps the pixel reads off an empty frame. It also ensures
    // that BarOf(), which starts 60 rows above the bottom, has its rows.
    return frame.Height >= 70 && frame.Pixel(0, 0) == Black
           && frame.Pixel(5, frame.Height - 5) == Face();
}

// The bar's pixels as the frame at the bottom shows them.
TFrame BarOf(const TFrame& frame)
{
    TFrame bar;
    // The bar has a margin of 20 on either side, so a frame 450 wide gives a bar of 410. Its rows
    // run from Height - 60 to Height - 41 and are appended row by row, the order in which Pixel()
    // indexes them.
    bar.Width = frame.Width - 40;
    bar.Height = 20;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < bar.Width; ++x)
            bar.Pixels.push_back(frame.Pixel(20 + x, frame.Height - 60 + y));
    return bar;
}

// The bar's label as the backend draws it: bold surface font, centred, from y 4, on white.
int LabelDifferences(const TFrame& bar, int percent)
{
    // The label is drawn again on a plain white image and compared only as black or not black.
    // Aqua and white behind the text therefore count alike, and the result doesn't depend on how
    // far the bar is filled.
    TWin32ProgressImage expected(bar.Width, 20);
    expected.Fill(clWhite);
    const std::string text = std::to_string(percent) + " %";
    const TFontSpec font = SurfaceFontSpec(fsBold);
    const int x = (bar.Width - expected.TextWidth(text, font)) / 2;
    expected.TextOut(x, 4, text, font);
    int count = 0;
    for (int j = 4; j < 16; ++j)
        for (int i = x; i < x + expected.TextWidth(text, font); ++i)
            if (Rgb(GetPixel(expected.DC(), i, j)) == Black && bar.Pixel(i, j) != Black)
                ++count;
            else if (Rgb(GetPixel(expected.DC(), i, j)) != Black && bar.Pixel(i, j) == Black)
                ++count;
    return count;
}

class Win32ProgressWindow : public testing::Test {
protected:
    // Polls for both the handle and visibility, since the viewer's thread makes the window after
    // the constructor has returned. On a timeout the failure is recorded, but the test runs on
    // with the last handle read.
    static TWindowHandle WaitWindow(const TProgressViewer& viewer)
    {
        TWindowHandle window = 0;
        EXPECT_TRUE(WaitFor([&] {
            window = viewer.WindowHandle();
            return window && IsWindowVisible(reinterpret_cast<HWND>(window));
        }));
        return window;
    }

    // `ready` is called only with painted frames, so it may read the bar's pixels without checking
    // the height. After a timeout the last frame grabbed is returned, with the failure recorded.
    static TFrame WaitFrame(TWindowHandle window, const std::function<bool(const TFrame&)>& ready)
    {
        TFrame frame;
        EXPECT_TRUE(WaitFor([&] {
            frame = Grab(window);
            return Painted(frame) && ready(frame);
        }));
        return frame;
    }
};

TEST_F(Win32ProgressWindow, BarShowsThePercentTruncatedAndClamped)
{
    // Filled is the first column past the rectangle. For 42.9 it is 2 + 174 = 176: aqua ends at
    // 174 and the outline stands at 175. For 100 it is 2 + 406 = 408, which leaves one white
    // column before the bar's own outline at 409. For 0 it is 2, and no filled part shows.
    struct Case {
        double Given;
        double Shown;
        int Filled; // the filled part's right edge, outline included
    };
    // (410 - 4) * 42.9 / 100 = 174.17: the filled rectangle runs from x 2 to x 176.
    const Case cases[] = {{42.9, 42.9, 176},
                          {150, 100, 408},
                          {-5, 0, 2},
                          {std::numeric_limits<double>::quiet_NaN(), 0, 2}};
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Given);
        viewer->SetPercent(c.Given);
        // Ends only when the clamped value reads back; NaN equals nothing, so that case needs a
        // real 0. It says nothing about the screen yet, which is why a frame is awaited next.
        EXPECT_TRUE(WaitFor([&] { return viewer->Percent() == c.Shown; }));
        // Row 3 lies below the top outline of the filled part at row 2 and above the label, which
        // starts at row 4, so neither disturbs the colours checked. White at Filled together with
        // aqua two columns before it picks out a frame of this case and not of the one before.
        const TFrame frame = WaitFrame(window, [&](const TFrame& f) {
            const TFrame bar = BarOf(f);
            return f.Width == 450 && bar.Pixel(c.Filled, 3) == White
                   && (c.Filled == 2 || bar.Pixel(c.Filled - 2, 3) == Aqua);
        });
        const TFrame bar = BarOf(frame);
        ASSERT_EQ(bar.Width, 410);
        EXPECT_EQ(bar.Pixel(0, 3), Black);
        EXPECT_EQ(bar.Pixel(409, 3), Black);
        EXPECT_EQ(bar.Pixel(1, 3), White);
        if (c.Filled > 2) {
            EXPECT_EQ(bar.Pixel(2, 3), Black);
            for (int x = 3; x <= c.Filled - 2; ++x)
                ASSERT_EQ(bar.Pixel(x, 3), Aqua) << x;
            EXPECT_EQ(bar.Pixel(c.Filled - 1, 3), Black);
        }
        EXPECT_EQ(LabelDifferences(bar, static_cast<int>(c.Shown)), 0);
    }
}

TEST_F(Win32ProgressWindow, RunningBlockCrossesTheBar)
{
    // Declared before the viewer and so destroyed after it: the settings are put back only once
    // the viewer has been deleted.
    const TSettingsGuard settings(ProgressSettings());
    ProgressSettings().ProgressRefreshInterval = 5;
    TViewerPtr viewer(new TProgressViewer("Caption", false, true));
    const TWindowHandle window = WaitWindow(*viewer);
    bool wrapped = false;
    double last = 0;
    ASSERT_TRUE(WaitFor([&] {
        const double position = viewer->Percent();
        // Without a percentage, Percent() gives the block's position. A drop counts as a new run
        // only if the position read just before was 400 or more, near the end of the 410 wide bar.
        wrapped = wrapped || (last >= 400 && position < last);
        last = position;
        return wrapped;
    }));
    const TFrame frame = WaitFrame(window, [](const TFrame& f) {
        const TFrame bar = BarOf(f);
        int aqua = 0;
        for (int x = 1; x < bar.Width - 1; ++x)
            aqua += bar.Pixel(x, 10) == Aqua;
        // The block is 40 wide with its outline, which leaves 38 aqua pixels in a row. White just
        // inside both ends of the bar shows that the block isn't cut off at an edge.
        return aqua == 38 && bar.Pixel(1, 10) == White && bar.Pixel(bar.Width - 2, 10) == White;
    });
    EXPECT_EQ(frame.Width, 450);
}

TEST_F(Win32ProgressWindow, PlacedAboveTheBottomAndSizedByItsLines)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    RECT area{};
    // The work area leaves out the taskbar, so the expected position is measured from its bottom
    // and not from the screen's.
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    // Line heights and window rectangle are read again in every poll, because the viewer's thread
    // changes both. The height must be the lines' total plus 70, the bottom edge 100 above the
    // work area's. In an area 1024 wide, a width of 450 puts the left edge at (1024 - 450) / 2 =
    // 287.
    const auto laidOut = [&](int width, int minHeight) {
        return WaitFor([&] {
            int total = 0;
            for (const TStringInfo& line : viewer->Strings())
                total += line.Height;
            const RECT r = Rect(window);
            return total > 0 && r.bottom - r.top == total + 70 && r.bottom - r.top >= minHeight
                   && r.right - r.left == width && r.left == (area.right - area.left - width) / 2
                   && r.top == area.bottom - (total + 70) - 100;
        });
    };
    EXPECT_TRUE(laidOut(450, 70));
    // Read only after the layout has settled, so that the later growth is measured from the final
    // height of the default lines.
    const int before = Rect(window).bottom - Rect(window).top;
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += Ansi("длинная строка ");
    viewer->SetString(10, text, taRightJustify, true, clGreen, 0, 12, "");
    // Several rows of 16 pixels more.
    EXPECT_TRUE(laidOut(450, before + 3 * 16));
    // 100 is below the minimum, so 225 is expected. The narrower window can't need fewer rows for
    // the same text, so the earlier lower bound on the height still holds.
    viewer->SetRequestedWidth(100);
    EXPECT_TRUE(laidOut(225, before + 3 * 16));
}

TEST_F(Win32ProgressWindow, ButtonAndTimeWhereAsked)
{
    for (const bool withButton : {true, false}) {
        SCOPED_TRACE(withButton);
        TViewerPtr viewer(new TProgressViewer("Caption", true, withButton));
        const TWindowHandle window = WaitWindow(*viewer);
        // The button is expected to exist in both rounds; without a cancel button it is merely
        // hidden, which the visibility check tells apart.
        HWND button = ButtonOf(window);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(WaitFor([&] { return (IsWindowVisible(button) != 0) == withButton; }));
        // Some text on the time's row: from x 20 with the button, else ending 20 from the right.
        WaitFrame(window, [&](const TFrame& f) {
            int first = -1;
            int last = -1;
            // The scan stops at the button's left edge, 120 from the right, or its pixels would be
            // taken for text. Without the button only the border column is left out.
            const int right = withButton ? f.Width - 120 : f.Width - 1;
            for (int x = 1; x < right; ++x)
                for (int y = f.Height - 25; y < f.Height - 12; ++y)
                    if (f.Pixel(x, y) != Face()) {
                        first = first < 0 ? x : first;
                        last = x;
                    }
            // At width 450 the text ends at x 430, so its last pixel is at most 429. The few
            // pixels of slack allow for the blank space a glyph may have at its sides.
            return withButton ? first >= 20 && first <= 22 : last >= 425 && last < 430;
        });
    }
}

TEST_F(Win32ProgressWindow, EscapeAndTheButtonCancel)
{
    const std::string message = Ansi("Прервано пользователем!");
    enum class TInput { Escape, EscapeWithoutButton, Click };
    for (const TInput input : {TInput::Escape, TInput::EscapeWithoutButton, TInput::Click}) {
        SCOPED_TRACE(static_cast<int>(input));
        // Declared before the viewer because the handler holds a reference to it and must not
        // outlive it. It is atomic because the handler runs on the viewer's thread while the test
        // reads the count.
        std::atomic<int> handlerCalls{0};
        TViewerPtr viewer(
            new TProgressViewer("Caption", true, input != TInput::EscapeWithoutButton));
        viewer->SetOnCancel([&](TProgressViewer&) {
            ++handlerCalls;
            throw EProgressException("the handler's failure is swallowed");
        });
        const TWindowHandle window = WaitWindow(*viewer);
        EXPECT_NO_THROW(viewer->CheckCancel());
        if (input == TInput::Click) {
            HWND button = ButtonOf(window);
            ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(button) != 0; }));
            // Posted, not sent: the message goes through the viewer thread's own queue, as real
            // input does, and the test doesn't block on it.
            PostMessageW(button, BM_CLICK, 0, 0);
        } else {
            PostMessageW(reinterpret_cast<HWND>(window), WM_KEYDOWN, VK_ESCAPE, 0);
        }
        ASSERT_TRUE(WaitFor([&] { return viewer->Cancelled(); }));
        // The second round shows that the cancelled state stays: CheckCancel() doesn't clear it by
        // throwing.
        for (int i = 0; i < 2; ++i) {
            try {
                viewer->CheckCancel();
                ADD_FAILURE() << "no exception";
            } catch (const EProgressCancelByUser& e) {
                EXPECT_EQ(e.Message(), message);
            }
        }
        // Cancelled() can turn true before the handler has been called, so the first call is
        // awaited before the exact count is checked.
        EXPECT_TRUE(WaitFor([&] { return handlerCalls.load() >= 1; }));
        EXPECT_EQ(handlerCalls.load(), 1);
    }
}

TEST_F(Win32ProgressWindow, CloseRequestLeavesTheWindowOpen)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    HWND hwnd = reinterpret_cast<HWND>(window);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    // Messages are taken in order: once the later Esc has cancelled, the close was handled.
    PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return viewer->Cancelled(); }));
    // The default handling of WM_CLOSE destroys a window, so this holds only if the viewer's
    // window keeps the message from it.
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(viewer->WindowHandle(), window);
}

TEST_F(Win32ProgressWindow, TwoViewersEachFindTheirOwn)
{
    TViewerPtr first(new TProgressViewer("First", true, true));
    TViewerPtr second(new TProgressViewer("Second", true, true));
    const TWindowHandle firstWindow = WaitWindow(*first);
    const TWindowHandle secondWindow = WaitWindow(*second);
    ASSERT_NE(firstWindow, secondWindow);
    EXPECT_EQ(FindViewerByWindow(firstWindow), first.get());
    EXPECT_EQ(FindViewerByWindow(secondWindow), second.get());
    PostMessageW(reinterpret_cast<HWND>(firstWindow), WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitFor([&] { return first->Cancelled(); }));
    // Both windows belong to one process, so this shows that the key reached only the viewer whose
    // window received it.
    EXPECT_FALSE(second->Cancelled());
}

// Stop, or deleting the viewer instead: the window is gone once the viewer is.
TEST_F(Win32ProgressWindow, TheWindowEndsWithItsViewer)
{
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop);
        // A plain pointer, because after Stop() the viewer deletes itself and an owning pointer
        // would delete it a second time.
        auto* viewer = new TProgressViewer("Caption", true, true);
        const TWindowHandle window = WaitWindow(*viewer);
        // Taken while the viewer certainly exists; after Stop() the object may be gone at any
        // moment and must not be touched. The weak pointer expires with it and can still be asked.
        const std::weak_ptr<const void> lifetime = viewer->Lifetime();
        if (stop)
            viewer->Stop();
        else
            delete viewer;
        EXPECT_TRUE(WaitFor([&] { return lifetime.expired(); }));
        EXPECT_TRUE(WaitFor([&] { return !IsWindow(reinterpret_cast<HWND>(window)); }));
        // The handle is now only a number to look up. A null result shows that the ended viewer
        // has left no entry pointing to freed memory.
        EXPECT_EQ(FindViewerByWindow(window), nullptr);
    }
}

} // namespace
} // namespace parivox

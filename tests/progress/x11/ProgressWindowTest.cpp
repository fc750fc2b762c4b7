// The progress window on a real X server (Xvfb under `make test`): frames read back from the
// screen, input through XTest and synthetic events. Skips itself without a display.

#include "platform/Regional.h"
#include "progress/ProgressViewer.h"
#include "progress/x11/ProgressPaint.h"
#include "tests/progress/ProgressTestSupport.h"
#include "tests/progress/x11/XClient.h"
#include "tests/progress/x11/XServer.h"

#include <QFontMetrics>
#include <QPainter>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

namespace parivox {
namespace {

using test::Ansi;
using test::TSettingsGuard;
using test::TXClient;
using test::WaitFor;

using test::TViewerPtr;

const QRgb Aqua = qRgb(0, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);

// The bar as it must look: white with a black outline, the filled part from x 2, the
// percentage in bold in the middle.
QImage ExpectedBar(int width, double percent, bool withText)
{
    QImage bar(width, 20, QImage::Format_RGB32);
    QPainter painter(&bar);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    DrawRectangle(painter, 0, 0, width, 20);
    painter.setBrush(ColorToQColor(clAqua));
    DrawRectangle(painter, 2, 2, static_cast<int>((width - 4) * percent / 100) + 2, 18);
    if (withText) {
        QFont font = SurfaceFont();
        font.setBold(true);
        painter.setFont(font);
        const QString text = QString::number(static_cast<int>(percent)) + QStringLiteral(" %");
        const QFontMetrics metrics(font, &bar);
        painter.drawText((width - metrics.horizontalAdvance(text)) / 2, 4 + metrics.ascent(), text);
    }
    return bar;
}

// A frame has replaced the window's white background down to its bottom. A frame goes to the
// server in bands from the top when it is larger than one request; the first frame after the
// window grew is whole only once its last band is there.
bool Painted(const QImage& frame)
{
    return frame.pixel(5, frame.height() - 5) == ColorToQColor(clBtnFace).rgb();
}

// The button's top-left corner is its white highlight edge, its middle is its face.
bool ButtonShown(const QImage& frame)
{
    const int x = frame.width() - 120;
    const int y = frame.height() - 30;
    return frame.pixel(x, y) == White
           && frame.pixel(x + 3, y + 3) == ColorToQColor(clBtnFace).rgb();
}

QImage BarOf(const QImage& frame)
{
    return frame.copy(20, frame.height() - 60, frame.width() - 40, 20);
}

class ProgressWindow : public testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0')
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(X.Ok()) << "the X display \"" << display << "\" did not answer within 30.0 s";
    }

    // The viewer's window once it is on the screen.
    TWindowHandle WaitWindow(const TProgressViewer& viewer)
    {
        TWindowHandle window = 0;
        EXPECT_TRUE(WaitFor([&] {
            window = viewer.WindowHandle();
            const auto geometry = X.Geometry(window);
            return geometry && geometry->Viewable;
        }));
        return window;
    }

    // The first whole frame read back from the screen that satisfies `ready`.
    QImage WaitFrame(TWindowHandle window, const std::function<bool(const QImage&)>& ready)
    {
        QImage frame;
        EXPECT_TRUE(WaitFor([&] {
            frame = X.Grab(window);
            return !frame.isNull() && frame.height() >= 70 && Painted(frame) && ready(frame);
        }));
        return frame;
    }

    // Pixels of a frame differing from the expected image placed at (x, y).
    static int Differences(const QImage& frame, const QImage& expected, int x, int y)
    {
        int count = 0;
        for (int j = 0; j < expected.height(); ++j)
            for (int i = 0; i < expected.width(); ++i)
                if ((frame.pixel(x + i, y + j) & 0xFFFFFF) != (expected.pixel(i, j) & 0xFFFFFF))
                    ++count;
        return count;
    }

    TXClient X;
};

TEST_F(ProgressWindow, BarShowsThePercentTruncated)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    viewer->SetPercent(42.9);
    const TWindowHandle window = WaitWindow(*viewer);
    const QImage frame = WaitFrame(window, [](const QImage& f) {
        return f.width() == 450 && BarOf(f).pixel(100, 10) == Aqua;
    });
    const QImage bar = BarOf(frame);
    ASSERT_EQ(bar.width(), 410);
    // (410 - 4) * 42.9 / 100 = 174.17: the filled rectangle runs from x 2 to x 176.
    EXPECT_EQ(bar.pixel(2, 3), Black);
    for (int x = 3; x <= 174; ++x)
        ASSERT_EQ(bar.pixel(x, 3), Aqua) << x;
    EXPECT_EQ(bar.pixel(175, 3), Black);
    EXPECT_EQ(bar.pixel(176, 3), White);
    EXPECT_EQ(bar.pixel(1, 3), White);
    EXPECT_EQ(bar.pixel(0, 3), Black);
    EXPECT_EQ(bar.pixel(409, 3), Black);
    // The label reads "42 %", in bold, centred.
    EXPECT_EQ(Differences(bar, ExpectedBar(410, 42.9, true), 0, 0), 0);
    EXPECT_NE(Differences(bar, ExpectedBar(410, 43, true), 0, 0), 0);
    EXPECT_EQ(viewer->Percent(), 42.9);
}

TEST_F(ProgressWindow, PercentOutsideTheRangeIsClampedAndWrittenBack)
{
    struct Case {
        double Given;
        double Shown;
    };
    // Each case moves the value, so waiting for it waits for a new frame.
    const Case cases[]
        = {{150, 100}, {-5, 0}, {100, 100}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Given);
        viewer->SetPercent(c.Given);
        EXPECT_TRUE(WaitFor([&] { return viewer->Percent() == c.Shown; }));
        const QImage expected = ExpectedBar(410, c.Shown, true);
        const QImage frame = WaitFrame(window, [&](const QImage& f) {
            return f.width() == 450 && Differences(BarOf(f), expected, 0, 0) == 0;
        });
        EXPECT_EQ(Differences(BarOf(frame), expected, 0, 0), 0);
    }
}

TEST_F(ProgressWindow, BarWithoutPercentTextAndFrameWithoutTime)
{
    const TSettingsGuard settings(ProgressSettings());
    ProgressSettings().ProgressShowPercent = false;
    ProgressSettings().ProgressShowTime = false;
    TViewerPtr viewer(new TProgressViewer("Caption", true, false));
    viewer->SetPercent(60);
    const TWindowHandle window = WaitWindow(*viewer);
    const QImage expected = ExpectedBar(410, 60, false);
    const QImage frame = WaitFrame(window, [&](const QImage& f) {
        return f.width() == 450 && Differences(BarOf(f), expected, 0, 0) == 0;
    });
    // Below the bar nothing but the window background and its border.
    const QRgb face = ColorToQColor(clBtnFace).rgb();
    int others = 0;
    for (int y = frame.height() - 39; y < frame.height() - 1; ++y)
        for (int x = 1; x < frame.width() - 1; ++x)
            others += frame.pixel(x, y) != face;
    EXPECT_EQ(others, 0);
}

TEST_F(ProgressWindow, RunningBlockCrossesTheBarAndStartsAgain)
{
    const TSettingsGuard settings(ProgressSettings());
    ProgressSettings().ProgressRefreshInterval = 5; // a quicker run across the bar
    TViewerPtr viewer(new TProgressViewer("Caption", false, true));
    const TWindowHandle window = WaitWindow(*viewer);

    std::set<double> seen;
    bool wrapped = false;
    double last = 0;
    ASSERT_TRUE(WaitFor([&] {
        const double position = viewer->Percent();
        seen.insert(position);
        wrapped = wrapped || (last >= 400 && position < last);
        last = position;
        return wrapped && seen.count(-40) > 0;
    }));
    for (double position : seen) {
        SCOPED_TRACE(position);
        EXPECT_GE(position, -40);
        EXPECT_LE(position, 410);
        EXPECT_EQ(std::fmod(position, 10.0), 0.0);
    }
    // On the screen: one block, 40 pixels wide with its outline, wholly inside the bar.
    const auto aquaRun = [](const QImage& bar) {
        int left = -1;
        int right = -1;
        for (int x = 1; x < bar.width() - 1; ++x) {
            if (bar.pixel(x, 10) == Aqua) {
                if (left < 0)
                    left = x;
                right = x;
            }
        }
        return std::make_pair(left, right);
    };
    const QImage frame = WaitFrame(window, [&](const QImage& f) {
        if (f.width() != 450)
            return false;
        const auto [left, right] = aquaRun(BarOf(f));
        return left > 2 && right < 410 - 3;
    });
    const QImage bar = BarOf(frame);
    const auto [left, right] = aquaRun(bar);
    ASSERT_GT(left, 2);
    EXPECT_EQ(right - left + 1, 38);
    EXPECT_EQ(bar.pixel(left - 1, 10), Black);
    EXPECT_EQ(bar.pixel(right + 1, 10), Black);
    EXPECT_EQ(bar.pixel(left, 2), Black); // the block's top edge
}

// The elapsed time: at x 20 beside the cancel button, else ending 20 pixels from the right.
TEST_F(ProgressWindow, ElapsedTimeSitsLeftWithTheButtonAndRightWithout)
{
    for (const bool withButton : {true, false}) {
        SCOPED_TRACE(withButton);
        TViewerPtr viewer(new TProgressViewer("Caption", true, withButton));
        const TWindowHandle window = WaitWindow(*viewer);
        const QFont font = SurfaceFont();
        const int rowHeight = QFontMetrics(font).height();
        // The text of one of the first seconds, drawn where it belongs on the background.
        const auto matches = [&](const QImage& f) {
            if (f.width() != 450)
                return false;
            const int right = withButton ? f.width() - 120 : f.width() - 1;
            for (int second = 0; second < 10; ++second) {
                const QString text
                    = AnsiToQString(Ansi("Общее время: ") + TimeToStr(EncodeTime(0, 0, second)));
                QImage expected(right - 1, rowHeight, QImage::Format_RGB32);
                expected.fill(ColorToQColor(clBtnFace));
                QPainter painter(&expected);
                painter.setFont(font);
                painter.setPen(Qt::black);
                const QFontMetrics metrics(font, &expected);
                const int x = withButton ? 20 : f.width() - metrics.horizontalAdvance(text) - 20;
                painter.drawText(x - 1, metrics.ascent(), text);
                painter.end();
                if (Differences(f, expected, 1, f.height() - 25) == 0)
                    return true;
            }
            return false;
        };
        const QImage frame = WaitFrame(window, matches);
        EXPECT_TRUE(matches(frame));
    }
}

TEST_F(ProgressWindow, CancelButtonIsShownOnlyWhenAsked)
{
    for (const bool withButton : {true, false}) {
        SCOPED_TRACE(withButton);
        TViewerPtr viewer(new TProgressViewer("Caption", true, withButton));
        const TWindowHandle window = WaitWindow(*viewer);
        // A painted frame, and the button's face with its highlight edge at its top-left corner.
        const QImage frame = WaitFrame(window, [&](const QImage& f) {
            return f.width() == 450 && ButtonShown(f) == withButton;
        });
        const QImage button = frame.copy(frame.width() - 120, frame.height() - 30, 100, 25);
        const QImage expected = RenderButton(100, 25, AnsiToQString(Ansi("Отмена (Esc)")), false);
        if (withButton)
            EXPECT_EQ(Differences(button, expected, 0, 0), 0);
        else
            EXPECT_GT(Differences(button, expected, 0, 0), 100);
    }
}

TEST_F(ProgressWindow, WrappedLineGrowsTheWindowWhichStaysAboveTheBottom)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    const auto laidOut = [&](int lineNo, int minHeight) {
        return WaitFor([&] {
            int total = 0;
            bool found = false;
            for (const TStringInfo& line : viewer->Strings()) {
                total += line.Height;
                found = found || (line.LineNo == lineNo && line.Height >= minHeight);
            }
            const auto geometry = X.Geometry(window);
            return found && geometry && geometry->Height == total + 70;
        });
    };
    viewer->SetString(10, "short", taRightJustify, true, clGreen, 0, 12, "");
    ASSERT_TRUE(laidOut(10, 1));
    int rowHeight = 0;
    for (const TStringInfo& line : viewer->Strings())
        if (line.LineNo == 10)
            rowHeight = line.Height;
    const int heightBefore = X.Geometry(window)->Height;

    std::string text;
    for (int i = 0; i < 20; ++i)
        text += Ansi("длинная строка ");
    viewer->SetString(10, text, taRightJustify, true, clGreen, 0, 12, "");
    ASSERT_TRUE(laidOut(10, 3 * rowHeight));
    const auto geometry = X.Geometry(window);
    ASSERT_TRUE(geometry);
    EXPECT_GE(geometry->Height, heightBefore + 2 * rowHeight);
    EXPECT_EQ(geometry->Width, 450);
    EXPECT_EQ(geometry->X, (X.ScreenWidth() - 450) / 2);
    EXPECT_EQ(geometry->Y, X.ScreenHeight() - geometry->Height - 100);
    // The bar moved down with the bottom of the window.
    viewer->SetPercent(100);
    WaitFrame(window, [&](const QImage& f) {
        return f.height() == geometry->Height && BarOf(f).pixel(300, 10) == Aqua;
    });
}

TEST_F(ProgressWindow, LinesWithoutHeightKeepTheWindowAndShowNoText)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    // The default lines laid out: the window is as high as they are, plus 70.
    int heightBefore = 0;
    ASSERT_TRUE(WaitFor([&] {
        int total = 0;
        for (const TStringInfo& line : viewer->Strings())
            total += line.Height;
        const auto geometry = X.Geometry(window);
        heightBefore = geometry ? geometry->Height : 0;
        return total > 0 && heightBefore == total + 70;
    }));
    for (const TStringInfo& line : viewer->Strings())
        viewer->ChangeStringParams(line.LineNo, {spText}, {TVariant("")});

    const QRgb face = ColorToQColor(clBtnFace).rgb();
    const auto textBlockEmpty = [&](const QImage& f) {
        for (int y = 1; y < f.height() - 61; ++y)
            for (int x = 1; x < f.width() - 1; ++x)
                if (f.pixel(x, y) != face)
                    return false;
        return true;
    };
    const QImage frame = WaitFrame(window, textBlockEmpty);
    EXPECT_EQ(frame.height(), heightBefore);
    EXPECT_EQ(X.Geometry(window)->Height, heightBefore);
}

TEST_F(ProgressWindow, RequestedWidthBelowTheMinimumGives225)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    viewer->SetRequestedWidth(100);
    EXPECT_TRUE(WaitFor([&] {
        const auto geometry = X.Geometry(window);
        return geometry && geometry->Width == 225 && geometry->X == (X.ScreenWidth() - 225) / 2;
    }));
    viewer->SetRequestedWidth(600);
    EXPECT_TRUE(WaitFor([&] {
        const auto geometry = X.Geometry(window);
        return geometry && geometry->Width == 600;
    }));
}

TEST_F(ProgressWindow, EscapeAndTheButtonCancel)
{
    const std::string message = Ansi("Прервано пользователем!");
    enum class TInput { Escape, EscapeWithoutButton, Click };
    for (const TInput input : {TInput::Escape, TInput::EscapeWithoutButton, TInput::Click}) {
        SCOPED_TRACE(static_cast<int>(input));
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
            // Wait for the button on the screen, then click its middle.
            WaitFrame(window, ButtonShown);
            const auto geometry = X.Geometry(window);
            ASSERT_TRUE(geometry);
            X.Click(geometry->X + geometry->Width - 120 + 50,
                    geometry->Y + geometry->Height - 30 + 12);
        } else {
            X.PressEscape(window);
        }
        ASSERT_TRUE(WaitFor([&] { return viewer->Cancelled(); }));
        for (int i = 0; i < 2; ++i) { // every later call raises too
            try {
                viewer->CheckCancel();
                ADD_FAILURE() << "no exception";
            } catch (const EProgressCancelByUser& e) {
                EXPECT_EQ(e.Message(), message);
            }
        }
        // The viewer raises the flag before it calls the handler, so the call may still be
        // on its way.
        EXPECT_TRUE(WaitFor([&] { return handlerCalls.load() >= 1; }));
        EXPECT_EQ(handlerCalls.load(), 1);
    }
}

// The X server goes away in the middle of a run (a crash, a closed remote session): the
// viewer goes on without its window, as when no display could be opened, so the run can
// still be cancelled, shown and stopped, and the program ends in its own way.
TEST(ProgressDisplayGone, TheViewerGoesOnWithoutItsWindow)
{
    test::TXServer server;
    if (server.Name().empty())
        GTEST_SKIP() << "no Xvfb to start";
    // The viewer thread reads DISPLAY when it starts; the test's own display is put back once
    // the window stands on the test's server.
    const char* const own = std::getenv("DISPLAY");
    const std::string ownDisplay = own ? own : "";
    ::setenv("DISPLAY", server.Name().c_str(), 1);
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const bool shown = WaitFor([&] { return viewer->WindowHandle() != 0; });
    if (own)
        ::setenv("DISPLAY", ownDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
    ASSERT_TRUE(shown);
    viewer->SetPercent(10);
    viewer->SetCaption(Ansi("Строка"));

    server.Kill();
    ASSERT_TRUE(WaitFor([&] { return viewer->WindowHandle() == 0; }));
    viewer->SetPercent(60);
    viewer->SetCaption(Ansi("Ещё строка"));
    viewer->SetRequestedWidth(500);
    EXPECT_NO_THROW(viewer->CheckCancel());
    const std::weak_ptr<const void> lifetime = viewer->Lifetime();
    viewer.release()->Stop(); // it deletes itself
    EXPECT_TRUE(WaitFor([&] { return lifetime.expired(); }));
}

TEST_F(ProgressWindow, CloseRequestLeavesTheWindowOpen)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    X.SendCloseRequest(window);
    // Events are read in order: once the later Esc has cancelled, the close request was handled.
    X.SendEscape(window);
    ASSERT_TRUE(WaitFor([&] { return viewer->Cancelled(); }));
    const auto geometry = X.Geometry(window);
    ASSERT_TRUE(geometry);
    EXPECT_TRUE(geometry->Viewable);
    EXPECT_EQ(viewer->WindowHandle(), window);
}

TEST_F(ProgressWindow, TwoViewersEachFindTheirOwn)
{
    TViewerPtr first(new TProgressViewer("First", true, true));
    TViewerPtr second(new TProgressViewer("Second", true, true));
    const TWindowHandle firstWindow = WaitWindow(*first);
    const TWindowHandle secondWindow = WaitWindow(*second);
    ASSERT_NE(firstWindow, secondWindow);
    EXPECT_EQ(FindViewerByWindow(firstWindow), first.get());
    EXPECT_EQ(FindViewerByWindow(secondWindow), second.get());

    X.SendEscape(firstWindow);
    ASSERT_TRUE(WaitFor([&] { return first->Cancelled(); }));
    EXPECT_FALSE(second->Cancelled());
    EXPECT_NO_THROW(second->CheckCancel());
    X.SendEscape(secondWindow);
    EXPECT_TRUE(WaitFor([&] { return second->Cancelled(); }));
}

TEST_F(ProgressWindow, StopRemovesTheWindowAndTheViewerDeletesItself)
{
    auto* viewer = new TProgressViewer("Caption", true, true);
    const TWindowHandle window = WaitWindow(*viewer);
    const std::weak_ptr<const void> lifetime = viewer->Lifetime();
    viewer->Stop();
    EXPECT_TRUE(WaitFor([&] { return lifetime.expired(); }));
    EXPECT_FALSE(X.Exists(window));
    EXPECT_EQ(FindViewerByWindow(window), nullptr);
}

TEST_F(ProgressWindow, DeletingARunningViewerWaitsUntilItsWindowIsGone)
{
    TViewerPtr viewer(new TProgressViewer("Caption", true, true));
    const TWindowHandle window = WaitWindow(*viewer);
    const std::weak_ptr<const void> lifetime = viewer->Lifetime();
    viewer.reset();
    EXPECT_TRUE(lifetime.expired());
    EXPECT_FALSE(X.Exists(window));
    EXPECT_EQ(FindViewerByWindow(window), nullptr);
}

} // namespace
} // namespace parivox

// End to end: the real program on an X display. A comparison is started with a click, its
// progress window must appear; a completed run fills the memo (read back through the
// window's own copy button and the X clipboard); a run cancelled with Esc shows
// "Прервано пользователем!" in the error box (copied out of it with Ctrl+C) and leaves the
// memo as it was. A picture of the window after the completed run is saved for the README.
// Needs DISPLAY (run under Xvfb); skipped without one.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Qt and GoogleTest before Xlib: Xlib's macros (None, Bool, Status) break their headers.
#include "compare/BarCodesUnit.h"
#include "platform/CodePage.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WaitFor.h"
#include "tests/support/XDisplay.h"

#include <QImage>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

extern char** environ;

namespace parivox {
namespace {

using namespace std::chrono_literals;
using TClockType = std::chrono::steady_clock;

using test::WaitFor;

int IgnoreXErrors(Display*, XErrorEvent*)
{
    return 0;
} // windows come and go while we look

struct TTopWindow {
    Window Id = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::string Name; // UTF-8
};

// The test's own connection: finds the program's windows, clicks and types through XTest,
// and reads the CLIPBOARD selection.
class TXSession {
public:
    explicit TXSession(Display* display)
        : FDisplay(display), FRoot(DefaultRootWindow(display)),
          FHelper(XCreateSimpleWindow(display, FRoot, 0, 0, 1, 1, 0, 0, 0)),
          FClipboard(XInternAtom(display, "CLIPBOARD", False)),
          FUtf8(XInternAtom(display, "UTF8_STRING", False)),
          FNetWmName(XInternAtom(display, "_NET_WM_NAME", False)),
          FTarget(XInternAtom(display, "PARIVOX_TEST_CLIPBOARD", False))
    {
        XSetErrorHandler(IgnoreXErrors);
    }
    ~TXSession() { XCloseDisplay(FDisplay); }

    std::vector<TTopWindow> Windows()
    {
        std::vector<TTopWindow> result;
        Window rootReturn = 0, parentReturn = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(FDisplay, FRoot, &rootReturn, &parentReturn, &children, &count) == 0)
            return result;
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(FDisplay, children[i], &attributes) == 0
                || attributes.map_state != IsViewable)
                continue;
            TTopWindow window;
            window.Id = children[i];
            Window child = 0;
            XTranslateCoordinates(FDisplay, children[i], FRoot, 0, 0, &window.X, &window.Y, &child);
            window.Width = attributes.width;
            window.Height = attributes.height;
            window.Name = Name(children[i]);
            result.push_back(window);
        }
        if (children != nullptr)
            XFree(children);
        return result;
    }

    std::optional<TTopWindow> Find(const std::function<bool(const TTopWindow&)>& match)
    {
        for (const TTopWindow& window : Windows())
            if (match(window))
                return window;
        return std::nullopt;
    }

    void Click(int x, int y)
    {
        XTestFakeMotionEvent(FDisplay, -1, x, y, 0);
        XTestFakeButtonEvent(FDisplay, 1, True, 0);
        XTestFakeButtonEvent(FDisplay, 1, False, 0);
        XFlush(FDisplay);
    }

    void MovePointer(int x, int y)
    {
        XTestFakeMotionEvent(FDisplay, -1, x, y, 0);
        XFlush(FDisplay);
    }

    Window FocusWindow()
    {
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(FDisplay, &focus, &revert);
        return focus;
    }

    // Whether the window asks to be kept above others.
    bool StaysOnTop(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        bool above = false;
        if (XGetWindowProperty(FDisplay, window, XInternAtom(FDisplay, "_NET_WM_STATE", False), 0,
                               64, False, XA_ATOM, &type, &format, &items, &after, &data)
                == Success
            && data != nullptr && format == 32) {
            const Atom wanted = XInternAtom(FDisplay, "_NET_WM_STATE_ABOVE", False);
            const auto* atoms = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < items; ++i)
                above = above || atoms[i] == wanted;
        }
        if (data != nullptr)
            XFree(data);
        return above;
    }

    void Focus(Window window)
    {
        XSetInputFocus(FDisplay, window, RevertToPointerRoot, CurrentTime);
        XFlush(FDisplay);
    }

    void Key(KeySym symbol, bool control = false)
    {
        const KeyCode ctrl = XKeysymToKeycode(FDisplay, XK_Control_L);
        const KeyCode key = XKeysymToKeycode(FDisplay, symbol);
        if (control)
            XTestFakeKeyEvent(FDisplay, ctrl, True, 0);
        XTestFakeKeyEvent(FDisplay, key, True, 0);
        XTestFakeKeyEvent(FDisplay, key, False, 0);
        if (control)
            XTestFakeKeyEvent(FDisplay, ctrl, False, 0);
        XFlush(FDisplay);
    }

    // Takes the clipboard, so that a later owner shows that the program has copied.
    void TakeClipboard()
    {
        XSetSelectionOwner(FDisplay, FClipboard, FHelper, CurrentTime);
        XSync(FDisplay, False);
    }
    bool ClipboardTakenBack()
    {
        const Window owner = XGetSelectionOwner(FDisplay, FClipboard);
        return owner != 0 && owner != FHelper;
    }

    // The clipboard's text as UTF-8; nothing when the owner does not answer in time.
    std::optional<std::string> ClipboardText()
    {
        XConvertSelection(FDisplay, FClipboard, FUtf8, FTarget, FHelper, CurrentTime);
        XFlush(FDisplay);
        XEvent event{};
        const bool answered = WaitFor(
            [&] {
                return XCheckTypedWindowEvent(FDisplay, FHelper, SelectionNotify, &event) == True;
            },
            5000ms);
        if (!answered || event.xselection.property == 0)
            return std::nullopt;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(FDisplay, FHelper, FTarget, 0, 1L << 24, True, AnyPropertyType, &type,
                           &format, &items, &after, &data);
        std::string text;
        if (data != nullptr && format == 8)
            text.assign(reinterpret_cast<const char*>(data), items);
        if (data != nullptr)
            XFree(data);
        if (type != FUtf8)
            return std::nullopt; // INCR or a refusal: the texts of this test are small
        return text;
    }

    // The pixels of a window as the screen shows them.
    QImage Grab(const TTopWindow& window)
    {
        XImage* image
            = XGetImage(FDisplay, FRoot, window.X, window.Y, static_cast<unsigned>(window.Width),
                        static_cast<unsigned>(window.Height), AllPlanes, ZPixmap);
        if (image == nullptr)
            return {};
        QImage result(window.Width, window.Height, QImage::Format_RGB32);
        for (int y = 0; y < window.Height; ++y)
            for (int x = 0; x < window.Width; ++x)
                result.setPixel(x, y, static_cast<QRgb>(XGetPixel(image, x, y)) | 0xFF000000u);
        XDestroyImage(image);
        return result;
    }

private:
    std::string Name(Window window)
    {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(FDisplay, window, FNetWmName, 0, 1024, False, FUtf8, &type, &format,
                               &items, &after, &data)
                == Success
            && data != nullptr) {
            name.assign(reinterpret_cast<const char*>(data), items);
        }
        if (data != nullptr)
            XFree(data);
        if (name.empty()) {
            char* plain = nullptr;
            if (XFetchName(FDisplay, window, &plain) != 0 && plain != nullptr) {
                name = plain;
                XFree(plain);
            }
        }
        return name;
    }

    Display* FDisplay;
    Window FRoot;
    Window FHelper;
    Atom FClipboard;
    Atom FUtf8;
    Atom FNetWmName;
    Atom FTarget;
};

// The program under test, ended on scope exit.
class TProgram {
public:
    explicit TProgram(std::vector<std::string> args)
    {
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        // The program keeps the folder of its last run in the user's settings: here in a
        // folder of the test's own.
        std::vector<std::string> env{"XDG_CONFIG_HOME=" + FConfig.Path()};
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).substr(0, 16) != "XDG_CONFIG_HOME=")
                env.emplace_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        if (posix_spawn(&FPid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
            FPid = -1;
    }
    ~TProgram()
    {
        if (FPid <= 0)
            return;
        kill(FPid, SIGTERM);
        int status = 0;
        waitpid(FPid, &status, 0);
    }
    bool Running() const
    {
        int status = 0;
        return FPid > 0 && waitpid(FPid, &status, WNOHANG) == 0;
    }

private:
    test::TTempDir FConfig;
    pid_t FPid = -1;
};

std::string Ean13(long long number)
{
    std::string data = std::to_string(2000000000000LL / 10 + number);
    return data + CalcEANCheckDigit(data);
}

std::string Oem(const char* utf8)
{
    return AnsiToOem(Utf8ToAnsi(utf8));
}

// Export files large enough for a run to last a few seconds: every row's barcode is unique
// within a file and shared across files under one name, except a few with differing names.
void WriteExportFolder(const std::string& folder, int files, int rowsPerFile)
{
    for (int f = 0; f < files; ++f) {
        test::TDbfWriter writer;
        writer.Field("KOD", 'C', 13)
            .Field("CATEGORY", 'C', 30)
            .Field("NAME", 'C', 40)
            .Field("ISDEL", 'N', 1)
            .Field("ISMAIN", 'N', 1)
            .Field("KEYNUMBER", 'N', 10);
        for (int r = 0; r < rowsPerFile; ++r) {
            std::string name = Oem("Товар ") + std::to_string(r);
            if (r % 50000 == 7 && f == 1)
                name = Oem("Шоколад горький ") + std::to_string(r);
            writer.Record({Ean13(r), Oem("Продукты"), name, "0", r % 3 == 0 ? "0" : "1",
                           std::to_string(r + 1)});
        }
        writer.Record({"20012345", Oem("Напитки"), Oem("Вода 0,5 л"), "1", "1", "1"});
        writer.WriteFile(folder + "/shop" + std::to_string(f + 1) + ".dbf");
    }
}

const char* const Caption = "Программа для поиска товаров с одинаковым штрих-кодом";
constexpr int ProgressWidth = 450;

TEST(WindowEndToEnd, CompletedRunFillsMemoAndEscCancelsTheNextOne)
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        GTEST_SKIP() << "no X display";
    auto* display = static_cast<Display*>(test::OpenXDisplay(name, 30s));
    ASSERT_NE(display, nullptr) << "the X display \"" << name << "\" did not answer within 30.0 s";
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        GTEST_SKIP() << "no XTest extension";
    }
    TXSession x(display);

    test::TTempDir dir;
    WriteExportFolder(dir.Path(), PARIVOX_E2E_FILES, PARIVOX_E2E_ROWS);
    TProgram program({test::ExePath().string(), dir.Path()});

    std::optional<TTopWindow> main;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (main = x.Find([](const TTopWindow& w) { return w.Name == Caption; }))
                .has_value();
        },
        20s))
        << "the main window did not appear";
    ASSERT_EQ(main->Width, 868);
    ASSERT_EQ(main->Height, 606);
    const auto isProgress
        = [&](const TTopWindow& w) { return w.Width == ProgressWidth && w.Id != main->Id; };
    const auto at = [&](int x0, int y0, int w, int h) {
        return std::pair{main->X + x0 + w / 2, main->Y + y0 + h / 2};
    };
    const auto [startX, startY] = at(353, 269, 200, 32);
    const auto [copyX, copyY] = at(16, 567, 89, 27);

    // A completed run.
    x.Click(startX, startY);
    ASSERT_TRUE(WaitFor([&] { return x.Find(isProgress).has_value(); }, 20s))
        << "no progress window";
    const auto shownAt = TClockType::now();
    ASSERT_TRUE(WaitFor([&] { return !x.Find(isProgress).has_value(); }, 120s))
        << "the run did not end";
    const auto shownFor
        = std::chrono::duration_cast<std::chrono::milliseconds>(TClockType::now() - shownAt);
    RecordProperty("ProgressShownMs", static_cast<int>(shownFor.count()));
    std::printf("progress window shown for %lld ms\n", static_cast<long long>(shownFor.count()));
    x.TakeClipboard();
    x.Click(copyX, copyY);
    ASSERT_TRUE(WaitFor([&] { return x.ClipboardTakenBack(); }, 10s));
    const std::optional<std::string> report = x.ClipboardText();
    ASSERT_TRUE(report.has_value());
    EXPECT_NE(report->find(" - начало обработки\n"), std::string::npos) << *report;
    EXPECT_NE(report->find("отличающихся наименования товара"), std::string::npos) << *report;
    EXPECT_NE(report->find(" - обработка завершена. Всего замечаний: "), std::string::npos)
        << *report;

    const QImage picture = x.Grab(*main);
    ASSERT_FALSE(picture.isNull());
    const std::string screenshot = test::PathFromEnvironment("PARIVOX_SCREENSHOT").string();
    EXPECT_TRUE(picture.save(QString::fromStdString(screenshot)));
    // Label1 (8, 46; 760 x 32) shows its second line: its lower row holds text far to the
    // right, where a label cut after a wrapped first line holds only a word or two.
    int dark = 0;
    for (int py = 62; py < 78; ++py)
        for (int px = 300; px < 500; ++px)
            dark += qGray(picture.pixel(px, py)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 100) << "Label1's second line is not shown";

    // A cancelled run: Esc in the progress window.
    x.Click(startX, startY);
    std::optional<TTopWindow> progress;
    ASSERT_TRUE(WaitFor([&] { return (progress = x.Find(isProgress)).has_value(); }, 20s))
        << "no progress window";
    EXPECT_TRUE(x.StaysOnTop(progress->Id));
    // The progress window takes the keyboard when it appears; the user just presses Esc.
    ASSERT_TRUE(WaitFor([&] { return x.FocusWindow() == progress->Id; }, 10s))
        << "the progress window has no focus";
    x.Key(XK_Escape);
    ASSERT_TRUE(WaitFor([&] { return !x.Find(isProgress).has_value(); }, 20s))
        << "Esc did not end the run";

    std::optional<TTopWindow> box;
    ASSERT_TRUE(WaitFor(
        [&] {
            return (box = x.Find([&](const TTopWindow& w) {
                       return w.Id != main->Id && w.Name == "parivox";
                   }))
                .has_value();
        },
        20s))
        << "no error box";
    x.TakeClipboard();
    // Without a window manager nothing hands the keyboard to the new box; do what a click
    // would.
    x.MovePointer(box->X + 10, box->Y + 10);
    x.Focus(box->Id);
    ASSERT_TRUE(WaitFor(
        [&] {
            x.Key(XK_c, true);
            return WaitFor([&] { return x.ClipboardTakenBack(); }, 500ms);
        },
        10s));
    EXPECT_EQ(x.ClipboardText(), std::optional<std::string>("Прервано пользователем!"));
    x.Key(XK_Return);
    ASSERT_TRUE(WaitFor(
        [&] { return !x.Find([&](const TTopWindow& w) { return w.Id == box->Id; }).has_value(); },
        10s));

    x.TakeClipboard();
    x.Click(copyX, copyY);
    ASSERT_TRUE(WaitFor([&] { return x.ClipboardTakenBack(); }, 10s));
    EXPECT_EQ(x.ClipboardText(), report) << "the cancelled run changed the memo";
    EXPECT_TRUE(program.Running());
}

} // namespace
} // namespace parivox

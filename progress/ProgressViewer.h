#pragma once
// TProgressViewer: a small frameless window, always on top, that shows numbered text lines,
// a progress bar with its percentage (or a running block) and the elapsed time while the
// owner's thread works without returning to its event loop. The window is created, painted
// and read by the viewer's own thread, on a connection of its own to the windowing system,
// so it keeps repainting while the owner is busy; Esc or the cancel button mark the viewer
// cancelled and the owner's next CheckCancel raises EProgressCancelByUser.
//
// Text: every text of this interface (lines, caption, font names, settings, messages) is
// ANSI, code page 1251, like the rest of the system; it becomes Unicode only when drawn.
//
// Requirements: the window backend's drawing is ready (ProgressDrawingReady: on Linux a
// QGuiApplication exists, whose font database gives the fonts). Without a display the viewer
// runs without a window: nothing is shown, CheckCancel never raises, and Stop ends it as usual.
//
// Threads:
//   owner (or a work procedure): SetString, ChangeStringParams, SetCaption, SetPercent,
//       CheckCancel, Stop, the Set... options and the read-back accessors. None of them paints
//       or waits for the viewer thread; the most they do is take a short lock.
//   viewer thread: everything else, including the window and its input. It copies the lines
//       under LinesLock and measures and draws the copy outside it, so LinesLock is held only
//       for copies; the image locks are the viewer thread's alone and are never taken while
//       LinesLock is held (the order, were they ever nested: LinesLock first).
//
// Lifetime: after Stop the viewer finishes its cycle, removes its window and deletes itself;
// the owner must not touch it afterwards. Deleting the viewer instead of calling Stop stops
// its thread and waits for it.

#include "platform/Exception.h"
#include "platform/Variant.h"
#include "progress/ProgressThread.h"
#include "progress/ProgressTypes.h"
#include "progress/ProgressWindow.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace parivox {

// Every failure the module reports.
class EProgressException : public Exception {
public:
    using Exception::Exception;
};

// Raised by CheckCancel, in the caller's thread, once the user has cancelled.
class EProgressCancelByUser : public EProgressException {
public:
    using EProgressException::EProgressException;
};

// Module-wide settings, read by every viewer. The program keeps the initial values; a change
// applies to viewers created afterwards (each takes a copy when it is constructed, so its
// thread never reads shared mutable state).
struct TProgressSettings {
    std::string ProgressAppName;               // "Ваше приложение": default line -1
    bool ProgressShowPercent = true;           // percentage text on the bar
    std::int32_t ProgressRefreshInterval = 50; // ms of pause at the end of every cycle
    bool ProgressShowTime = true;              // elapsed-time text
    TColor ProgressBarColor = clAqua;          // fill of the bar
    std::string ProgressCancelCaption;         // "Отмена (Esc)"
    std::string ProgressCancelMessage;         // "Прервано пользователем!"
    std::string ProgressWaitText1;             // default line 1001
    std::string ProgressWaitText2;             // default line 1002
    std::string ProgressTimeFormat;            // "Общее время: %s"
    std::string ProgressDefFontName;           // "MS Sans Serif": last font fall-back
    TColor ProgressDefFontColor = clBlack;
    std::int32_t ProgressDefFontSize = 8;
    TFontStyles ProgressDefFontStyle = 0;
};

// The settings with their initial values. Change them only while no viewer is being created.
TProgressSettings& ProgressSettings();

class TProgressViewer;

// "A method of some object taking the viewer": the work procedure and the cancel event.
using TProgressViewerEvent = std::function<void(TProgressViewer&)>;

class TProgressViewer final : public TThread {
public:
    // caption: title line 0 (a single space when empty); progressKnown: the bar shows Percent,
    // otherwise a block runs across it; showCancelButton: the button is shown (Esc cancels in
    // either case); workProc: when given, runs once on a TAdditionalThread started with the
    // viewer. The viewer thread starts when the constructor returns.
    // Raises EProgressException when the drawing system is not ready (ProgressDrawingReady).
    TProgressViewer(const std::string& caption, bool progressKnown, bool showCancelButton,
                    TProgressViewerEvent workProc = {});
    ~TProgressViewer() override;

    // Adds line lineNo or replaces all its attributes. clDefault, size -1, fsAllStyles and an
    // empty name take the viewer's fall-backs, then the module settings.
    void SetString(std::int32_t lineNo, const std::string& text, TAlignment alignment,
                   bool wordWrap, TColor fontColor, TFontStyles fontStyle, std::int32_t fontSize,
                   const std::string& fontName);
    // Changes chosen attributes of an existing line; values are converted as each code needs
    // (text, integer or Boolean) and stored without fall-backs.
    void ChangeStringParams(std::int32_t lineNo, const std::vector<TStringParam>& params,
                            const std::vector<TVariant>& values);
    // Sets the text of title line 0 (adding it centred, bold, 14 pt when it is missing).
    void SetCaption(const std::string& text);

    // Progress in percent when ProgressKnown; any value, shown clamped to 0..100 (the viewer
    // writes the clamped value back). Otherwise the running block's x position.
    void SetPercent(double value) noexcept { FPercent.store(value, std::memory_order_relaxed); }
    double Percent() const noexcept { return FPercent.load(std::memory_order_relaxed); }
    // Raises EProgressCancelByUser with ProgressCancelMessage once the user has cancelled.
    void CheckCancel() const
    {
        if (FCancelled.load(std::memory_order_acquire))
            RaiseCancelled();
    }
    bool Cancelled() const noexcept { return FCancelled.load(std::memory_order_acquire); }
    // Stop (inherited): the viewer ends its cycle, removes its window and deletes itself.

    // Options the program itself leaves at their initial values.
    void SetRequestedWidth(std::int32_t width); // applied at the next cycle; at least 225
    void SetRequestedShowCancel(bool show);     // applied at the next cycle
    void SetBackColor(TColor color);            // background of the text block
    void SetDefaultFont(TColor color, std::int32_t size, TFontStyles style,
                        const std::string& name);
    void SetOnCancel(TProgressViewerEvent handler); // called on the viewer thread

    // Read-back, for the owner and for tests.
    std::vector<TStringInfo> Strings() const; // the lines in display order
    std::string Caption() const;
    // The progress window, 0 while there is none (before the first cycle, windowless, ended).
    TWindowHandle WindowHandle() const noexcept
    {
        return FWindowHandle.load(std::memory_order_acquire);
    }
    // Expires when the viewer has been deleted; lets a caller of Stop see the viewer go.
    std::weak_ptr<const void> Lifetime() const noexcept { return FLifetime; }

private:
    friend std::intptr_t ProgressWndProc(TWindowHandle window, unsigned message,
                                         std::uintptr_t wParam, std::intptr_t lParam);

    void Run() override;
    [[noreturn]] void RaiseCancelled() const;

    void SetStringLocked(std::int32_t lineNo, const std::string& text, TAlignment alignment,
                         bool wordWrap, TColor fontColor, TFontStyles fontStyle,
                         std::int32_t fontSize, const std::string& fontName);
    int FindStringLocked(std::int32_t lineNo) const;
    void InvalidateLayoutLocked();

    void PlaceWindow(const TWorkArea& area);
    void CreateProgressWindow();
    // Ends the window whose connection broke; the viewer runs on without one.
    void DropLostWindow();
    void ApplyRequests();
    void SetWindowSize(std::int32_t width, std::int32_t height);
    void ProcessWindowMessages();
    void RefreshCancelButton();
    void DoCancel();
    void RegisterWindow();
    void UnregisterWindow();
    void LayoutIfInvalid();
    void LayoutStrings(std::vector<TStringInfo>& lines, TColor backColor);
    void ComposeBackground();
    void PaintFrame();
    void ShowFrame();
    // The time line's text: the format with the time since the start.
    std::string ElapsedTimeText() const;

    // The four image locks, taken in the order Frame, Back, Text, Bar.
    class TImagesLock;

    const std::shared_ptr<const void> FLifetime; // immutable; released last
    const TProgressSettings FSettings;           // immutable copy of the module settings
    const bool FProgressKnown;                   // immutable

    std::atomic<double> FPercent{0.0};           // atomic: owner writes, viewer clamps/advances
    std::atomic<bool> FCancelled{false};         // atomic: viewer thread sets, owner reads
    std::atomic<bool> FLayoutValid{false};       // atomic: cleared by either side
    std::atomic<TWindowHandle> FWindowHandle{0}; // atomic: written by the viewer thread only

    mutable std::recursive_mutex FLinesLock;     // LinesLock: re-entrant for SetCaption
    std::vector<TStringInfo> FStrings;           // under LinesLock; sorted by LineNo
    std::uint64_t FLinesChanges = 0;             // under LinesLock; counts changes of the lines
    std::string FCaption;                        // under LinesLock
    TColor FBackColor = clBtnFace;               // under LinesLock
    TColor FDefaultFontColor = clDefault;        // under LinesLock
    std::int32_t FDefaultFontSize = -1;          // under LinesLock
    TFontStyles FDefaultFontStyle = fsAllStyles; // under LinesLock
    std::string FDefaultFontName;                // under LinesLock

    mutable std::mutex FSizeLock;       // SizeLock
    std::int32_t FRequestedWidth = 450; // under SizeLock
    bool FRequestedShowCancel;          // under SizeLock
    TProgressViewerEvent FOnCancel;     // under SizeLock

    std::mutex FFrameLock, FBackLock, FTextLock, FBarLock; // the image locks, in this order
    // The images, viewer thread only, each under its lock; none until first drawn.
    std::unique_ptr<TProgressImage> FFrameBitmap; // under FFrameLock
    std::unique_ptr<TProgressImage> FBackBitmap;  // under FBackLock
    std::unique_ptr<TProgressImage> FTextBitmap;  // under FTextLock; none when the lines are empty
    std::unique_ptr<TProgressImage> FBarBitmap;   // under FBarLock

    std::int32_t FWindowLeft = 0;                     // viewer thread only
    std::int32_t FWindowTop = 0;                      // viewer thread only
    std::int32_t FWindowWidth = 450;                  // viewer thread only
    std::int32_t FWindowHeight = 70;                  // viewer thread only
    bool FShowCancel;                                 // viewer thread only
    std::unique_ptr<TProgressWindow> FWindow;         // viewer thread only: connection and window
    TWindowHandle FButtonHandle = 0;                  // viewer thread only
    std::chrono::steady_clock::time_point FStartTime; // viewer thread only

    std::unique_ptr<TThread> FWorkThread;         // constructor, then viewer thread until started
    std::stop_source FWorkStop{std::nostopstate}; // viewer thread only: the work thread's stop flag
};

// Runs the owner's work procedure once on a thread of its own, then waits for its stop
// request and deletes itself. An exception from the work procedure ends the thread quietly.
class TAdditionalThread final : public TThread {
public:
    TAdditionalThread(TProgressViewer& viewer, TProgressViewerEvent workProc);
    ~TAdditionalThread() override;

private:
    void Run() override;

    TProgressViewer& FViewer;             // immutable; used only by the work procedure
    const TProgressViewerEvent FWorkProc; // immutable
};

// The window procedure of the progress windows. Input of a window reaches its viewer through
// the module's registries of windows and viewers; PVM_PAINTFRAME (wParam = the viewer) copies
// the viewer's finished frame to the window. Runs on the thread that owns the window.
inline constexpr unsigned PVM_PAINTFRAME = wmUser + 1;
std::intptr_t ProgressWndProc(TWindowHandle window, unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam);

// The registries: the viewer whose window is `window`, or none.
TProgressViewer* FindViewerByWindow(TWindowHandle window);

} // namespace parivox

#include "progress/ProgressViewer.h"

#include "platform/CodePage.h"
#include "platform/Regional.h"
#include "progress/ProgressWindow.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <utility>

namespace parivox {

namespace {

// The module's texts, converted to ANSI once.
struct TProgressTexts {
    std::string ClassNotRegistered
        = Utf8ToAnsi("Класс окна визуализации \"ProgressViewerFormClass\" не зарегистрирован!");
    std::string ChangeParamsPrefix = "TProgressViewer.ChangeStringParams -> ";
    std::string LineNotFound = Utf8ToAnsi("Строка с номером %d не найдена!");
    std::string CountMismatch
        = Utf8ToAnsi("Количество параметров и соответствующих им значений не совпадают!");
};

const TProgressTexts& Texts()
{
    static const TProgressTexts texts;
    return texts;
}

// The first `placeholder` in `format` replaced by `value`.
std::string ReplaceFirst(std::string format, std::string_view placeholder, std::string_view value)
{
    const auto pos = format.find(placeholder);
    if (pos != std::string::npos)
        format.replace(pos, placeholder.size(), value);
    return format;
}

// The registries of windows and viewers: entry i of Viewers owns window i of ViewerWindows.
// Allocated once and never freed, so that a viewer thread still ending at program exit never
// meets a destroyed registry.
struct TViewerRegistry {
    std::mutex Lock;                          // the lock of ViewerWindows; guards both lists
    std::vector<TWindowHandle> ViewerWindows; // under Lock
    std::vector<TProgressViewer*> Viewers;    // under Lock
};

TViewerRegistry& ViewerRegistry()
{
    static TViewerRegistry* const registry = new TViewerRegistry;
    return *registry;
}

} // namespace

TProgressSettings& ProgressSettings()
{
    static TProgressSettings settings = [] {
        TProgressSettings s;
        s.ProgressAppName = Utf8ToAnsi("Ваше приложение");
        s.ProgressCancelCaption = Utf8ToAnsi("Отмена (Esc)");
        s.ProgressCancelMessage = Utf8ToAnsi("Прервано пользователем!");
        s.ProgressWaitText1 = Utf8ToAnsi("Выполняется длительная операция. Она может");
        s.ProgressWaitText2 = Utf8ToAnsi("продлиться несколько минут. Пожалуйста, подождите!");
        s.ProgressTimeFormat = Utf8ToAnsi("Общее время: %s");
        s.ProgressDefFontName = "MS Sans Serif";
        return s;
    }();
    return settings;
}

// ---------------------------------------------------------------------------------------------
// Construction and destruction

namespace {

// Raises before the viewer takes anything, so a refused construction leaves nothing behind.
const TProgressSettings& CheckedSettings()
{
    if (!ProgressDrawingReady())
        throw EProgressException(Texts().ClassNotRegistered);
    return ProgressSettings();
}

} // namespace

TProgressViewer::TProgressViewer(const std::string& caption, bool progressKnown,
                                 bool showCancelButton, TProgressViewerEvent workProc)
    : FLifetime(std::make_shared<int>(0)), FSettings(CheckedSettings()),
      FProgressKnown(progressKnown), FRequestedShowCancel(showCancelButton),
      FShowCancel(showCancelButton)
{
    SetFreeOnTerminate(true);
    // The window's place needs the work area, which only the viewer thread's own connection
    // can read; Run places the window before creating it.
    SetCaption(caption.empty() ? std::string(" ") : caption);
    SetString(-1, FSettings.ProgressAppName, taCenter, false, clBlack, fsBold, 12,
              FSettings.ProgressDefFontName);
    SetString(1000, " ", taCenter, false, clBlack, fsBold, 8, std::string());
    SetString(1001, FSettings.ProgressWaitText1, taCenter, false, clBlack, fsBold, 10,
              FSettings.ProgressDefFontName);
    SetString(1002, FSettings.ProgressWaitText2, taCenter, false, clBlack, fsBold, 10,
              FSettings.ProgressDefFontName);
    if (workProc) {
        auto work = std::make_unique<TAdditionalThread>(*this, std::move(workProc));
        FWorkStop = work->StopSource();
        FWorkThread = std::move(work);
    }
    Start();
}

TProgressViewer::~TProgressViewer()
{
    // Self-deletion off, stop and wait, while the members the thread uses still exist.
    StopAndWait();
}

void TProgressViewer::RaiseCancelled() const
{
    throw EProgressCancelByUser(FSettings.ProgressCancelMessage);
}

// ---------------------------------------------------------------------------------------------
// Lines

int TProgressViewer::FindStringLocked(std::int32_t lineNo) const
{
    for (std::size_t i = 0; i < FStrings.size(); ++i)
        if (FStrings[i].LineNo == lineNo)
            return static_cast<int>(i);
    return -1;
}

void TProgressViewer::InvalidateLayoutLocked()
{
    ++FLinesChanges;
    FLayoutValid.store(false);
}

void TProgressViewer::SetString(std::int32_t lineNo, const std::string& text, TAlignment alignment,
                                bool wordWrap, TColor fontColor, TFontStyles fontStyle,
                                std::int32_t fontSize, const std::string& fontName)
{
    std::lock_guard lock(FLinesLock);
    SetStringLocked(lineNo, text, alignment, wordWrap, fontColor, fontStyle, fontSize, fontName);
}

void TProgressViewer::SetStringLocked(std::int32_t lineNo, const std::string& text,
                                      TAlignment alignment, bool wordWrap, TColor fontColor,
                                      TFontStyles fontStyle, std::int32_t fontSize,
                                      const std::string& fontName)
{
    int index = FindStringLocked(lineNo);
    const bool added = index < 0;
    if (added) {
        FStrings.emplace_back();
        index = static_cast<int>(FStrings.size()) - 1;
    }
    // The unset marks fall back to the viewer's defaults, then to the module settings.
    if (fontColor == clDefault)
        fontColor
            = FDefaultFontColor != clDefault ? FDefaultFontColor : FSettings.ProgressDefFontColor;
    if (fontSize == -1)
        fontSize = FDefaultFontSize != -1 ? FDefaultFontSize : FSettings.ProgressDefFontSize;
    if (fontStyle == fsAllStyles)
        fontStyle
            = FDefaultFontStyle != fsAllStyles ? FDefaultFontStyle : FSettings.ProgressDefFontStyle;
    const std::string& name = !fontName.empty()           ? fontName
                              : !FDefaultFontName.empty() ? FDefaultFontName
                                                          : FSettings.ProgressDefFontName;

    TStringInfo& line = FStrings[static_cast<std::size_t>(index)];
    line.LineNo = lineNo;
    line.Text = text;
    line.Alignment = alignment;
    line.WordWrap = wordWrap;
    line.FontName = name;
    line.FontSize = fontSize;
    line.FontStyle = fontStyle;
    line.FontColor = fontColor;
    // Height stays: a replaced line keeps its last measured height until the next layout.
    // Only a new line can change the order; replacing one, which an owner may do millions of
    // times in a run, keeps it.
    if (added)
        std::sort(FStrings.begin(), FStrings.end(),
                  [](const TStringInfo& a, const TStringInfo& b) { return a.LineNo < b.LineNo; });
    InvalidateLayoutLocked();
}

void TProgressViewer::ChangeStringParams(std::int32_t lineNo,
                                         const std::vector<TStringParam>& params,
                                         const std::vector<TVariant>& values)
{
    std::lock_guard lock(FLinesLock);
    try {
        const int index = FindStringLocked(lineNo);
        if (index < 0)
            throw EProgressException(
                ReplaceFirst(Texts().LineNotFound, "%d", std::to_string(lineNo)));
        TStringInfo work = FStrings[static_cast<std::size_t>(index)];
        if (params.size() != values.size())
            throw EProgressException(Texts().CountMismatch);
        for (std::size_t k = 0; k < params.size(); ++k) {
            const TVariant& value = values[k];
            switch (params[k]) {
            case spText:
                work.Text = value.AsString();
                break;
            case spAlignment:
                work.Alignment
                    = static_cast<TAlignment>(static_cast<std::uint8_t>(value.AsInteger()));
                break;
            case spWordWrap:
                work.WordWrap = value.AsBoolean();
                break;
            case spFontName:
                work.FontName = value.AsString();
                break;
            case spFontSize:
                work.FontSize = value.AsInteger();
                break;
            case spFontStyle:
                work.FontStyle = static_cast<TFontStyles>(value.AsInteger());
                break;
            case spFontColor:
                work.FontColor = static_cast<TColor>(value.AsInteger());
                break;
            default:
                break; // unknown codes are skipped with their value
            }
        }
        FStrings[static_cast<std::size_t>(index)] = std::move(work);
        InvalidateLayoutLocked();
    } catch (const Exception& e) {
        throw EProgressException(Texts().ChangeParamsPrefix + e.Message());
    }
}

void TProgressViewer::SetCaption(const std::string& text)
{
    std::lock_guard lock(FLinesLock);
    FCaption = text;
    if (FindStringLocked(0) < 0)
        SetStringLocked(0, text, taCenter, false, clBlack, fsBold, 14, std::string());
    else
        ChangeStringParams(0, {spText}, {TVariant(text)});
}

std::vector<TStringInfo> TProgressViewer::Strings() const
{
    std::lock_guard lock(FLinesLock);
    return FStrings;
}

std::string TProgressViewer::Caption() const
{
    std::lock_guard lock(FLinesLock);
    return FCaption;
}

void TProgressViewer::SetRequestedWidth(std::int32_t width)
{
    std::lock_guard lock(FSizeLock);
    FRequestedWidth = width;
}

void TProgressViewer::SetRequestedShowCancel(bool show)
{
    std::lock_guard lock(FSizeLock);
    FRequestedShowCancel = show;
}

void TProgressViewer::SetBackColor(TColor color)
{
    std::lock_guard lock(FLinesLock);
    FBackColor = color;
    InvalidateLayoutLocked();
}

void TProgressViewer::SetDefaultFont(TColor color, std::int32_t size, TFontStyles style,
                                     const std::string& name)
{
    std::lock_guard lock(FLinesLock);
    FDefaultFontColor = color;
    FDefaultFontSize = size;
    FDefaultFontStyle = style;
    FDefaultFontName = name;
}

void TProgressViewer::SetOnCancel(TProgressViewerEvent handler)
{
    std::lock_guard lock(FSizeLock);
    FOnCancel = std::move(handler);
}

std::string TProgressViewer::ElapsedTimeText() const
{
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - FStartTime).count();
    const double days = seconds / 86400.0;
    return ReplaceFirst(FSettings.ProgressTimeFormat, "%s", TimeToStr(days - std::floor(days)));
}

// ---------------------------------------------------------------------------------------------
// The viewer thread

void TProgressViewer::Run()
{
    FWindow = OpenProgressWindow(); // none without a display: the viewer runs windowless
    if (FWindow)
        PlaceWindow(FWindow->WorkArea());
    try {
        ApplyRequests();
        CreateProgressWindow();
        FStartTime = std::chrono::steady_clock::now();
        // A viewer deleted before its thread got here does not hand itself to a work procedure.
        if (FWorkThread && !StopRequested())
            FWorkThread.release()->Start(); // it deletes itself
        while (!StopRequested()) {
            ApplyRequests();
            ProcessWindowMessages();
            LayoutIfInvalid();
            if (FWindowHandle.load()) {
                try {
                    PaintFrame();
                } catch (...) {
                    // A frame that fails is skipped; the next cycle draws a new one.
                }
            }
            RefreshCancelButton();
            DropLostWindow();
            std::this_thread::sleep_for(
                std::chrono::milliseconds(FSettings.ProgressRefreshInterval));
        }
    } catch (...) {
        // Out of memory in the cycle's own work: end the viewer as if stopped.
    }
    // The work thread may already have ended; its stop flag outlives it.
    if (FWorkStop.stop_possible())
        FWorkStop.request_stop();
    const TWindowHandle window = FWindowHandle.load();
    if (window) {
        FWindow->HideWindow();
        ProgressWndProc(window, wmDestroy, 0, 0);
        UnregisterWindow();
        FWindowHandle.store(0, std::memory_order_release);
    }
    FButtonHandle = 0;
    FWindow.reset(); // the window and the connection go with the thread
}

void TProgressViewer::DropLostWindow()
{
    if (!FWindow || !FWindow->Lost())
        return;
    // The display went away: the viewer goes on as one that could open none, and its owner
    // can still cancel, set its lines and stop it.
    if (const TWindowHandle window = FWindowHandle.load()) {
        ProgressWndProc(window, wmDestroy, 0, 0);
        UnregisterWindow();
        FWindowHandle.store(0, std::memory_order_release);
    }
    FButtonHandle = 0;
    FWindow.reset();
}

void TProgressViewer::PlaceWindow(const TWorkArea& area)
{
    FWindowLeft = (area.Right - area.Left - FWindowWidth) / 2;
    FWindowTop = area.Bottom - FWindowHeight - 100;
}

void TProgressViewer::CreateProgressWindow()
{
    if (!FWindow)
        return;
    const TWindowHandle window = FWindow->CreateMainWindow(
        FWindowLeft, FWindowTop, FWindowWidth, FWindowHeight, "ProgressWnd", &ProgressWndProc);
    if (!window) {
        FWindow.reset(); // no window: run without one
        return;
    }
    FWindowHandle.store(window, std::memory_order_release);
    RegisterWindow();
    FButtonHandle = FWindow->CreateButton(FWindowWidth - 120, FWindowHeight - 30, 100, 25,
                                          FSettings.ProgressCancelCaption);
    if (FButtonHandle && FShowCancel)
        FWindow->ShowButton(true);
}

void TProgressViewer::ApplyRequests()
{
    std::int32_t requestedWidth;
    bool requestedShowCancel;
    {
        std::lock_guard lock(FSizeLock);
        requestedWidth = FRequestedWidth;
        requestedShowCancel = FRequestedShowCancel;
    }
    if (requestedWidth != FWindowWidth)
        SetWindowSize(requestedWidth, -1);
    if (requestedShowCancel != FShowCancel) {
        if (FButtonHandle)
            FWindow->ShowButton(requestedShowCancel);
        FShowCancel = requestedShowCancel;
    }
}

void TProgressViewer::SetWindowSize(std::int32_t width, std::int32_t height)
{
    if (width == -1)
        width = FWindowWidth;
    if (height == -1)
        height = FWindowHeight;
    height = std::max(height, 70);
    width = std::max(width, 225);
    if (width == FWindowWidth && height == FWindowHeight)
        return;
    FWindowWidth = width;
    FWindowHeight = height;
    PlaceWindow(FWindow ? FWindow->WorkArea() : TWorkArea{});
    if (FWindowHandle.load())
        FWindow->SetWindowPos(FWindowLeft, FWindowTop, FWindowWidth, FWindowHeight);
    if (FButtonHandle) {
        FWindow->SetButtonPos(FWindowWidth - 120, FWindowHeight - 30, 100, 25);
        if (FShowCancel)
            FWindow->ShowButton(true);
    }
    FLayoutValid.store(false);
}

void TProgressViewer::ProcessWindowMessages()
{
    if (FWindowHandle.load())
        FWindow->ProcessMessages();
}

void TProgressViewer::RefreshCancelButton()
{
    if (!FButtonHandle)
        return;
    FWindow->RepaintButton();
    ProcessWindowMessages();
}

void TProgressViewer::DoCancel()
{
    FCancelled.store(true, std::memory_order_release);
    TProgressViewerEvent handler;
    {
        std::lock_guard lock(FSizeLock);
        handler = FOnCancel;
    }
    if (handler) {
        try {
            handler(*this);
        } catch (...) {
            // The cancel stands whatever the handler does.
        }
    }
}

void TProgressViewer::RegisterWindow()
{
    const TWindowHandle window = FWindowHandle.load();
    if (!window)
        return;
    TViewerRegistry& registry = ViewerRegistry();
    std::lock_guard lock(registry.Lock);
    const auto& windows = registry.ViewerWindows;
    if (std::find(windows.begin(), windows.end(), window) == windows.end()) {
        registry.ViewerWindows.push_back(window);
        registry.Viewers.push_back(this);
    }
}

void TProgressViewer::UnregisterWindow()
{
    TViewerRegistry& registry = ViewerRegistry();
    std::lock_guard lock(registry.Lock);
    auto& windows = registry.ViewerWindows;
    const auto it = std::find(windows.begin(), windows.end(), FWindowHandle.load());
    if (it == windows.end())
        return;
    const auto index = it - windows.begin();
    windows.erase(it);
    registry.Viewers.erase(registry.Viewers.begin() + index);
}

TProgressViewer* FindViewerByWindow(TWindowHandle window)
{
    TViewerRegistry& registry = ViewerRegistry();
    std::lock_guard lock(registry.Lock);
    const auto& windows = registry.ViewerWindows;
    const auto it = std::find(windows.begin(), windows.end(), window);
    if (it == windows.end())
        return nullptr;
    return registry.Viewers[static_cast<std::size_t>(it - windows.begin())];
}

std::intptr_t ProgressWndProc(TWindowHandle window, unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam)
{
    TProgressViewer* viewer = nullptr;
    if (message == wmKeyDown || message == wmCommand)
        viewer = FindViewerByWindow(window);
    switch (message) {
    case wmDestroy:
        // The window ends with its thread's cycle; there is no message loop to quit.
        return 0;
    case wmClose:
        return 0; // the user cannot close the window
    case wmKeyDown:
        if (wParam == vkEscape && viewer)
            viewer->DoCancel();
        return 0;
    case wmCommand:
        if (lParam != 0 && viewer)
            viewer->DoCancel();
        return 0;
    case PVM_PAINTFRAME:
        if (wParam != 0) {
            reinterpret_cast<TProgressViewer*>(wParam)->ShowFrame();
            return 0;
        }
        return 0;
    default:
        // Nothing else needs an answer: an exposed part of the window shows the window's
        // background until the next frame.
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------

TAdditionalThread::TAdditionalThread(TProgressViewer& viewer, TProgressViewerEvent workProc)
    : FViewer(viewer), FWorkProc(std::move(workProc))
{
    SetFreeOnTerminate(true);
}

TAdditionalThread::~TAdditionalThread()
{
    StopAndWait();
}

void TAdditionalThread::Run()
{
    try {
        FWorkProc(FViewer);
    } catch (...) {
        return; // a failing work procedure ends the work thread and is reported nowhere
    }
    while (!StopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

} // namespace parivox

#pragma once
// Esc pressed over the main window while a run holds its thread. A window manager (or the
// shell) may leave the keyboard with the main window after the compare button's click, rather
// than give it to the progress window of the viewer's thread; the main thread takes no
// messages while it compares, so the key would wait there unread. The run's progress calls
// look into the main thread's queue every few milliseconds and hand an Esc found there to the
// progress window, which cancels as it does for its own keys.

#include "app/form/ViewerProgressSink.h"

#include <cstdint>
#include <memory>
#include <string>

namespace parivox::win32 {

class TEscapeForwardingSink final : public TProgressSink {
public:
    // `current` names this sink while it lives (the window's work after the run, filling the
    // memo, reports to it), and nothing once it is gone.
    TEscapeForwardingSink(std::unique_ptr<TViewerProgressSink> viewer, TProgressSink*& current);
    ~TEscapeForwardingSink() override { FCurrent = nullptr; }
    TEscapeForwardingSink(const TEscapeForwardingSink&) = delete;
    TEscapeForwardingSink& operator=(const TEscapeForwardingSink&) = delete;

    void SetStepText(const std::string& ansi) override { FViewer->SetStepText(ansi); }
    void SetPercent(double percent) override { FViewer->SetPercent(percent); }
    void CheckCancel() override;
    void FileOpened(std::size_t number, std::size_t count) override
    {
        FViewer->FileOpened(number, count);
    }
    void FileFailed(const std::string& fileName) override { FViewer->FileFailed(fileName); }
    void Stop() override { FViewer->Stop(); }

    // Looks for an Esc at once, whatever the time since the last look.
    void ForwardEscape();

private:
    std::unique_ptr<TViewerProgressSink> FViewer;
    TProgressSink*& FCurrent;
    std::uint64_t FNextLook = 0; // GetTickCount64's milliseconds
    bool FEscapeWaits = false;   // found before the progress window was there
};

} // namespace parivox::win32

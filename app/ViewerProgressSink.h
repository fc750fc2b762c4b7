#pragma once
// The comparison's progress, shown in a progress viewer: line 10 carries the current step,
// the bar the percentage, and the viewer's cancel reaches the comparison through CheckCancel.

#include "compare/Comparison.h"

#include <string>

namespace parivox {

class TProgressViewer;

class TViewerProgressSink final : public TProgressSink {
public:
    // Creates the viewer (its window appears at once); raises when it cannot be created.
    explicit TViewerProgressSink(const std::string& ansiCaption);
    // Stops the viewer if the run did not.
    ~TViewerProgressSink() override;
    TViewerProgressSink(const TViewerProgressSink&) = delete;
    TViewerProgressSink& operator=(const TViewerProgressSink&) = delete;

    void SetStepText(const std::string& ansi) override;
    void SetPercent(double percent) override;
    void CheckCancel() override;
    // The viewer removes its window and deletes itself; it is not touched again.
    void Stop() override;

    // The viewer while the run lasts (for tests); null once stopped.
    TProgressViewer* Viewer() const noexcept { return FViewer; }

private:
    TProgressViewer* FViewer; // deletes itself after Stop; null once stopped
};

} // namespace parivox

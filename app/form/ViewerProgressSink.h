#pragma once
// The comparison's progress, shown in a progress viewer: line 10 carries the current step,
// the bar the percentage, and the viewer's cancel reaches the comparison through CheckCancel.
//
// The report names a step per barcode, a million in a large run, far more than a viewer
// shows: a step arriving within StepCalls calls of the last one handed over waits, and the
// latest one waiting is handed over once that many calls have passed.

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

    // Calls (steps, percentages, checks) a step waits at most before it is shown: well under
    // a millisecond of the comparison's work.
    static constexpr unsigned StepCalls = 256;

private:
    // Hands the waiting step over once StepCalls calls have passed since the last one.
    void PassStep();

    TProgressViewer* FViewer; // deletes itself after Stop; null once stopped
    std::string FStep;        // the latest step not yet handed over
    bool FStepWaits = false;
    unsigned FCallsSinceStep = StepCalls; // the first step goes over at once
};

} // namespace parivox

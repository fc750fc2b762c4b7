#include "app/form/ViewerProgressSink.h"

#include "progress/ProgressViewer.h"

namespace parivox {

namespace {

constexpr std::int32_t StepLine = 10;
constexpr std::int32_t StepFontSize = 12;

} // namespace

TViewerProgressSink::TViewerProgressSink(const std::string& ansiCaption)
    : FViewer(new TProgressViewer(ansiCaption, /*progressKnown=*/true, /*showCancelButton=*/true))
{
}

TViewerProgressSink::~TViewerProgressSink()
{
    Stop();
}

void TViewerProgressSink::PassStep()
{
    if (FCallsSinceStep < StepCalls) {
        ++FCallsSinceStep;
        return;
    }
    if (!FStepWaits)
        return;
    // An empty font name leaves the face to the viewer's fall-backs.
    FViewer->SetString(StepLine, FStep, taRightJustify, /*wordWrap=*/true, clGreen,
                       /*fontStyle=*/0, StepFontSize, std::string());
    FStepWaits = false;
    FCallsSinceStep = 0;
}

void TViewerProgressSink::SetStepText(const std::string& ansi)
{
    FStep.assign(ansi); // the buffer is kept: no allocation per step
    FStepWaits = true;
    PassStep();
}

void TViewerProgressSink::SetPercent(double percent)
{
    FViewer->SetPercent(percent);
    PassStep();
}

void TViewerProgressSink::CheckCancel()
{
    FViewer->CheckCancel();
    PassStep();
}

void TViewerProgressSink::Stop()
{
    if (FViewer == nullptr)
        return;
    FViewer->Stop();
    FViewer = nullptr;
}

} // namespace parivox

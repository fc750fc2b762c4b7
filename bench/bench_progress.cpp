// What the owner pays per step while a progress viewer runs: SetString of line 10 as the
// comparison writes it, SetPercent and CheckCancel. Argument 0 runs the viewer without a
// window, 1 with its window on the display (skipped without one). Percent + CheckCancel must
// stay far below a microsecond; SetString takes the lines lock and may meet the viewer
// copying the lines for a layout.

#include "platform/CodePage.h"
#include "progress/ProgressViewer.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using namespace parivox;

std::string SavedDisplay;

// A viewer as the comparison creates it, its first layout done.
struct TRunningViewer {
    explicit TRunningViewer(benchmark::State& state)
    {
        const bool windowed = state.range(0) != 0;
        if (windowed && SavedDisplay.empty()) {
            state.SkipWithError("no display");
            return;
        }
        // Set before the viewer starts; its thread reads it once, when it opens its window.
        if (windowed)
            setenv("DISPLAY", SavedDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
        Viewer = new TProgressViewer(Utf8ToAnsi("Сравнение справочников товаров"), true, true);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto lines = Viewer->Strings();
            if (!lines.empty() && lines.front().Height > 0
                && (!windowed || Viewer->WindowHandle() != 0))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~TRunningViewer() { delete Viewer; }
    TRunningViewer(const TRunningViewer&) = delete;
    TRunningViewer& operator=(const TRunningViewer&) = delete;

    TProgressViewer* Viewer = nullptr;
};

const std::string& StepText()
{
    static const std::string text = Utf8ToAnsi("Обработка файла SHOP01.DBF");
    return text;
}

void BM_PercentCheckCancel(benchmark::State& state)
{
    TRunningViewer running(state);
    if (!running.Viewer)
        return;
    double percent = 0;
    for (auto _ : state) {
        running.Viewer->SetPercent(percent);
        running.Viewer->CheckCancel();
        percent += 0.001;
    }
}

void BM_SetString(benchmark::State& state)
{
    TRunningViewer running(state);
    if (!running.Viewer)
        return;
    for (auto _ : state)
        running.Viewer->SetString(10, StepText(), taRightJustify, true, clGreen, 0, 12,
                                  std::string());
}

void BM_Step(benchmark::State& state)
{
    TRunningViewer running(state);
    if (!running.Viewer)
        return;
    double percent = 0;
    for (auto _ : state) {
        running.Viewer->SetString(10, StepText(), taRightJustify, true, clGreen, 0, 12,
                                  std::string());
        running.Viewer->SetPercent(percent);
        running.Viewer->CheckCancel();
        percent += 0.001;
    }
}

BENCHMARK(BM_PercentCheckCancel)->Arg(0)->Arg(1)->MinTime(1.0);
BENCHMARK(BM_SetString)->Arg(0)->Arg(1)->MinTime(1.0);
BENCHMARK(BM_Step)->Arg(0)->Arg(1)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    if (const char* display = std::getenv("DISPLAY"))
        SavedDisplay = display;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    benchmark::Initialize(&argc, argv);
    QGuiApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

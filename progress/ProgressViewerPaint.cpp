// The viewer's drawing, all on the viewer thread: the lines laid out into the text image, the
// background composed from it, and each frame painted with the bar and the time.
#include "progress/ProgressImage.h"
#include "progress/ProgressViewer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace parivox {

namespace {

// Truncation toward zero that stays defined for any double.
int TruncToInt(double value)
{
    if (!(value > -2147483648.0))
        return std::numeric_limits<int>::min();
    if (!(value < 2147483648.0))
        return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

} // namespace

class TProgressViewer::TImagesLock {
public:
    explicit TImagesLock(TProgressViewer& viewer) : FViewer(viewer)
    {
        FViewer.FFrameLock.lock();
        FViewer.FBackLock.lock();
        FViewer.FTextLock.lock();
        FViewer.FBarLock.lock();
    }
    ~TImagesLock()
    {
        FViewer.FFrameLock.unlock();
        FViewer.FBackLock.unlock();
        FViewer.FTextLock.unlock();
        FViewer.FBarLock.unlock();
    }
    TImagesLock(const TImagesLock&) = delete;
    TImagesLock& operator=(const TImagesLock&) = delete;

private:
    TProgressViewer& FViewer;
};

void TProgressViewer::LayoutIfInvalid()
{
    // Copy the lines under the lock and lay them out outside it, so the owner never waits for
    // the text measuring.
    std::vector<TStringInfo> lines;
    TColor backColor;
    std::uint64_t changes;
    {
        std::lock_guard lock(FLinesLock);
        if (FLayoutValid.load())
            return;
        lines = FStrings;
        backColor = FBackColor;
        changes = FLinesChanges;
    }
    bool laidOut = false;
    try {
        LayoutStrings(lines, backColor);
        laidOut = true;
        ComposeBackground();
    } catch (...) {
        // A failed layout still counts as done (below); the next change of the lines or of the
        // window size tries again. After a failed LayoutStrings the background stays as it was.
    }
    std::lock_guard lock(FLinesLock);
    if (laidOut) {
        for (const TStringInfo& measured : lines) {
            const int index = FindStringLocked(measured.LineNo);
            if (index >= 0)
                FStrings[static_cast<std::size_t>(index)].Height = measured.Height;
        }
    }
    // A change made while this layout ran needs one more; the window's own resizing by the
    // layout does not.
    if (FLinesChanges == changes)
        FLayoutValid.store(true);
}

void TProgressViewer::LayoutStrings(std::vector<TStringInfo>& lines, TColor backColor)
{
    int total = 0;
    {
        TImagesLock images(*this);
        const int w = FWindowWidth - 20;
        FTextBitmap.reset();

        std::vector<TFontSpec> fonts;
        fonts.reserve(lines.size());
        {
            // Measuring pass, on a small image of the same kind as the block.
            const std::unique_ptr<TProgressImage> probe = NewProgressImage(1, 1);
            for (TStringInfo& line : lines) {
                fonts.push_back(
                    TFontSpec{line.FontName, line.FontSize, line.FontStyle, line.FontColor});
                line.Height = probe->MeasureText(line.Text, fonts.back(), w, line.WordWrap);
                total += line.Height;
            }
        }
        if (total > 0) {
            FTextBitmap = NewProgressImage(w, total);
            FTextBitmap->Fill(backColor);
            int top = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TStringInfo& line = lines[i];
                FTextBitmap->DrawText(line.Text, fonts[i], 0, top, w, top + line.Height,
                                      line.Alignment, line.WordWrap);
                top += line.Height;
            }
        }
    }
    if (total > 0)
        SetWindowSize(-1, total + 70);
}

void TProgressViewer::ComposeBackground()
{
    TImagesLock images(*this);
    FFrameBitmap = NewProgressImage(FWindowWidth, FWindowHeight);
    FFrameBitmap->Rectangle(0, 0, FWindowWidth, FWindowHeight, clBtnFace);
    FBackBitmap = NewProgressImage(FWindowWidth, FWindowHeight);
    FBackBitmap->Assign(*FFrameBitmap);
    if (FTextBitmap && FTextBitmap->Height() > 0)
        FBackBitmap->Draw(10, 2, *FTextBitmap);
}

void TProgressViewer::PaintFrame()
{
    TImagesLock images(*this);
    // Whatever fails below, the frame drawn so far is shown and the locks are released.
    struct TShowAtEnd {
        TProgressViewer& Viewer;
        ~TShowAtEnd()
        {
            ProgressWndProc(Viewer.FWindowHandle.load(), PVM_PAINTFRAME,
                            reinterpret_cast<std::uintptr_t>(&Viewer), 0);
        }
    } showAtEnd{*this};

    if (!FBackBitmap || !FFrameBitmap)
        return; // no background yet
    FFrameBitmap->Assign(*FBackBitmap);
    const int barWidth = FFrameBitmap->Width() - 40;
    if (barWidth > 0) {
        if (!FBarBitmap || FBarBitmap->Width() != barWidth)
            FBarBitmap = NewProgressImage(barWidth, 20);
        TProgressImage& bar = *FBarBitmap;
        bar.Rectangle(0, 0, barWidth, 20, clWhite);
        if (FProgressKnown) {
            // Clamp and write back, unless the owner has written a new value meanwhile.
            double seen = FPercent.load();
            double percent = seen;
            if (percent > 100)
                percent = 100;
            else if (!(percent >= 0))
                percent = 0;
            if (percent != seen || std::isnan(seen))
                FPercent.compare_exchange_strong(seen, percent);
            const int filled = TruncToInt((barWidth - 4) * percent / 100);
            bar.Rectangle(2, 2, filled + 2, 18, FSettings.ProgressBarColor);
            if (FSettings.ProgressShowPercent) {
                const std::string text = std::to_string(TruncToInt(percent)) + " %";
                const TFontSpec font = SurfaceFontSpec(fsBold);
                bar.TextOut((barWidth - bar.TextWidth(text, font)) / 2, 4, text, font);
            }
        } else {
            // The running block: 10 pixels a frame, back to -40 past the right end.
            double seen = FPercent.load();
            double position;
            do {
                position = seen + 10;
                if (position > barWidth || std::isnan(position))
                    position = -40;
            } while (!FPercent.compare_exchange_weak(seen, position));
            const int x = TruncToInt(position);
            bar.Rectangle(x, 2, x + 40, 18, FSettings.ProgressBarColor);
        }
    }
    if (FSettings.ProgressShowTime) {
        const std::string shown = ElapsedTimeText();
        const TFontSpec font = SurfaceFontSpec();
        const int x = FShowCancel ? 20 : FWindowWidth - FFrameBitmap->TextWidth(shown, font) - 20;
        FFrameBitmap->TextOut(x, FWindowHeight - 25, shown, font);
    }
    if (FBarBitmap && barWidth > 0)
        FFrameBitmap->Draw(20, FWindowHeight - 60, *FBarBitmap);
}

void TProgressViewer::ShowFrame()
{
    // Called through PVM_PAINTFRAME inside PaintFrame, with the images locked.
    if (FWindowHandle.load() && FFrameBitmap)
        FWindow->PutFrame(*FFrameBitmap);
}

} // namespace parivox

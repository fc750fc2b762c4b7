// The viewer's drawing, all on the viewer thread: the lines laid out into the text image, the
// background composed from it, and each frame painted with the bar and the time.
#include "progress/ProgressPaint.h"
#include "progress/ProgressViewer.h"

#include <QFontMetrics>
#include <QPainter>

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

namespace {

int TextFlags(const TStringInfo& line)
{
    int flags = Qt::AlignTop;
    if (line.WordWrap)
        flags |= Qt::TextWordWrap;
    switch (line.Alignment) {
    case taLeftJustify:
        return flags | Qt::AlignLeft;
    case taRightJustify:
        return flags | Qt::AlignRight;
    default:
        return flags | Qt::AlignHCenter;
    }
}

} // namespace

void TProgressViewer::LayoutStrings(std::vector<TStringInfo>& lines, TColor backColor)
{
    int total = 0;
    {
        TImagesLock images(*this);
        const int w = FWindowWidth - 20;
        FTextBitmap = QImage();

        std::vector<QFont> fonts;
        std::vector<QString> texts;
        fonts.reserve(lines.size());
        texts.reserve(lines.size());
        {
            // Measuring pass: a painter on a small image measures as the block will draw.
            QImage probe(1, 1, QImage::Format_RGB32);
            QPainter measure(&probe);
            for (TStringInfo& line : lines) {
                fonts.push_back(ProgressFont(line.FontName, line.FontSize, line.FontStyle));
                texts.push_back(AnsiToQString(line.Text));
                measure.setFont(fonts.back());
                const QRect bounds
                    = measure.boundingRect(QRect(0, 0, w, 0), TextFlags(line), texts.back());
                line.Height = std::max(bounds.height(), 0);
                total += line.Height;
            }
        }
        if (total > 0) {
            FTextBitmap = QImage(w, total, QImage::Format_RGB32);
            FTextBitmap.fill(ColorToQColor(backColor));
            QPainter painter(&FTextBitmap);
            int top = 0;
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const TStringInfo& line = lines[i];
                const QRect rect(0, top, w, line.Height);
                painter.setClipRect(rect);
                painter.setFont(fonts[i]);
                painter.setPen(ColorToQColor(line.FontColor));
                painter.drawText(rect, TextFlags(line), texts[i]);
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
    FFrameBitmap = QImage(FWindowWidth, FWindowHeight, QImage::Format_RGB32);
    {
        QPainter painter(&FFrameBitmap);
        painter.setPen(Qt::black);
        painter.setBrush(ColorToQColor(clBtnFace));
        DrawRectangle(painter, 0, 0, FWindowWidth, FWindowHeight);
    }
    FBackBitmap = FFrameBitmap.copy();
    if (!FTextBitmap.isNull() && FTextBitmap.height() > 0) {
        QPainter painter(&FBackBitmap);
        painter.drawImage(10, 2, FTextBitmap);
    }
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

    FFrameBitmap = FBackBitmap;
    if (FFrameBitmap.isNull())
        return; // no background yet
    const int barWidth = FFrameBitmap.width() - 40;
    if (barWidth > 0) {
        FBarBitmap = QImage(barWidth, 20, QImage::Format_RGB32);
        QPainter bar(&FBarBitmap);
        bar.setPen(Qt::black);
        bar.setBrush(Qt::white);
        DrawRectangle(bar, 0, 0, barWidth, 20);
        bar.setBrush(ColorToQColor(FSettings.ProgressBarColor));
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
            DrawRectangle(bar, 2, 2, filled + 2, 18);
            if (FSettings.ProgressShowPercent) {
                const QString text = QString::number(TruncToInt(percent)) + QStringLiteral(" %");
                QFont font = SurfaceFont();
                font.setBold(true);
                bar.setFont(font);
                bar.setBrush(Qt::NoBrush);
                bar.setPen(ColorToQColor(clWindowText));
                const QFontMetrics metrics(font, &FBarBitmap);
                const int x = (barWidth - metrics.horizontalAdvance(text)) / 2;
                bar.drawText(x, 4 + metrics.ascent(), text);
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
            DrawRectangle(bar, x, 2, x + 40, 18);
        }
    }
    QPainter frame(&FFrameBitmap);
    if (FSettings.ProgressShowTime) {
        const QString shown = AnsiToQString(ElapsedTimeText());
        const QFont font = SurfaceFont();
        frame.setFont(font);
        frame.setPen(ColorToQColor(clWindowText));
        const QFontMetrics metrics(font, &FFrameBitmap);
        const int x = FShowCancel ? 20 : FWindowWidth - metrics.horizontalAdvance(shown) - 20;
        frame.drawText(x, FWindowHeight - 25 + metrics.ascent(), shown);
    }
    if (!FBarBitmap.isNull() && barWidth > 0)
        frame.drawImage(20, FWindowHeight - 60, FBarBitmap);
}

void TProgressViewer::ShowFrame()
{
    // Called through PVM_PAINTFRAME inside PaintFrame, with the images locked.
    if (FWindowHandle.load() && !FFrameBitmap.isNull())
        FWindow->PutFrame(FFrameBitmap);
}

} // namespace parivox

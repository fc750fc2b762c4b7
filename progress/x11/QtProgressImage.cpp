/*
 * Implements the progress images on a QImage, with a QPainter opened inside each drawing call that
 * needs one. Pen, font and clip therefore last for a single call and nothing has to be restored
 * afterwards. Colours, fonts and text are converted by the helpers of ProgressPaint, and the
 * functions at the end tie the images to the life of the Qt application.
 */
#include "progress/x11/QtProgressImage.h"

#include "progress/ProgressWindow.h"
#include "progress/x11/ProgressPaint.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

namespace parivox {

namespace {

// Qt draws ampersands as they stand unless a mnemonic flag is given, and without
// Qt::TextSingleLine the line breaks start new rows.
int QtTextFlags(TAlignment alignment, bool wordWrap)
{
    int flags = Qt::AlignTop;
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    switch (alignment) {
    case taLeftJustify:
        return flags | Qt::AlignLeft;
    case taRightJustify:
        return flags | Qt::AlignRight;
    default:
        return flags | Qt::AlignHCenter;
    }
}

const QImage& QtImageOf(const TProgressImage& image)
{
    // One backend is built into the program, so every image is one of its own.
    return static_cast<const TQtProgressImage&>(image).Image();
}

} // namespace

TQtProgressImage::TQtProgressImage(int width, int height)
    : FImage(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32)
{
}

void TQtProgressImage::Assign(const TProgressImage& source)
{
    // QImage shares its pixels until one side is written to, so this costs little and also takes
    // over the source's size.
    FImage = QtImageOf(source); // shared until either is drawn on
}

void TQtProgressImage::Fill(TColor color)
{
    FImage.fill(ColorToQColor(color));
}

void TQtProgressImage::Rectangle(int left, int top, int right, int bottom, TColor fill)
{
    QPainter painter(&FImage);
    painter.setPen(Qt::black);
    painter.setBrush(ColorToQColor(fill));
    DrawRectangle(painter, left, top, right, bottom);
}

void TQtProgressImage::Draw(int x, int y, const TProgressImage& source)
{
    QPainter painter(&FImage);
    painter.drawImage(x, y, QtImageOf(source));
}

int TQtProgressImage::MeasureText(const std::string& ansiText, const TFontSpec& font, int width,
                                  bool wordWrap)
{
    // A painter on the image measures as the block will draw.
    QPainter painter(&FImage);
    painter.setFont(ProgressFont(font));
    // The rectangle has no height of its own; boundingRect returns the space the text needs, which
    // may be larger than what was passed in.
    const QRect bounds = painter.boundingRect(
        QRect(0, 0, width, 0), QtTextFlags(taLeftJustify, wordWrap), AnsiToQString(ansiText));
    return std::max(bounds.height(), 0);
}

void TQtProgressImage::DrawText(const std::string& ansiText, const TFontSpec& font, int left,
                                int top, int right, int bottom, TAlignment alignment, bool wordWrap)
{
    QPainter painter(&FImage);
    const QRect rect(left, top, right - left, bottom - top);
    // Without the clip, text too long for the rectangle would be painted beyond it.
    painter.setClipRect(rect);
    painter.setFont(ProgressFont(font));
    painter.setPen(ColorToQColor(font.Color));
    painter.drawText(rect, QtTextFlags(alignment, wordWrap), AnsiToQString(ansiText));
}

int TQtProgressImage::TextWidth(const std::string& ansiText, const TFontSpec& font)
{
    return QFontMetrics(ProgressFont(font), &FImage).horizontalAdvance(AnsiToQString(ansiText));
}

void TQtProgressImage::TextOut(int x, int y, const std::string& ansiText, const TFontSpec& font)
{
    QPainter painter(&FImage);
    const QFont qfont = ProgressFont(font);
    painter.setFont(qfont);
    painter.setPen(ColorToQColor(font.Color));
    // QPainter places text by its baseline while y is the top of the row, so the ascent is added:
    // y 10 with an ascent of 12 puts the baseline at 22.
    painter.drawText(x, y + QFontMetrics(qfont, &FImage).ascent(), AnsiToQString(ansiText));
}

// The drawing system: fonts come from Qt's font database, which an initialised
// QGuiApplication provides.
bool ProgressDrawingReady()
{
    return QGuiApplication::instance() != nullptr;
}

std::unique_ptr<TProgressImage> NewProgressImage(int width, int height)
{
    return std::make_unique<TQtProgressImage>(width, height);
}

void AtApplicationEnd(void (*routine)())
{
    // Qt runs these routines when the application object is destroyed, the last one added first.
    qAddPostRoutine(routine);
}

} // namespace parivox

/*
 * Turns the program's colours, font descriptions and ANSI text into their Qt counterparts and
 * paints the two shapes built on them, a bordered rectangle and a push button. RenderButton
 * combines the conversions into a finished image, while DrawRectangle works on a painter whose pen
 * and brush the caller has set.
 */
#include "progress/x11/ProgressPaint.h"

#include "platform/CodePage.h"

#include <QPainter>

#include <algorithm>

namespace parivox {

QColor ColorToQColor(TColor color)
{
    return QColor::fromRgb(static_cast<QRgb>(ColorToRgb(color)));
}

QFont ProgressFont(std::string_view ansiFaceName, int sizePoints, TFontStyles style)
{
    QFont font(AnsiToQString(ansiFaceName));
    font.setPixelSize(FontPixels(sizePoints));
    font.setBold((style & fsBold) != 0);
    font.setItalic((style & fsItalic) != 0);
    font.setUnderline((style & fsUnderline) != 0);
    font.setStrikeOut((style & fsStrikeOut) != 0);
    return font;
}

QFont ProgressFont(const TFontSpec& font)
{
    return ProgressFont(font.FaceName, font.Size, font.Style);
}

QFont SurfaceFont()
{
    return ProgressFont(SurfaceFontSpec());
}

QString AnsiToQString(std::string_view ansi)
{
    const std::string utf8 = AnsiToUtf8(ansi);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // CR LF has to go first: replacing lone CRs before it would turn one line break into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void DrawRectangle(QPainter& painter, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    // QRect takes a width, so left 2 and right 5 give 3 pixels, columns 2 to 4.
    const QRect area(left, top, right - left, bottom - top);
    if (painter.brush().style() != Qt::NoBrush)
        painter.fillRect(area, painter.brush());
    if (painter.pen().style() != Qt::NoPen) {
        // A one-pixel outline on the outermost pixels of the area, inside it.
        const QBrush outline = painter.pen().brush();
        // Filled strips keep the outline one pixel thick whatever the pen's width; QPainter's
        // drawRect would also reach one pixel past the area's right and bottom.
        painter.fillRect(QRect(left, top, area.width(), 1), outline);
        painter.fillRect(QRect(left, bottom - 1, area.width(), 1), outline);
        painter.fillRect(QRect(left, top, 1, area.height()), outline);
        painter.fillRect(QRect(right - 1, top, 1, area.height()), outline);
    }
}

QImage RenderButton(int width, int height, const QString& caption, bool pressed)
{
    // At least one pixel each way, because a QPainter cannot work on a null image.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(ColorToQColor(clBtnFace));
    QPainter painter(&image);
    const QColor highlight = ColorToQColor(0xFF000014); // button highlight
    const QColor shadow = ColorToQColor(0xFF000010);    // button shadow
    const QColor dark = ColorToQColor(0xFF000015);      // 3-D dark shadow
    // The last column and row. A one-pixel drawRect covers one pixel more than its width, so at
    // width 75 r is 74 and the outer frame spans columns 0 to 74, the inner one 1 to 73.
    const int r = image.width() - 1;
    const int b = image.height() - 1;
    if (pressed) {
        painter.setPen(dark);
        painter.drawRect(0, 0, r, b);
        painter.setPen(shadow);
        painter.drawRect(1, 1, r - 2, b - 2);
    } else {
        painter.setPen(highlight);
        // The light lines stop one pixel short, leaving the top right and bottom left corners to
        // the dark edge.
        painter.drawLine(0, 0, r - 1, 0);
        painter.drawLine(0, 0, 0, b - 1);
        painter.setPen(dark);
        painter.drawLine(0, b, r, b);
        painter.drawLine(r, 0, r, b);
        painter.setPen(shadow);
        painter.drawLine(1, b - 1, r - 1, b - 1);
        painter.drawLine(r - 1, 1, r - 1, b - 1);
    }
    painter.setFont(SurfaceFont());
    painter.setPen(ColorToQColor(0xFF000012)); // button text
    // The caption moves one pixel right and down with the pressed face.
    const int shift = pressed ? 1 : 0;
    painter.drawText(QRect(shift, shift, image.width(), image.height()), Qt::AlignCenter, caption);
    return image;
}

} // namespace parivox

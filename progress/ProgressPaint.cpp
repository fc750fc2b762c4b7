#include "progress/ProgressPaint.h"

#include "platform/CodePage.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace parivox {

namespace {

// The desktop's standard scheme, as 0xRRGGBB, indexed by system colour number.
constexpr std::array<unsigned, 25> SystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, // scroll bar .. menu
    0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, // window .. caption text
    0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, // borders .. highlight text
    0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, // button face .. inactive caption text
    0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xFFFFE1, // button highlight .. info background
};

constexpr const char* SurfaceFaceName = "MS Sans Serif";
constexpr int SurfaceFontSize = 8;

// Keeps a font that a line asks for within what an image can hold.
constexpr int MaxFontPixels = 1000;

} // namespace

QColor ColorToQColor(TColor color)
{
    if (color == clDefault)
        color = clWindowText;
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const unsigned index = color & 0xFFu;
        const unsigned rgb = index < SystemColors.size() ? SystemColors[index] : 0;
        return QColor::fromRgb(static_cast<QRgb>(rgb));
    }
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

int PointsToPixels(int points)
{
    // points * 96 / 72, rounded to the nearest pixel.
    const long long scaled = static_cast<long long>(std::abs(points)) * 96;
    const long long pixels = (scaled + 36) / 72;
    return static_cast<int>(std::min<long long>(pixels, MaxFontPixels));
}

QFont ProgressFont(std::string_view ansiFaceName, int sizePoints, TFontStyles style)
{
    QFont font(AnsiToQString(ansiFaceName));
    // Size 0 means the face's ordinary size; a negative size is a cell height in the
    // Windows font convention, taken here as its absolute value.
    int pixels = PointsToPixels(sizePoints == 0 ? SurfaceFontSize : sizePoints);
    font.setPixelSize(std::max(pixels, 1));
    font.setBold((style & fsBold) != 0);
    font.setItalic((style & fsItalic) != 0);
    font.setUnderline((style & fsUnderline) != 0);
    font.setStrikeOut((style & fsStrikeOut) != 0);
    return font;
}

QFont SurfaceFont()
{
    return ProgressFont(SurfaceFaceName, SurfaceFontSize, 0);
}

QString AnsiToQString(std::string_view ansi)
{
    const std::string utf8 = AnsiToUtf8(ansi);
    QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void DrawRectangle(QPainter& painter, int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top)
        return;
    const QRect area(left, top, right - left, bottom - top);
    if (painter.brush().style() != Qt::NoBrush)
        painter.fillRect(area, painter.brush());
    if (painter.pen().style() != Qt::NoPen) {
        // A one-pixel outline on the outermost pixels of the area, inside it.
        const QBrush outline = painter.pen().brush();
        painter.fillRect(QRect(left, top, area.width(), 1), outline);
        painter.fillRect(QRect(left, bottom - 1, area.width(), 1), outline);
        painter.fillRect(QRect(left, top, 1, area.height()), outline);
        painter.fillRect(QRect(right - 1, top, 1, area.height()), outline);
    }
}

QImage RenderButton(int width, int height, const QString& caption, bool pressed)
{
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(ColorToQColor(clBtnFace));
    QPainter painter(&image);
    const QColor highlight = ColorToQColor(0xFF000014); // button highlight
    const QColor shadow = ColorToQColor(0xFF000010);    // button shadow
    const QColor dark = ColorToQColor(0xFF000015);      // 3-D dark shadow
    const int r = image.width() - 1;
    const int b = image.height() - 1;
    if (pressed) {
        painter.setPen(dark);
        painter.drawRect(0, 0, r, b);
        painter.setPen(shadow);
        painter.drawRect(1, 1, r - 2, b - 2);
    } else {
        painter.setPen(highlight);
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
    const int shift = pressed ? 1 : 0;
    painter.drawText(QRect(shift, shift, image.width(), image.height()), Qt::AlignCenter, caption);
    return image;
}

} // namespace parivox

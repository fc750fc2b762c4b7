#pragma once
// QtGui drawing helpers of the X11 backend: colour and font mapping and the filled, outlined
// rectangle. Used by its images and its button; tests use them to build reference images.

#include "progress/ProgressImage.h"
#include "progress/ProgressTypes.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <string_view>

class QPainter;

namespace parivox {

// ColorToRgb's colour.
QColor ColorToQColor(TColor color);

// The face is asked for by name; fontconfig picks a substitute with Cyrillic glyphs when the
// face is missing. The size as FontPixels takes it.
QFont ProgressFont(std::string_view ansiFaceName, int sizePoints, TFontStyles style);
QFont ProgressFont(const TFontSpec& font);
// The font a new drawing surface starts with: 8 pt, plain, the interface face.
QFont SurfaceFont();

// ANSI text for drawing; CR LF and a lone CR become a line break.
QString AnsiToQString(std::string_view ansi);

// The rectangle (left, top) to (right, bottom), right and bottom excluded: filled with the
// painter's brush, outlined with its pen one pixel inside the edges.
void DrawRectangle(QPainter& painter, int left, int top, int right, int bottom);

// The cancel button's face: a raised (or, while held down, sunken) push button with its
// caption centred in the surface font.
QImage RenderButton(int width, int height, const QString& caption, bool pressed);

} // namespace parivox

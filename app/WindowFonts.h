#pragma once
// The faces the main window is laid out for. Its places and sizes fit Tahoma; Debian's
// fonts-wine package ships metric-compatible Tahoma faces with Cyrillic that fontconfig does
// not list, so the window registers them for itself. Where no Tahoma can be had, labels widen
// to show their whole text in the substitute face.

#include <QFont>
#include <QStringList>

class QLabel;

namespace parivox {

// The Tahoma face files looked for, regular and bold.
QStringList WindowFontFiles();

// Adds those of `files` that exist to the application's fonts, unless a Tahoma face is
// already known. Needs the application object. True when Tahoma is available afterwards.
bool RegisterWindowFonts(const QStringList& files = WindowFontFiles());

// The window's face at a character height of `pixelSize` pixels: Tahoma, else Liberation
// Sans (Arial-metric, the closest in width), else what fontconfig offers with Cyrillic;
// hinted and drawn without smoothing, as the layout was measured.
QFont TahomaFont(int pixelSize, bool bold);

// Makes `label` big enough for its whole text in its font; never shrinks it. A one-line label
// widens until no glyph is cut. A word-wrapped label widens until each of its lines fits on one row,
// its right edge at most at `maxRight`, and then grows in height if it still needs more rows.
void FitLabelToText(QLabel& label, int maxRight);

} // namespace parivox

#pragma once
// The faces the main window is laid out for. Its places and sizes fit Tahoma; Debian's
// fonts-wine package ships a metric-compatible Tahoma with Cyrillic that fontconfig does not
// list, so the window registers it for itself. Its Tahoma Bold is left out: its outlines run
// two per cent wider than the bold hint's 851 pixels allow, and its bitmaps for small sizes
// are regular weight. Bold texts take Arial's metrics (Liberation Sans), which fit. Where a
// face is missing, labels widen to show their whole text in the substitute.

#include <QFont>
#include <QStringList>

class QLabel;

namespace parivox {

// The Tahoma face files looked for.
QStringList WindowFontFiles();

// Adds those of `files` that exist to the application's fonts, unless a Tahoma face is
// already known. Needs the application object. True when Tahoma is available afterwards.
bool RegisterWindowFonts(const QStringList& files = WindowFontFiles());

// The window's face at a character height of `pixelSize` pixels. Regular: Tahoma, hinted and
// drawn without smoothing as the layout was measured, else Liberation Sans (Arial-metric, the
// closest in width). Bold: Liberation Sans, else Tahoma. Without either, fontconfig offers a
// face with Cyrillic.
QFont WindowFont(int pixelSize, bool bold);

// Makes `label` big enough for its whole text in its font; never shrinks it. A one-line label
// widens until no glyph is cut. A word-wrapped label widens until each of its lines fits on
// one row, its right edge at most at `maxRight`, then grows in height if it needs more rows.
void FitLabelToText(QLabel& label, int maxRight);

} // namespace parivox

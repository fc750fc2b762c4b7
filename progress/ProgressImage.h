#pragma once
// An off-screen image of the progress window and the few drawing operations the viewer's
// frames are made of. The viewer lays out and draws through this interface only; each window
// backend supplies the images (NewProgressImage in ProgressWindow.h) and their drawing, so the
// geometry and the texts are decided once for every system.

#include "progress/ProgressTypes.h"

#include <memory>
#include <string>

namespace parivox {

// A font as the viewer asks for it: face and texts are ANSI (code page 1251); the size is in
// points (0: the surface's 8 points; negative: its absolute value).
struct TFontSpec {
    std::string FaceName;
    std::int32_t Size = 0;
    TFontStyles Style = 0;
    TColor Color = clWindowText;
};

// The font a new drawing surface starts with: 8 pt in the interface face, window-text colour.
TFontSpec SurfaceFontSpec(TFontStyles style = 0);

// Sizes are points at 96 dots per inch, rounded to the nearest pixel (8 pt = 11 px), so a
// frame looks the same whatever the screen's resolution; capped so an image can hold a row.
int PointsToPixels(int points);
// The pixel height of a TFontSpec's size, at least 1.
int FontPixels(std::int32_t sizePoints);

// RGB colours as they are; system colours from the usual desktop scheme; clDefault as the
// window-text colour. The result is 0xRRGGBB.
unsigned ColorToRgb(TColor color);

class TProgressImage {
public:
    TProgressImage() = default;
    TProgressImage(const TProgressImage&) = delete;
    TProgressImage& operator=(const TProgressImage&) = delete;
    virtual ~TProgressImage() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // Becomes a copy of `source`, its size included.
    virtual void Assign(const TProgressImage& source) = 0;
    virtual void Fill(TColor color) = 0;
    // The rectangle (left, top) to (right, bottom), right and bottom excluded: filled with
    // `fill` and outlined in black one pixel inside its edges; clipped at the image's edges.
    virtual void Rectangle(int left, int top, int right, int bottom, TColor fill) = 0;
    // Copies `source` whole with its top-left corner at (x, y).
    virtual void Draw(int x, int y, const TProgressImage& source) = 0;

    // The height `text` takes in a block `width` pixels wide; a line break starts a new row,
    // and with `wordWrap` a row longer than the block breaks between words.
    virtual int MeasureText(const std::string& ansiText, const TFontSpec& font, int width,
                            bool wordWrap)
        = 0;
    // Draws `text` into the block (left, top) to (right, bottom) as MeasureText measures it,
    // aligned within the block's width and clipped to it; the background stays.
    virtual void DrawText(const std::string& ansiText, const TFontSpec& font, int left, int top,
                          int right, int bottom, TAlignment alignment, bool wordWrap)
        = 0;
    // The width of one row of `text`.
    virtual int TextWidth(const std::string& ansiText, const TFontSpec& font) = 0;
    // One row of `text` with the top of its cell at (x, y); the background stays.
    virtual void TextOut(int x, int y, const std::string& ansiText, const TFontSpec& font) = 0;
};

} // namespace parivox

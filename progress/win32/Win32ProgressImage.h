#pragma once
// The images of the Win32 backend: TProgressImage over a 32-bit DIB section selected into a
// memory device context, drawn with GDI.

#include "progress/ProgressImage.h"

#include <string>
#include <windows.h>

// The system's names for its ANSI or wide calls would rename the image's operations.
#undef DrawText
#undef TextOut

namespace parivox {

// ANSI (code page 1251) text as the system's UTF-16.
std::wstring WideFromAnsi(const std::string& ansi);
// A TColor as GDI takes it: system colours from the user's scheme, clDefault as window text.
COLORREF ColorToColorRef(TColor color);
// The `font` at FontPixels' height, asked for with Cyrillic glyphs, so that the
// system's font mapper substitutes a face that has them when the named one is missing;
// nullptr when GDI refuses. The caller deletes it.
HFONT CreateProgressFont(const TFontSpec& font);

class TWin32ProgressImage final : public TProgressImage {
public:
    TWin32ProgressImage(int width, int height);
    ~TWin32ProgressImage() override;

    // The memory context the image is selected into, for copying it to a window.
    HDC DC() const { return FDC; }

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void Assign(const TProgressImage& source) override;
    void Fill(TColor color) override;
    void Rectangle(int left, int top, int right, int bottom, TColor fill) override;
    void Draw(int x, int y, const TProgressImage& source) override;
    int MeasureText(const std::string& ansiText, const TFontSpec& font, int width,
                    bool wordWrap) override;
    void DrawText(const std::string& ansiText, const TFontSpec& font, int left, int top, int right,
                  int bottom, TAlignment alignment, bool wordWrap) override;
    int TextWidth(const std::string& ansiText, const TFontSpec& font) override;
    void TextOut(int x, int y, const std::string& ansiText, const TFontSpec& font) override;

private:
    void Resize(int width, int height);
    void FillArea(int left, int top, int right, int bottom, COLORREF color);
    // Selects the `wanted` font into the context, made again only when it differs.
    void SelectFont(const TFontSpec& wanted);

    HDC FDC = nullptr;
    HBITMAP FBitmap = nullptr;
    HGDIOBJ FInitialBitmap = nullptr;
    HGDIOBJ FInitialFont = nullptr;
    int FWidth = 0;
    int FHeight = 0;
    HFONT FFont = nullptr;    // the font last selected, owned
    TFontSpec FFontSpec;      // what FFont was made from
    bool FFontChosen = false; // FFontSpec describes the font in the context
};

} // namespace parivox

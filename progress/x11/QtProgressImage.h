/*
 * Declares an image whose whole state is one QImage, so its size is read from there and copying it
 * is a plain assignment.
 */
#pragma once
// The images of the X11 backend: TProgressImage over a QImage, drawn with QPainter.

#include "progress/ProgressImage.h"

#include <QImage>

namespace parivox {

class TQtProgressImage final : public TProgressImage {
public:
    TQtProgressImage(int width, int height);

    // A reference to the live image: later drawing shows through it, and it must not outlive this
    // object.
    const QImage& Image() const { return FImage; }

    int Width() const override { return FImage.width(); }
    int Height() const override { return FImage.height(); }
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
    // Never null in size, as the constructor raises both sides to at least 1.
    QImage FImage; // RGB32
};

} // namespace parivox

/*
 * Draws the progress window's pictures with GDI into a 32-bit bitmap selected in a memory device
 * context. Colours pass through ColorToColorRef and text is turned from ANSI into UTF-16 before
 * GDI sees either. The text calls share one cached font, which SelectFont replaces when a
 * different one is asked for, while the bitmap is replaced only in Resize. The factory for these
 * images and the hook for routines run at program exit are here too.
 */
#include "progress/win32/Win32ProgressImage.h"

#include "platform/CodePage.h"
#include "platform/win32/Wide.h"
#include "progress/ProgressWindow.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace parivox {

std::wstring WideFromAnsi(const std::string& ansi)
{
    return win32::Widen(AnsiToUtf8(ansi));
}

// A top byte of FF marks a system colour whose GetSysColor index is the low byte: 0xFF000014 asks
// for index 20. Other values only lose their top byte, so 0x000000FF comes out as pure red.
COLORREF ColorToColorRef(TColor color)
{
    if (color == clDefault)
        color = clWindowText;
    if ((color & 0xFF000000u) == 0xFF000000u)
        return GetSysColor(static_cast<int>(color & 0xFFu));
    return color & 0x00FFFFFFu; // 0x00BBGGRR already
}

HFONT CreateProgressFont(const TFontSpec& font)
{
    std::wstring face = WideFromAnsi(font.FaceName);
    // LF_FACESIZE counts the closing null, so at most 31 characters of the name are kept.
    face.resize(std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
    // The negative height asks GDI for the height of the characters themselves; a positive one
    // would mean the whole cell, leading included, and give smaller letters.
    return CreateFontW(
        -FontPixels(font.Size), 0, 0, 0, (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL,
        (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
        (font.Style & fsStrikeOut) != 0, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
        DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
}

namespace {

const TWin32ProgressImage& GdiImageOf(const TProgressImage& image)
{
    // One backend is built into the program, so every image is one of its own.
    return static_cast<const TWin32ProgressImage&>(image);
}

UINT GdiTextFlags(TAlignment alignment, bool wordWrap)
{
    // Ampersands are text here, not the marks of access keys.
    UINT flags = DT_TOP | DT_NOPREFIX;
    // DT_SINGLELINE is not set, so line breaks in the text start new rows even without word wrap.
    if (wordWrap)
        flags |= DT_WORDBREAK;
    switch (alignment) {
    case taLeftJustify:
        return flags | DT_LEFT;
    case taRightJustify:
        return flags | DT_RIGHT;
    default:
        return flags | DT_CENTER;
    }
}

} // namespace

TWin32ProgressImage::TWin32ProgressImage(int width, int height)
{
    FDC = CreateCompatibleDC(nullptr);
    if (!FDC)
        throw std::bad_alloc();
    // Remembered before SelectFont first replaces it, because the destructor has to put it back.
    FInitialFont = GetCurrentObject(FDC, OBJ_FONT);
    SetBkMode(FDC, TRANSPARENT);
    Resize(width, height);
}

// A GDI object should not be deleted while it is selected into a context, so the initial font and
// bitmap go back in first and the context itself goes last.
TWin32ProgressImage::~TWin32ProgressImage()
{
    if (FInitialFont)
        SelectObject(FDC, FInitialFont);
    if (FFont)
        DeleteObject(FFont);
    if (FInitialBitmap)
        SelectObject(FDC, FInitialBitmap);
    if (FBitmap)
        DeleteObject(FBitmap);
    DeleteDC(FDC);
}

// Swaps in a new bitmap without carrying the old pixels over; an unchanged size returns early with
// the picture intact. Sizes below 1 become 1, since a DIB section cannot be empty.
void TWin32ProgressImage::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (FBitmap && width == FWidth && height == FHeight)
        return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(FDC, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Thrown before any member changes, so an image that already had a bitmap keeps it and its
    // size.
    if (!bitmap)
        throw std::bad_alloc();
    HGDIOBJ previous = SelectObject(FDC, bitmap);
    // The first bitmap pushed out is the context's own and is kept for the destructor. Later ones
    // are this image's earlier bitmaps, which can go now that they are no longer selected.
    if (!FInitialBitmap)
        FInitialBitmap = previous;
    else
        DeleteObject(previous);
    FBitmap = bitmap;
    FWidth = width;
    FHeight = height;
}

void TWin32ProgressImage::FillArea(int left, int top, int right, int bottom, COLORREF color)
{
    if (right <= left || bottom <= top)
        return;
    const RECT area{left, top, right, bottom};
    HBRUSH brush = CreateSolidBrush(color);
    if (!brush)
        return;
    FillRect(FDC, &area, brush);
    DeleteObject(brush);
}

void TWin32ProgressImage::Assign(const TProgressImage& source)
{
    const TWin32ProgressImage& image = GdiImageOf(source);
    Resize(image.FWidth, image.FHeight);
    BitBlt(FDC, 0, 0, FWidth, FHeight, image.FDC, 0, 0, SRCCOPY);
}

void TWin32ProgressImage::Fill(TColor color)
{
    FillArea(0, 0, FWidth, FHeight, ColorToColorRef(color));
}

void TWin32ProgressImage::Rectangle(int left, int top, int right, int bottom, TColor fill)
{
    if (right <= left || bottom <= top)
        return;
    FillArea(left, top, right, bottom, ColorToColorRef(fill));
    // A one-pixel black outline on the outermost pixels of the area, inside it.
    const COLORREF black = RGB(0, 0, 0);
    // FillArea excludes right and bottom: for an area from (0, 0) to (10, 5) the strips are rows 0
    // and 4 and columns 0 and 9.
    FillArea(left, top, right, top + 1, black);
    FillArea(left, bottom - 1, right, bottom, black);
    FillArea(left, top, left + 1, bottom, black);
    FillArea(right - 1, top, right, bottom, black);
}

void TWin32ProgressImage::Draw(int x, int y, const TProgressImage& source)
{
    const TWin32ProgressImage& image = GdiImageOf(source);
    BitBlt(FDC, x, y, image.FWidth, image.FHeight, image.FDC, 0, 0, SRCCOPY);
}

void TWin32ProgressImage::SelectFont(const TFontSpec& wanted)
{
    // The colour is not compared, because the drawing calls set it on the context each time.
    // FFontChosen keeps a first request that equals the empty FFontSpec from being skipped.
    if (FFontChosen && wanted.FaceName == FFontSpec.FaceName && wanted.Size == FFontSpec.Size
        && wanted.Style == FFontSpec.Style)
        return;
    HFONT font = CreateProgressFont(wanted);
    // A font GDI refuses falls back to the system's interface font.
    SelectObject(FDC, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    // The old font is deleted only now that another one has taken its place in the context.
    if (FFont)
        DeleteObject(FFont);
    FFont = font;
    // Recorded even when GDI refused the font, so the same request keeps the fallback instead of
    // trying again.
    FFontSpec = wanted;
    FFontChosen = true;
}

int TWin32ProgressImage::MeasureText(const std::string& ansiText, const TFontSpec& font, int width,
                                     bool wordWrap)
{
    const std::wstring text = WideFromAnsi(ansiText);
    if (text.empty())
        return 0; // no row at all
    SelectFont(font);
    RECT bounds{0, 0, width, 0};
    // DT_CALCRECT draws nothing and sets the bottom of the rectangle to fit the text; with top at
    // 0 that is the height. Alignment does not alter it.
    DrawTextW(FDC, text.c_str(), static_cast<int>(text.size()), &bounds,
              GdiTextFlags(taLeftJustify, wordWrap) | DT_CALCRECT);
    return std::max(static_cast<int>(bounds.bottom), 0);
}

void TWin32ProgressImage::DrawText(const std::string& ansiText, const TFontSpec& font, int left,
                                   int top, int right, int bottom, TAlignment alignment,
                                   bool wordWrap)
{
    const std::wstring text = WideFromAnsi(ansiText);
    if (text.empty())
        return;
    SelectFont(font);
    SetTextColor(FDC, ColorToColorRef(font.Color));
    RECT block{left, top, right, bottom};
    // Saved after SelectFont on purpose: RestoreDC brings back the font of the moment of saving
    // along with the clip region, and that must stay the one FFontSpec describes.
    const int saved = SaveDC(FDC);
    IntersectClipRect(FDC, left, top, right, bottom);
    DrawTextW(FDC, text.c_str(), static_cast<int>(text.size()), &block,
              GdiTextFlags(alignment, wordWrap));
    RestoreDC(FDC, saved);
}

int TWin32ProgressImage::TextWidth(const std::string& ansiText, const TFontSpec& font)
{
    const std::wstring text = WideFromAnsi(ansiText);
    SelectFont(font);
    SIZE size{};
    if (!GetTextExtentPoint32W(FDC, text.c_str(), static_cast<int>(text.size()), &size))
        return 0;
    return static_cast<int>(size.cx);
}

void TWin32ProgressImage::TextOut(int x, int y, const std::string& ansiText, const TFontSpec& font)
{
    const std::wstring text = WideFromAnsi(ansiText);
    SelectFont(font);
    SetTextColor(FDC, ColorToColorRef(font.Color));
    TextOutW(FDC, x, y, text.c_str(), static_cast<int>(text.size()));
}

std::unique_ptr<TProgressImage> NewProgressImage(int width, int height)
{
    return std::make_unique<TWin32ProgressImage>(width, height);
}

void AtApplicationEnd(void (*routine)())
{
    std::atexit(routine);
}

} // namespace parivox

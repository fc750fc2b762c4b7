#include "progress/ProgressImage.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace parivox {

namespace {

// The desktop's standard scheme, as 0xRRGGBB, indexed by system colour number.
constexpr std::array<unsigned, 25> SchemeColors = {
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

TFontSpec SurfaceFontSpec(TFontStyles style)
{
    return TFontSpec{SurfaceFaceName, SurfaceFontSize, style, clWindowText};
}

int PointsToPixels(int points)
{
    // points * 96 / 72, rounded to the nearest pixel.
    const long long scaled = static_cast<long long>(std::abs(points)) * 96;
    const long long pixels = (scaled + 36) / 72;
    return static_cast<int>(std::min<long long>(pixels, MaxFontPixels));
}

int FontPixels(std::int32_t sizePoints)
{
    // Size 0 means the face's ordinary size; a negative size is a cell height in the
    // Windows font convention, taken here as its absolute value.
    return std::max(PointsToPixels(sizePoints == 0 ? SurfaceFontSize : sizePoints), 1);
}

unsigned ColorToRgb(TColor color)
{
    if (color == clDefault)
        color = clWindowText;
    if ((color & 0xFF000000u) == 0xFF000000u) {
        const unsigned index = color & 0xFFu;
        return index < SchemeColors.size() ? SchemeColors[index] : 0;
    }
    return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}

} // namespace parivox

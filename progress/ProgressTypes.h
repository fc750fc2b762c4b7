#pragma once
// The value types of the progress module: colours, font styles, alignments, the line record
// and the codes of ChangeStringParams.

#include <cstdint>
#include <string>

namespace parivox {

// 0x00BBGGRR for an RGB colour; 0xFF0000nn for system colour nn; clDefault for "not set".
using TColor = std::uint32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWindow = 0xFF000005;
inline constexpr TColor clWindowText = 0xFF000008;
inline constexpr TColor clBtnFace = 0xFF00000F;
inline constexpr TColor clDefault = 0x20000000;

// A set of font styles, one bit each.
using TFontStyles = std::uint8_t;

inline constexpr TFontStyles fsBold = 1 << 0;
inline constexpr TFontStyles fsItalic = 1 << 1;
inline constexpr TFontStyles fsUnderline = 1 << 2;
inline constexpr TFontStyles fsStrikeOut = 1 << 3;
// All four at once: what SetString reads as "not set".
inline constexpr TFontStyles fsAllStyles = fsBold | fsItalic | fsUnderline | fsStrikeOut;

// Any byte may be stored (ChangeStringParams stores what it is given); values other than the
// first two draw centred.
enum TAlignment : std::uint8_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

// Codes of ChangeStringParams. Other byte values are accepted and skipped with their value.
enum TStringParam : std::uint8_t {
    spText = 0,
    spAlignment = 1,
    spWordWrap = 2,
    spFontName = 3,
    spFontSize = 4,
    spFontStyle = 5,
    spFontColor = 6,
};

// One line of the progress window. Texts and font names are ANSI (code page 1251).
struct TStringInfo {
    std::int32_t LineNo = 0; // unique within a viewer; the lines show in its order
    std::string Text;        // a line break starts a new row of the same line
    TAlignment Alignment = taLeftJustify;
    bool WordWrap = false; // wrap at the width of the text block
    std::string FontName;
    std::int32_t FontSize = 0; // points
    TFontStyles FontStyle = 0;
    TColor FontColor = 0;
    std::int32_t Height = 0; // pixels, written by the layout; 0 until the line is laid out
};

} // namespace parivox

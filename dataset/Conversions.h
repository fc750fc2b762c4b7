#pragma once
// The regional parsers of platform/Regional that raise the class library's messages
// instead of answering false, and the rounding of a float field read as an integer.

#include "platform/Regional.h"

#include <string_view>

namespace parivox {

// Raise EConvertError with the library's texts.
int StrToInt(std::string_view text);        // "'%s' is not a valid integer value"
double StrToFloat(std::string_view text);   // "'%s' is not a valid floating point value"
TDateTime StrToDate(std::string_view text); // "'%s' is not a valid date"

// Nearest whole number, halves to even; EConvertError when outside 32 bits.
int RoundToInt(double value);

} // namespace parivox

#pragma once
// Text to value conversions of the framework that the platform's regional helpers do not
// cover, with the class library's messages.

#include "platform/Regional.h"

#include <string_view>

namespace parivox {

// A date written in the current short date format: day, month and year as numbers in the
// format's order, separated by the format's separator (the first character that is not a
// format letter). Two numbers mean the current year; a year below 100 is taken in the
// current century. Blanks around the text are ignored. False when it is no calendar date.
bool TryStrToDate(std::string_view text, TDateTime& date);

// Raise EConvertError with the library's texts.
int StrToInt(std::string_view text);        // "'%s' is not a valid integer value"
double StrToFloat(std::string_view text);   // "'%s' is not a valid floating point value"
TDateTime StrToDate(std::string_view text); // "'%s' is not a valid date"

// Nearest whole number, halves to even; EConvertError when outside 32 bits.
int RoundToInt(double value);

} // namespace parivox

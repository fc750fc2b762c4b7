/*
 * Wraps the Try conversions so that text they reject raises EConvertError quoting it, and rounds
 * doubles to int under the same error.
 */
#include "dataset/Conversions.h"

#include "platform/Exception.h"

#include <cmath>
#include <limits>
#include <string>

namespace parivox {

int StrToInt(std::string_view text)
{
    int value = 0;
    // The message needs a std::string copy because a string_view need not end in the zero that %s
    // relies on.
    if (!TryStrToInt(text, value))
        throw EConvertError(
            FormatStr("'%s' is not a valid integer value", std::string(text).c_str()));
    return value;
}

double StrToFloat(std::string_view text)
{
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(
            FormatStr("'%s' is not a valid floating point value", std::string(text).c_str()));
    return value;
}

TDateTime StrToDate(std::string_view text)
{
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw EConvertError(FormatStr("'%s' is not a valid date", std::string(text).c_str()));
    return value;
}

int RoundToInt(double value)
{
    // The default floating-point rounding mode rounds halves to even.
    const double rounded = std::nearbyint(value);
    // Written as a negated range test so that NaN, which fails both comparisons, raises too. The
    // check follows the rounding: 2147483647.5 becomes 2147483648 and is refused, where the cast
    // would be undefined.
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw EConvertError(
            FormatStr("'%s' is not a valid integer value", FloatToStr(value).c_str()));
    return static_cast<int>(rounded);
}

} // namespace parivox

#include "dataset/Conversions.h"

#include "platform/Exception.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <string>

namespace parivox {

namespace {

bool IsFormatLetter(char c)
{
    return c == 'd' || c == 'D' || c == 'M' || c == 'm' || c == 'y' || c == 'Y';
}

} // namespace

bool TryStrToDate(std::string_view text, TDateTime& date)
{
    const std::string& format = FormatSettings().ShortDateFormat;
    // Order of the parts and the separator, taken from the format.
    char order[3] = {0, 0, 0};
    int parts = 0;
    char separator = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        if (IsFormatLetter(format[i])) {
            if (parts < 3 && (parts == 0 || order[parts - 1] != c))
                order[parts++] = c;
        } else if (!separator && format[i] != '"' && format[i] != ' ') {
            separator = format[i];
        }
    }
    if (parts != 3 || !separator)
        return false;

    std::size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    int numbers[3] = {0, 0, 0};
    int digitsOfYear[3] = {0, 0, 0};
    int count = 0;
    std::size_t i = begin;
    while (i < end) {
        if (count == 3)
            return false;
        int value = 0, digits = 0;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            if (digits > 4)
                return false;
            value = value * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0)
            return false;
        digitsOfYear[count] = digits;
        numbers[count++] = value;
        if (i < end) {
            if (text[i] != separator || i + 1 == end)
                return false;
            ++i;
        }
    }
    if (count < 2)
        return false;

    int currentYear = 0, currentMonth = 0, currentDay = 0;
    DecodeDate(Now(), currentYear, currentMonth, currentDay);
    int day = 0, month = 0, year = currentYear;
    int yearDigits = 4;
    int n = 0;
    for (char part : order) {
        if (part == 'y' && count == 2)
            continue; // no year given
        if (part == 'd')
            day = numbers[n];
        else if (part == 'm')
            month = numbers[n];
        else {
            year = numbers[n];
            yearDigits = digitsOfYear[n];
        }
        ++n;
    }
    if (yearDigits <= 2)
        year += currentYear / 100 * 100;
    return TryEncodeDate(year, month, day, date);
}

int StrToInt(std::string_view text)
{
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EConvertError(FormatStr("'%s' is not a valid integer value", std::string(text).c_str()));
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
    if (!(rounded >= std::numeric_limits<int>::min() && rounded <= std::numeric_limits<int>::max()))
        throw EConvertError(FormatStr("'%s' is not a valid integer value", FloatToStr(value).c_str()));
    return static_cast<int>(rounded);
}

} // namespace parivox

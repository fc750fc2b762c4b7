/*
 * Converts dates, times and numbers between values, day counts and text. Dates pass through a
 * count of days from 0001-01-01, shifted by DateDelta to give a TDateTime, and DecodeDate undoes
 * this step by step. The text functions look up FormatSettings on each call, so a changed setting
 * works from the next call on. The Try functions write their result only on success, so a caller's
 * variable keeps its value when a text or date is refused.
 */
#include "platform/Regional.h"

#include "platform/Exception.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <limits>

namespace parivox {

TFormatSettings& FormatSettings()
{
    // Built on the first call, so code running during static initialization can use it too. Later
    // reads and writes of the fields take no lock.
    static TFormatSettings settings;
    return settings;
}

namespace {

bool IsLeapYear(int year) noexcept
{
    // Century years are leap only when 400 divides them: 2000 is, 1900 is not.
    return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) noexcept
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month indexes the table unchecked, so callers must have it within 1 to 12.
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Days from 0001-01-01 to the given date (0 for 0001-01-01).
long DaysFromCivilStart(int year, int month, int day) noexcept
{
    const long y = year - 1;
    // Whole years before this one, with their leap days. For 1899-12-30, y is 1898 and this gives
    // 693230; the eleven months before December add 334 and the day adds 29, making 693593.
    long days = y * 365 + y / 4 - y / 100 + y / 400;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days + day - 1;
}

// Keeps the last two digits only, with a leading zero: 7 gives "07", 123 gives "23". The value
// must not be negative.
void Append2(std::string& out, int value)
{
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

} // namespace

bool IsValidDate(int year, int month, int day) noexcept
{
    // The month is tested before DaysInMonth uses it as an index, so the order of these conditions
    // matters.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
           && day <= DaysInMonth(year, month);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& date) noexcept
{
    if (!IsValidDate(year, month, day))
        return false;
    // The 1 is added because DateDelta counts 0001-01-01 as day 1, not day 0: 1899-12-30 gives
    // 693593 + 1 - 693594 = 0.
    date = static_cast<double>(DaysFromCivilStart(year, month, day) + 1 - DateDelta);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime date = 0;
    if (!TryEncodeDate(year, month, day, date))
        throw EConvertError("Invalid argument to date encode");
    return date;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) noexcept
{
    long days = static_cast<long>(std::floor(date)) + DateDelta - 1; // 0 = 0001-01-01
    // A date before year 1 comes back as three zeros, which IsValidDate refuses, so the result
    // cannot be encoded again by mistake.
    if (days < 0) {
        year = month = day = 0;
        return;
    }
    // 400-year cycles, then centuries, 4-year cycles and years.
    long y = 1;
    // 146097 days make 400 years, 36524 a century without its extra leap day, and 1461 four years
    // with a leap day.
    y += 400 * (days / 146097);
    days %= 146097;
    long c = days / 36524;
    // The last day of a 400-year cycle divides into a fifth century that does not exist. For
    // 0400-12-31, days is 146096 and c comes out as 4; held at 3, it leaves 36524 days for the
    // steps below.
    if (c == 4)
        c = 3;
    y += 100 * c;
    days -= c * 36524;
    y += 4 * (days / 1461);
    days %= 1461;
    long n = days / 365;
    // The same correction for the last day of a leap year: 1460 / 365 is 4, yet the day belongs to
    // the fourth year, as its day 365 counted from 0.
    if (n == 4)
        n = 3;
    y += n;
    days -= n * 365;
    year = static_cast<int>(y);
    month = 1;
    // What is left is less than the length of the year, so the loop stops by December.
    while (days >= DaysInMonth(year, month)) {
        days -= DaysInMonth(year, month);
        ++month;
    }
    day = static_cast<int>(days) + 1;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) noexcept
{
    // The parts are summed without a range check; noon gives 43200000 / 86400000 = 0.5.
    return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) / 86400000.0;
}

void DecodeTime(TDateTime time, int& hour, int& minute, int& second, int& millisecond) noexcept
{
    // The sign is dropped, so the time of day counts forward from midnight for negative values as
    // well.
    const double fraction = std::fabs(time - std::trunc(time));
    long ms = std::lround(fraction * 86400000.0);
    // A time within half a millisecond of midnight rounds up to a full day. It is held at
    // 23:59:59.999, because no day can be carried from here and the hour would otherwise be 24.
    if (ms >= 86400000)
        ms = 86399999;
    hour = static_cast<int>(ms / 3600000);
    minute = static_cast<int>(ms / 60000 % 60);
    second = static_cast<int>(ms / 1000 % 60);
    millisecond = static_cast<int>(ms % 1000);
}

int DateTimeToTimeStampDate(TDateTime date) noexcept
{
    // The fraction is cut off, so a time of day does not change the count; 0 gives 693594.
    return static_cast<int>(std::trunc(date)) + DateDelta;
}

TDateTime TimeStampDateToDateTime(int days) noexcept
{
    return static_cast<double>(days - DateDelta);
}

// Walks the format in runs of one repeated character, each run being one field: "dd.MM" is "dd",
// "." and "MM". Date and time are both decoded up front, so a format may mix them freely.
std::string FormatDateTime(std::string_view format, TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, ms);
    std::string out;
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        size_t run = 1;
        while (i + run < format.size() && format[i + run] == c)
            ++run;
        // One letter gives the number as it is, two or more give it in two digits.
        const auto number = [&](int field) {
            if (run == 1)
                out += std::to_string(field);
            else
                Append2(out, field);
        };
        switch (c) {
        case 'd':
            number(day);
            break;
        case 'M':
            number(month);
            break;
        case 'H':
            number(hour);
            break;
        case 'm':
            number(minute);
            break;
        case 's':
            number(second);
            break;
        case 'y':
            // Four or more letters give four digits padded with zeros, fewer give the last two:
            // 2024 is "2024" or "24". The remainder keeps the number within the buffer.
            if (run >= 4) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "%04d", year % 10000);
                out += buf;
            } else {
                Append2(out, year % 100);
            }
            break;
        case 'z': {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%03d", ms);
            out += buf;
            break;
        }
        case '"': {
            // The run counted above is replaced here by the length of the quoted text with its
            // quotes: for "at" in quotes it becomes 4. Without a closing quote, the rest of the
            // format is copied as text.
            const size_t close = format.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, end - i - 1));
            run = end - i + (close == std::string_view::npos ? 0 : 1);
            break;
        }
        default:
            out.append(run, c);
            break;
        }
        i += run;
    }
    return out;
}

std::string DateToStr(TDateTime date)
{
    return FormatDateTime(FormatSettings().ShortDateFormat, date);
}

std::string TimeToStr(TDateTime time)
{
    return FormatDateTime(FormatSettings().LongTimeFormat, time);
}

std::string DateTimeToStr(TDateTime value)
{
    int hour = 0, minute = 0, second = 0, ms = 0;
    DecodeTime(value, hour, minute, second, ms);
    std::string text = DateToStr(value);
    // Tests the decoded parts, not the fraction, so half a second past midnight still shows the
    // date alone.
    if (hour != 0 || minute != 0 || second != 0) {
        text += ' ';
        text += TimeToStr(value);
    }
    return text;
}

// Collects the digits as an unsigned magnitude and applies the sign last, so that the lowest
// 64-bit value can be read as well.
bool TryStrToInt64(std::string_view text, std::int64_t& value) noexcept
{
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    unsigned base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0'
               && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A sign or a hex prefix with no digits after it is refused, as is an empty text.
    if (i == text.size())
        return false;
    // The negative side reaches one further. Hex obeys the same limit, so sixteen F digits are
    // refused instead of being read as -1.
    const unsigned long long limit = negative ? 9223372036854775808ull : 9223372036854775807ull;
    unsigned long long acc = 0;
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        else
            return false;
        // Tests before multiplying, so acc cannot overflow. With 922337203685477580 collected, a
        // final 7 still fits the positive limit and an 8 does not.
        if (acc > (limit - digit) / base)
            return false;
        acc = acc * base + digit;
    }
    // Negated while unsigned, since the magnitude 2^63 has no positive signed counterpart.
    value = negative ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
    return true;
}

bool TryStrToInt(std::string_view text, int& value) noexcept
{
    std::int64_t wide = 0;
    if (!TryStrToInt64(text, wide) || wide < std::numeric_limits<int>::min()
        || wide > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(wide);
    return true;
}

// Checks the text against the program's own grammar while copying it to a buffer, then has the
// copy parsed. Forms that from_chars would accept by itself, such as "inf" or "nan", thus never
// reach it.
bool TryStrToFloat(std::string_view text, double& value) noexcept
{
    const char separator = FormatSettings().DecimalSeparator;
    size_t begin = 0, end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    // Rebuild in the plain form with '.' and let from_chars do the arithmetic.
    char buf[128];
    size_t n = 0;
    size_t i = begin;
    auto put = [&](char c) {
        // Longer numbers are refused rather than cut: at most 127 characters fit.
        if (n + 1 >= sizeof buf)
            return false;
        buf[n++] = c;
        return true;
    };
    if (i < end && (text[i] == '+' || text[i] == '-'))
        if (!put(text[i++]))
            return false;
    bool digits = false;
    while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
        digits = true;
        if (!put(text[i++]))
            return false;
    }
    if (i < end && text[i] == separator) {
        ++i;
        if (!put('.'))
            return false;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            digits = true;
            if (!put(text[i++]))
                return false;
        }
    }
    // Digits on one side of the separator are enough: "5," and ",5" pass, a lone "," does not.
    if (!digits)
        return false;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        if (!put('e'))
            return false;
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            if (!put(text[i++]))
                return false;
        bool expDigits = false;
        while (i < end && std::isdigit(static_cast<unsigned char>(text[i]))) {
            expDigits = true;
            if (!put(text[i++]))
                return false;
        }
        if (!expDigits)
            return false;
    }
    // Anything left over refuses the text, such as a blank between groups of digits or a second
    // separator.
    if (i != end)
        return false;
    // from_chars ignores the C locale (Qt sets it from the environment) and takes no '+'.
    const char* first = buf[0] == '+' ? buf + 1 : buf;
    double parsed = 0;
    const auto [stop, error] = std::from_chars(first, buf + n, parsed);
    // A number too large for a double is refused here, not turned into infinity.
    if (error != std::errc() || stop != buf + n || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

namespace {

// The general 15-digit form of a value with at most four decimals below 10^9, the usual
// content of a numeric field (prices, amounts), written from its integer without the general
// conversion; false for any other value. The decimal n / 10^k that the division gives back
// exactly is the one the general form prints: a double holds 15 significant digits, so
// rounding it to them cannot move it off that decimal, and the smallest k leaves no trailing
// zero.
bool ShortDecimal(double value, char separator, std::string& text)
{
    constexpr double Scales[] = {1, 10, 100, 1000, 10000};
    if (!(std::fabs(value) < 1e9) || value == 0)
        return false; // NaN, infinities, large values and the sign of a zero take the long way
    for (std::size_t k = 0; k < std::size(Scales); ++k) {
        // For 12.5, k = 0 gives 13, which does not match; k = 1 gives 125, and 125 / 10 is 12.5
        // again. The product may be rounded, so the division decides.
        const long long n = std::llround(value * Scales[k]);
        if (static_cast<double>(n) / Scales[k] != value)
            continue;
        char digits[24];
        const auto magnitude = static_cast<unsigned long long>(n < 0 ? -n : n);
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, magnitude);
        const std::size_t count = static_cast<std::size_t>(end - digits);
        if (n < 0)
            text += '-';
        // 0.05 is found as n = 5 with k = 2: one digit, so one zero is put in front of it, giving
        // "0,05" with a decimal comma.
        if (count <= k) { // below 1: "0," and the zeros before the digits
            text += '0';
            text += separator;
            text.append(k - count, '0');
            text.append(digits, count);
        } else {
            // The last k digits are the decimals: 125 with k = 1 splits into "12" and "5".
            text.append(digits, count - k);
            if (k > 0) {
                text += separator;
                text.append(digits + count - k, k);
            }
        }
        return true;
    }
    return false;
}

} // namespace

std::string FloatToStr(double value)
{
    std::string shortText;
    if (ShortDecimal(value, FormatSettings().DecimalSeparator, shortText))
        return shortText;
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    std::string text(buf, result.ptr);
    // to_chars writes a '.' whatever the locale, so the current separator is put in afterwards.
    for (char& c : text)
        if (c == '.')
            c = FormatSettings().DecimalSeparator;
    return text;
}

namespace {

// Either case of m counts as the month when a date is read, whereas FormatDateTime takes a small m
// as minutes.
bool IsFormatLetter(char c)
{
    return c == 'd' || c == 'D' || c == 'M' || c == 'm' || c == 'y' || c == 'Y';
}

} // namespace

// Learns the order of the parts from the format, reads up to three numbers, then deals them out in
// that order.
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
            // A repeated letter belongs to the part already noted: "dd.MM.yyyy" gives the order d,
            // m, y and the separator '.'.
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
            // A sixth digit is refused, which also keeps value from overflowing.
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
            // A separator must be followed by another number, so "5.3." is refused.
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
        // Skipping the year without advancing n keeps the other numbers in step: under yyyy-MM-dd,
        // "03-05" is 5 March.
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
    // The digits written decide, not the value: in the 2000s "25" becomes 2025, while "0025" stays
    // the year 25.
    if (yearDigits <= 2)
        year += currentYear / 100 * 100;
    // Impossible days and months, such as 31 February, are refused only here.
    return TryEncodeDate(year, month, day, date);
}

} // namespace parivox

#include "dbf/FieldEncoding.h"

#include "dataset/ValueArea.h"
#include "dbf/Blanks.h"
#include "dbf/DBFAccess.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Regional.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace parivox {

namespace {

const char* const SUnexpectedFieldType = "Unexpected field type.";
const char* const SNotAnInteger = "'%s' is not a valid integer value";
const char* const SDoesNotFit = "Value %s does not fit into field '%s' of width %d";
const char* const SDateWidth = "Buffer must be 8 chars for date";
const char* const SBooleanWidth = "Buffer must be 1 char for boolean";
const char* const SInvalidDate = "Invalid argument to date encode";

// Plain decimal numbers of up to nine digits, the usual content of a numeric field, parsed
// here; anything else (hex, wider numbers) goes to the general conversion with its rules.
bool ParseInteger(std::string_view text, int& value) noexcept
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    const std::size_t digits = text.size() - i;
    if (digits == 0 || digits > 9)
        return TryStrToInt(text, value);
    int result = 0;
    for (; i < text.size(); ++i) {
        const unsigned digit = static_cast<unsigned char>(text[i]) - static_cast<unsigned>('0');
        if (digit > 9)
            return TryStrToInt(text, value);
        result = result * 10 + static_cast<int>(digit);
    }
    value = negative ? -result : result;
    return true;
}

// A whole number parsed by `parse` into an integer value area: none when `digits` is empty;
// a text that is no number gives 0 and no value.
template <typename TParse>
bool DecodeInteger(std::string_view digits, void* value, TParse parse)
{
    if (digits.empty())
        return false;
    int number = 0;
    const bool ok = parse(digits, number);
    PutValue<TIntegerValue>(value, ok ? number : 0);
    return ok;
}

// A date part of the text: parts may start with blanks; one that is no number is an error.
int DatePart(std::string_view text, std::size_t from, std::size_t length)
{
    const std::string_view piece = text.substr(std::min(from, text.size()), length);
    int number = 0;
    if (!TryStrToInt(piece, number))
        throw EConvertError(FormatStr(SNotAnInteger, std::string(piece).c_str()));
    return number;
}

[[noreturn]] void DoesNotFit(std::string_view number, const TDBFFieldInfo& info)
{
    throw Exception(
        FormatStr(SDoesNotFit, std::string(number).c_str(), info.Name.c_str(), info.Width));
}

// `number` right-aligned in the field; when it is wider, its first Width characters, which
// drop only decimals as long as the whole part (up to `wholeLength`) fits.
std::string RightAligned(std::string_view number, std::size_t wholeLength,
                         const TDBFFieldInfo& info)
{
    const std::size_t width = info.Width;
    if (wholeLength > width)
        DoesNotFit(number, info);
    if (number.size() >= width)
        return std::string(number.substr(0, width));
    std::string text(width - number.size(), ' ');
    text += number;
    return text;
}

// Whether `number` lies exactly halfway between two values of `decimals` places: then
// 2 * 10^decimals * number is odd, and since 5^decimals is odd and a double is a binary
// fraction, that holds exactly when number * 2^(decimals + 1) is an odd integer. Scaling by
// a power of two is exact, so the test is too.
bool IsExactHalf(double number, int decimals) noexcept
{
    const double scaled = std::ldexp(number, decimals + 1);
    return std::isfinite(scaled) && std::trunc(scaled) == scaled && std::fmod(scaled, 2.0) != 0;
}

} // namespace

// --- decoding ---------------------------------------------------------------------------------

void DecodeText(std::string_view kept, char* out, bool oem) noexcept
{
    // Translating from the row into the target is cheaper than copying and translating in
    // place.
    if (oem)
        OemToCharBuff(kept.data(), out, kept.size());
    else
        std::memcpy(out, kept.data(), kept.size());
}

bool DecodeFieldText(TFieldType type, std::string_view text, void* value, bool oem)
{
    if (!value)
        return !Strip(text).empty();

    switch (type) {
    case ftString: {
        const std::string_view kept = StripTrailing(text);
        char* out = static_cast<char*>(value);
        DecodeText(kept, out, oem);
        out[kept.size()] = '\0';
        return true;
    }
    case ftInteger:
        return DecodeInteger(Strip(text), value, ParseInteger);
    case ftFloat: {
        const std::string_view digits = Strip(text);
        if (digits.empty())
            return false;
        // The file always writes "."; the parser wants the user's separator.
        char local[256];
        std::memcpy(local, digits.data(), digits.size());
        if (void* dot = std::memchr(local, '.', digits.size()))
            *static_cast<char*>(dot) = FormatSettings().DecimalSeparator;
        double number = 0;
        const bool ok = TryStrToFloat(std::string_view(local, digits.size()), number);
        PutValue<double>(value, ok ? number : 0.0);
        return ok;
    }
    case ftDate: {
        if (Strip(text).empty() || text == "00000000")
            return false;
        // Parts in the order day, month, year.
        const int day = DatePart(text, 6, 2);
        const int month = DatePart(text, 4, 2);
        const int year = DatePart(text, 0, 4);
        TDateTime date = 0;
        if (!TryEncodeDate(year, month, day, date))
            return false;
        PutValue<TDateValue>(value, DateTimeToTimeStampDate(date));
        return true;
    }
    case ftBoolean:
        switch (text.empty() ? '\0' : text.front()) {
        case 'T':
        case 'Y':
        case 'S':
            PutValue<TBooleanValue>(value, -1);
            return true;
        case 'F':
        case 'N':
            PutValue<TBooleanValue>(value, 0);
            return true;
        default:
            return false;
        }
    case ftBlob:
    case ftMemo:
    case ftDBaseOle:
        return DecodeInteger(StripTrailing(text), value, TryStrToInt);
    case ftUnknown:
        break;
    }
    throw Exception(SUnexpectedFieldType);
}

// --- encoding ---------------------------------------------------------------------------------

std::string EncodeFieldText(TFieldType type, const TDBFFieldInfo& info, const void* value, bool oem)
{
    const std::size_t width = info.Width;
    if (!value)
        return std::string(width, ' ');

    switch (type) {
    case ftString: {
        const char* source = static_cast<const char*>(value);
        std::string text(source, strnlen(source, width));
        text.resize(width, ' ');
        if (oem)
            CharToOemBuff(text.data(), text.data(), text.size());
        return text;
    }
    case ftInteger:
    case ftMemo:
    case ftBlob: {
        char digits[16];
        const TIntegerValue whole = GetValue<TIntegerValue>(value);
        const auto result = std::to_chars(digits, digits + sizeof digits, whole);
        const std::string_view number(digits, static_cast<std::size_t>(result.ptr - digits));
        return RightAligned(number, number.size(), info);
    }
    case ftFloat: {
        double number = GetValue<double>(value);
        if (!std::isfinite(number)) {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", number);
            DoesNotFit(shown, info);
        }
        if (number == 0)
            number = 0; // no "-0.00"
        const int decimals = static_cast<int>(info.Decimals);
        // to_chars writes "." whatever the regional setting and rounds the value the double
        // holds, but sends an exact half to the even digit. A half goes away from zero here:
        // moved one step outwards, it is no longer a half and rounds away. 2.675 is held as
        // 2.67499999..., below the half, so it rounds down to 2.67.
        if (IsExactHalf(number, decimals)) {
            const double outwards = std::copysign(std::numeric_limits<double>::infinity(), number);
            number = std::nextafter(number, outwards);
        }
        char digits[512];
        const auto result = std::to_chars(digits, digits + sizeof digits, number,
                                          std::chars_format::fixed, decimals);
        if (result.ec != std::errc())
            DoesNotFit("(too long)", info);
        const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
        return RightAligned(text, std::min(text.find('.'), text.size()), info);
    }
    case ftDate: {
        if (width != 8)
            throw Exception(SDateWidth);
        int year = 0, month = 0, day = 0;
        DecodeDate(TimeStampDateToDateTime(GetValue<TDateValue>(value)), year, month, day);
        if (year < 1 || year > 9999)
            throw EConvertError(SInvalidDate);
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
        return std::string(text, 8);
    }
    case ftBoolean:
        if (width != 1)
            throw Exception(SBooleanWidth);
        return GetValue<TBooleanValue>(value) != 0 ? "T" : "F";
    case ftDBaseOle:
    case ftUnknown:
        break;
    }
    throw Exception(SUnexpectedFieldType);
}

} // namespace parivox

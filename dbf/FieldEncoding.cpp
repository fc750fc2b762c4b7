#include "dbf/FieldEncoding.h"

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

template <typename T>
T Get(const void* area) noexcept
{
    T value;
    std::memcpy(&value, area, sizeof value);
    return value;
}

[[noreturn]] void DoesNotFit(std::string_view number, const TDBFFieldInfo& info)
{
    throw Exception(FormatStr("Value %s does not fit into field '%s' of width %d",
                              std::string(number).c_str(), info.Name.c_str(), info.Width));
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
        const auto result = std::to_chars(digits, digits + sizeof digits, Get<std::int32_t>(value));
        const std::string_view number(digits, static_cast<std::size_t>(result.ptr - digits));
        return RightAligned(number, number.size(), info);
    }
    case ftFloat: {
        double number = Get<double>(value);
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
            throw Exception("Buffer must be 8 chars for date");
        int year = 0, month = 0, day = 0;
        DecodeDate(TimeStampDateToDateTime(Get<std::int32_t>(value)), year, month, day);
        if (year < 1 || year > 9999)
            throw EConvertError("Invalid argument to date encode");
        char text[16];
        std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
        return std::string(text, 8);
    }
    case ftBoolean:
        if (width != 1)
            throw Exception("Buffer must be 1 char for boolean");
        return Get<std::int16_t>(value) != 0 ? "T" : "F";
    case ftDBaseOle:
    case ftUnknown:
        break;
    }
    throw Exception("Unexpected field type.");
}

} // namespace parivox

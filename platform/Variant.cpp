/*
 * Converts a tagged value to the type its caller asks for, and compares two such values. The
 * stored type picks the branch, and it is taken from the variant's index, so TVarType must list
 * its members in the order of FValue's alternatives. TryNumber is the shared route to a double;
 * Whole adds rounding and range checks for the integer accessors. Failures meet in CastError and
 * OverflowError, which name both types.
 */
#include "platform/Variant.h"

#include "platform/AnsiText.h"

#include <cmath>
#include <limits>

namespace parivox {

namespace {

// Both name the value's type, then the target's.
constexpr char SVarTypeCast[] = "Could not convert variant of type (%s) into type (%s)";
constexpr char SVarOverflow[] = "Overflow while converting variant of type (%s) into type (%s)";

} // namespace

// The names shown in error messages differ from the enumerators in places: Integer reads "Int64"
// and Float reads "Double".
const char* TVariant::TypeName(TVarType type) noexcept
{
    switch (type) {
    case TVarType::Empty:
        return "Empty";
    case TVarType::Null:
        return "Null";
    case TVarType::Boolean:
        return "Boolean";
    case TVarType::Integer:
        return "Int64";
    case TVarType::Float:
        return "Double";
    case TVarType::Date:
        return "Date";
    case TVarType::String:
        return "String";
    case TVarType::Array:
        return "Array";
    }
    return "Unknown";
}

// Does not return, which is why accessors may end with this call and no return statement.
void TVariant::CastError(const char* target) const
{
    throw EVariantTypeCastError(FormatStr(SVarTypeCast, TypeName(VarType()), target));
}

void TVariant::OverflowError(const char* target) const
{
    throw EVariantOverflowError(FormatStr(SVarOverflow, TypeName(VarType()), target));
}

// Empty and Null both give an empty text, so the two cannot be told apart afterwards. Only an
// array is refused.
std::string TVariant::AsString() const
{
    switch (VarType()) {
    case TVarType::Empty:
    case TVarType::Null:
        return {};
    case TVarType::Boolean:
        return std::get<bool>(FValue) ? "True" : "False";
    case TVarType::Integer:
        return std::to_string(std::get<std::int64_t>(FValue));
    case TVarType::Float:
        return FloatToStr(std::get<double>(FValue));
    case TVarType::Date:
        return DateTimeToStr(std::get<TDate>(FValue).Value);
    case TVarType::String:
        return std::get<std::string>(FValue);
    case TVarType::Array:
        break;
    }
    CastError("String");
}

bool TVariant::TryNumber(double& number) const noexcept
{
    switch (VarType()) {
    case TVarType::Empty:
        number = 0.0;
        return true;
    case TVarType::Boolean:
        number = std::get<bool>(FValue) ? -1.0 : 0.0;
        return true;
    case TVarType::Integer:
        number = static_cast<double>(std::get<std::int64_t>(FValue));
        return true;
    case TVarType::Float:
        number = std::get<double>(FValue);
        return true;
    case TVarType::Date:
        number = std::get<TDate>(FValue).Value;
        return true;
    case TVarType::String: {
        const std::string& text = std::get<std::string>(FValue);
        std::int64_t whole = 0;
        // Whole numbers are tried first because only that parser knows hex: "$10" gives 16. A text
        // such as "2,5" goes on to the decimal parser.
        if (TryStrToInt64(text, whole)) {
            number = static_cast<double>(whole);
            return true;
        }
        return TryStrToFloat(text, number);
    }
    // Null has no numeric value, unlike Empty, which counts as 0.
    case TVarType::Null:
    case TVarType::Array:
        break;
    }
    return false;
}

double TVariant::AsFloat() const
{
    double number = 0;
    if (!TryNumber(number))
        CastError("Double");
    return number;
}

// Integers and whole-number texts are range checked as they are; the rest goes through a double
// and is rounded.
std::int64_t TVariant::Whole(const char* target, std::int64_t low, std::int64_t high) const
{
    double number = 0;
    switch (VarType()) {
    case TVarType::Empty:
        // Returned without a range check, like the -1 for True below, so [low, high] must contain
        // both; the ranges of AsInt64 and AsInteger do.
        return 0;
    case TVarType::Boolean:
        return std::get<bool>(FValue) ? -1 : 0;
    case TVarType::Integer: {
        const std::int64_t value = std::get<std::int64_t>(FValue);
        if (value < low || value > high)
            OverflowError(target);
        return value;
    }
    case TVarType::String: {
        // Whole digits exactly, beyond what a double holds.
        std::int64_t value = 0;
        if (TryStrToInt64(std::get<std::string>(FValue), value)) {
            if (value < low || value > high)
                OverflowError(target);
            return value;
        }
        // A text with decimals, or with more digits than 64 bits hold, is tried as a double below;
        // the latter then ends as an overflow, not a cast error.
        break;
    }
    default:
        break;
    }
    // Null, arrays and texts that are no number stop here, and so does NaN, which would pass both
    // comparisons of the limit check.
    if (!TryNumber(number) || std::isnan(number))
        CastError(target);
    // 2.5 gives 2 and 3.5 gives 4 in the default rounding mode.
    const double rounded = std::nearbyint(number); // halves to even
    // 2^63 is the first double past the 64-bit range; checked before the cast, which would
    // be undefined outside it.
    constexpr double limit = 9223372036854775808.0;
    // The lower bound itself is allowed, since -2^63 fits in 64 bits. Infinities are caught here
    // too.
    if (rounded < -limit || rounded >= limit)
        OverflowError(target);
    const auto value = static_cast<std::int64_t>(rounded);
    if (value < low || value > high)
        OverflowError(target);
    return value;
}

std::int64_t TVariant::AsInt64() const
{
    return Whole("Int64", std::numeric_limits<std::int64_t>::min(),
                 std::numeric_limits<std::int64_t>::max());
}

int TVariant::AsInteger() const
{
    // The cast loses nothing, as Whole has already kept the value within int.
    return static_cast<int>(
        Whole("Integer", std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool TVariant::AsBoolean() const
{
    switch (VarType()) {
    case TVarType::Empty:
        return false;
    case TVarType::Boolean:
        return std::get<bool>(FValue);
    case TVarType::Integer:
        return std::get<std::int64_t>(FValue) != 0;
    case TVarType::Float:
        return std::get<double>(FValue) != 0.0;
    case TVarType::Date:
        return std::get<TDate>(FValue).Value != 0.0;
    case TVarType::String: {
        const std::string& text = std::get<std::string>(FValue);
        // The two words are tried before numbers; a text that is neither raises the cast error.
        if (AnsiSameText(text, "True"))
            return true;
        if (AnsiSameText(text, "False"))
            return false;
        double value = 0;
        std::int64_t whole = 0;
        if (TryStrToInt64(text, whole))
            return whole != 0;
        if (TryStrToFloat(text, value))
            return value != 0.0;
        break;
    }
    case TVarType::Null:
    case TVarType::Array:
        break;
    }
    CastError("Boolean");
}

TDateTime TVariant::AsDateTime() const
{
    double number = 0;
    // A text is read as a day count, not as a written date: "45000" converts, "01.02.2024" raises.
    if (!TryNumber(number))
        CastError("Date");
    return number;
}

const std::vector<TVariant>& TVariant::AsArray() const
{
    if (VarType() != TVarType::Array)
        CastError("Array");
    // Refers to the variant's own storage, so it must not be used after the variant is assigned to
    // or destroyed.
    return std::get<std::vector<TVariant>>(FValue);
}

bool operator==(const TVariant& a, const TVariant& b)
{
    const TVarType ta = a.VarType(), tb = b.VarType();
    if (ta == TVarType::Null || tb == TVarType::Null)
        return ta == tb;
    // Settled before any number is compared, otherwise Empty would equal 0.
    if (ta == TVarType::Empty || tb == TVarType::Empty)
        return ta == tb;
    if (ta == TVarType::Array || tb == TVarType::Array) {
        if (ta != tb)
            return false;
        // Elements are compared pairwise by this same operator, so nested arrays work as well.
        return a.AsArray() == b.AsArray();
    }
    // Two texts are never compared as numbers: "1" and "1,0" differ, though with a decimal comma
    // each equals the number 1.
    if (ta == TVarType::String && tb == TVarType::String)
        return std::get<std::string>(a.FValue) == std::get<std::string>(b.FValue);
    if (ta == TVarType::Boolean && tb == TVarType::Boolean)
        return std::get<bool>(a.FValue) == std::get<bool>(b.FValue);
    // Compared as integers, because large neighbours such as 2^53 and 2^53 + 1 become the same
    // double.
    if (ta == TVarType::Integer && tb == TVarType::Integer)
        return std::get<std::int64_t>(a.FValue) == std::get<std::int64_t>(b.FValue);
    // Mixed: compare as numbers; a text that is no number makes them unequal.
    try {
        // True counts as -1 here, so it equals -1 and not 1.
        return a.AsFloat() == b.AsFloat();
    } catch (const EVariantTypeCastError&) {
        return false;
    }
}

} // namespace parivox

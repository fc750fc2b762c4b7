#include "Variant.h"

#include "AnsiText.h"

#include <cmath>
#include <limits>

namespace parivox {

const char* TVariant::TypeName(TVarType type) noexcept
{
    switch (type) {
    case TVarType::Empty: return "Empty";
    case TVarType::Null: return "Null";
    case TVarType::Boolean: return "Boolean";
    case TVarType::Integer: return "Int64";
    case TVarType::Float: return "Double";
    case TVarType::Date: return "Date";
    case TVarType::String: return "String";
    case TVarType::Array: return "Array";
    }
    return "Unknown";
}

void TVariant::CastError(TVarType target) const
{
    throw EVariantTypeCastError(FormatStr("Could not convert variant of type (%s) into type (%s)",
                                          TypeName(VarType()), TypeName(target)));
}

std::string TVariant::AsString() const
{
    switch (VarType()) {
    case TVarType::Empty:
    case TVarType::Null: return {};
    case TVarType::Boolean: return std::get<bool>(FValue) ? "True" : "False";
    case TVarType::Integer: return std::to_string(std::get<std::int64_t>(FValue));
    case TVarType::Float: return FloatToStr(std::get<double>(FValue));
    case TVarType::Date: return DateTimeToStr(std::get<TDate>(FValue).Value);
    case TVarType::String: return std::get<std::string>(FValue);
    case TVarType::Array: break;
    }
    CastError(TVarType::String);
}

double TVariant::AsFloat() const
{
    switch (VarType()) {
    case TVarType::Empty: return 0.0;
    case TVarType::Boolean: return std::get<bool>(FValue) ? -1.0 : 0.0;
    case TVarType::Integer: return static_cast<double>(std::get<std::int64_t>(FValue));
    case TVarType::Float: return std::get<double>(FValue);
    case TVarType::Date: return std::get<TDate>(FValue).Value;
    case TVarType::String: {
        const std::string& text = std::get<std::string>(FValue);
        std::int64_t whole = 0;
        double value = 0;
        if (TryStrToInt64(text, whole))
            return static_cast<double>(whole);
        if (TryStrToFloat(text, value))
            return value;
        break;
    }
    case TVarType::Null:
    case TVarType::Array: break;
    }
    CastError(TVarType::Float);
}

std::int64_t TVariant::AsInt64() const
{
    switch (VarType()) {
    case TVarType::Empty: return 0;
    case TVarType::Boolean: return std::get<bool>(FValue) ? -1 : 0;
    case TVarType::Integer: return std::get<std::int64_t>(FValue);
    case TVarType::String: {
        std::int64_t whole = 0;
        if (TryStrToInt64(std::get<std::string>(FValue), whole))
            return whole;
        [[fallthrough]];
    }
    case TVarType::Float:
    case TVarType::Date: {
        // Halves to even (banker's rounding), as every variant conversion to a whole number.
        const double value = std::nearbyint(AsFloat());
        if (value >= -9.2e18 && value <= 9.2e18)
            return static_cast<std::int64_t>(value);
        break;
    }
    case TVarType::Null:
    case TVarType::Array: break;
    }
    CastError(TVarType::Integer);
}

int TVariant::AsInteger() const
{
    const std::int64_t value = AsInt64();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        CastError(TVarType::Integer);
    return static_cast<int>(value);
}

bool TVariant::AsBoolean() const
{
    switch (VarType()) {
    case TVarType::Empty: return false;
    case TVarType::Boolean: return std::get<bool>(FValue);
    case TVarType::Integer: return std::get<std::int64_t>(FValue) != 0;
    case TVarType::Float: return std::get<double>(FValue) != 0.0;
    case TVarType::Date: return std::get<TDate>(FValue).Value != 0.0;
    case TVarType::String: {
        const std::string& text = std::get<std::string>(FValue);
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
    case TVarType::Array: break;
    }
    CastError(TVarType::Boolean);
}

TDateTime TVariant::AsDateTime() const
{
    if (VarType() == TVarType::Date)
        return std::get<TDate>(FValue).Value;
    return AsFloat();
}

const std::vector<TVariant>& TVariant::AsArray() const
{
    if (VarType() != TVarType::Array)
        CastError(TVarType::Array);
    return std::get<std::vector<TVariant>>(FValue);
}

bool operator==(const TVariant& a, const TVariant& b)
{
    const TVarType ta = a.VarType(), tb = b.VarType();
    if (ta == TVarType::Null || tb == TVarType::Null)
        return ta == tb;
    if (ta == TVarType::Empty || tb == TVarType::Empty)
        return ta == tb;
    if (ta == TVarType::Array || tb == TVarType::Array) {
        if (ta != tb)
            return false;
        return a.AsArray() == b.AsArray();
    }
    if (ta == TVarType::String && tb == TVarType::String)
        return std::get<std::string>(a.FValue) == std::get<std::string>(b.FValue);
    if (ta == TVarType::Boolean && tb == TVarType::Boolean)
        return std::get<bool>(a.FValue) == std::get<bool>(b.FValue);
    if (ta == TVarType::Integer && tb == TVarType::Integer)
        return std::get<std::int64_t>(a.FValue) == std::get<std::int64_t>(b.FValue);
    // Mixed: compare as numbers; a text that is no number makes them unequal.
    try {
        return a.AsFloat() == b.AsFloat();
    } catch (const EVariantTypeCastError&) {
        return false;
    }
}

} // namespace parivox

#pragma once
// The tagged value that field values, search keys and progress-line parameters travel in.
// Conversions: a number reads as text in the current format, a text as a number when it
// parses, True as -1, a fraction rounds half to even. A conversion that cannot be made
// raises EVariantTypeCastError "Could not convert variant of type (%s) into type (%s)";
// a number outside the target's range raises EVariantOverflowError "Overflow while
// converting variant of type (%s) into type (%s)". The first name is the value's type, the
// second the target's: Integer (32 bits), Int64, Double, Boolean, String or Array.

#include "platform/Exception.h"
#include "platform/Regional.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace parivox {

class EVariantError : public Exception {
public:
    using Exception::Exception;
};

class EVariantTypeCastError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

class EVariantOverflowError : public EVariantError {
public:
    using EVariantError::EVariantError;
};

enum class TVarType { Empty, Null, Boolean, Integer, Float, Date, String, Array };

class TVariant {
public:
    struct TNull {};
    struct TDate {
        TDateTime Value;
    };

    TVariant() = default; // Empty (unassigned)
    TVariant(TNull) : FValue(TNull{}) {}
    TVariant(bool value) : FValue(value) {}
    TVariant(int value) : FValue(static_cast<std::int64_t>(value)) {}
    TVariant(std::int64_t value) : FValue(value) {}
    TVariant(double value) : FValue(value) {}
    TVariant(TDate value) : FValue(value) {}
    TVariant(std::string value) : FValue(std::move(value)) {}
    TVariant(const char* value) : FValue(std::string(value)) {}
    TVariant(std::vector<TVariant> values) : FValue(std::move(values)) {}

    static TVariant Null() { return TVariant(TNull{}); }
    static TVariant FromDate(TDateTime value) { return TVariant(TDate{value}); }

    TVarType VarType() const noexcept { return static_cast<TVarType>(FValue.index()); }
    bool IsEmpty() const noexcept { return VarType() == TVarType::Empty; }
    bool IsNull() const noexcept { return VarType() == TVarType::Null; }
    bool IsArray() const noexcept { return VarType() == TVarType::Array; }

    std::string AsString() const;
    std::int64_t AsInt64() const;
    int AsInteger() const; // 32 bits: a wider value overflows
    double AsFloat() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;
    const std::vector<TVariant>& AsArray() const;

    // The library's comparison: numbers with numbers (a text that parses counts as a
    // number when the other side is one), texts case-sensitively, Empty equals Empty,
    // Null equals only Null.
    friend bool operator==(const TVariant& a, const TVariant& b);

    static const char* TypeName(TVarType type) noexcept;

private:
    [[noreturn]] void CastError(const char* target) const;
    [[noreturn]] void OverflowError(const char* target) const;
    // The value as a number: false for Null, Array and a text that is no number.
    bool TryNumber(double& number) const noexcept;
    // A whole number within [low, high]; `target` names the type in the errors.
    std::int64_t Whole(const char* target, std::int64_t low, std::int64_t high) const;

    std::variant<std::monostate, TNull, bool, std::int64_t, double, TDate, std::string,
                 std::vector<TVariant>>
        FValue;
};

} // namespace parivox

// The variant's conversions and what their failures say: the value's type first, the
// target's second, and overflow told apart from a value of the wrong kind.

#include "platform/Variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace parivox;

namespace {

// Selects the accessor that Outcome calls, so one table can hold conversions into every kind of
// target. A new enumerator needs its own case there.
enum class TTarget { Integer, Int64, Float, Boolean, String, Date, Array };

// The converted value as text, or the exception's class and message.
std::string Outcome(const TVariant& value, TTarget target)
{
    try {
        // Without a default label, a compiler that warns about unhandled enumerators can point out
        // a missing case.
        switch (target) {
        case TTarget::Integer:
            return std::to_string(value.AsInteger());
        case TTarget::Int64:
            return std::to_string(value.AsInt64());
        case TTarget::Float:
            // Gives six decimals. In the table below, Float and Date appear only in failing rows,
            // so this form is never compared.
            return std::to_string(value.AsFloat());
        case TTarget::Boolean:
            return value.AsBoolean() ? "true" : "false";
        case TTarget::String:
            return value.AsString();
        case TTarget::Date:
            return std::to_string(value.AsDateTime());
        case TTarget::Array:
            // Only the number of items is told, not what they hold.
            return std::to_string(value.AsArray().size()) + " items";
        }
    } catch (const EVariantOverflowError& e) {
        // The prefix records which class was caught, so a right message on the wrong exception
        // still fails the comparison. Exceptions of other types pass through to the test.
        return std::string("overflow: ") + e.what();
    } catch (const EVariantTypeCastError& e) {
        return std::string("cast: ") + e.what();
    }
    // Reached only for a value outside the enumeration, as each case above returns or throws.
    return "unknown target";
}

// Builds the text Outcome gives for an overflow, prefix included. The prefix and the wording must
// stay in step with the catch blocks above and with the messages of the exceptions.
std::string Overflow(const char* from, const char* into)
{
    return std::string("overflow: Overflow while converting variant of type (") + from
           + ") into type (" + into + ")";
}

// The counterpart for a value of the wrong kind or content, under the prefix of the second catch
// block.
std::string Cast(const char* from, const char* into)
{
    return std::string("cast: Could not convert variant of type (") + from + ") into type (" + into
           + ")";
}

} // namespace

TEST(Variant, ConversionsAndTheTypesTheirFailuresName)
{
    // The limits of int are held in 64 bits so that intMax + 1 and intMin - 1 in the table are
    // real values just outside the range, not overflows of int themselves.
    constexpr std::int64_t intMax = std::numeric_limits<int>::max();
    constexpr std::int64_t intMin = std::numeric_limits<int>::min();
    constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        const char* Name;
        // An int given here is held as Int64: the last row passes 5, and its failure names Int64
        // as the source.
        TVariant Value;
        TTarget Target;
        // Either the converted value as Outcome writes it, or a text made by Overflow or Cast.
        std::string Expected;
    };
    // Some rows sit right at an edge. 0xFF000005 is 4278190085, above 2147483647, so it overflows
    // instead of wrapping to a negative Integer. 2.5 gives 2, where rounding halves up would give
    // 3. -2^63 is the lowest Int64 and converts, while 2^63 is one past the highest. Infinity
    // counts as overflow but NaN as a failed cast. A text of twenty nines is still a number, so it
    // overflows, unlike "abc". True is -1, and an empty variant gives 0 where Null is refused.
    const std::vector<Case> cases = {
        // A 64-bit value into a 32-bit Integer: converts while it fits.
        {"Int64 fits", TVariant(std::int64_t{0x00FF00}), TTarget::Integer, "65280"},
        {"Int64 at the top", TVariant(intMax), TTarget::Integer, "2147483647"},
        {"Int64 at the bottom", TVariant(intMin), TTarget::Integer, "-2147483648"},
        {"Int64 above", TVariant(intMax + 1), TTarget::Integer, Overflow("Int64", "Integer")},
        {"Int64 below", TVariant(intMin - 1), TTarget::Integer, Overflow("Int64", "Integer")},
        {"colour as unsigned", TVariant(std::int64_t{0xFF000005}), TTarget::Integer,
         Overflow("Int64", "Integer")},
        {"Int64 wide into Int64", TVariant(std::int64_t{1} << 40), TTarget::Int64, "1099511627776"},
        // Fractions round half to even, within the range of the target.
        {"Double half", TVariant(2.5), TTarget::Integer, "2"},
        {"Double above", TVariant(3e9), TTarget::Integer, Overflow("Double", "Integer")},
        {"Double into Int64", TVariant(3e9), TTarget::Int64, "3000000000"},
        {"Double lowest Int64", TVariant(-9223372036854775808.0), TTarget::Int64,
         std::to_string(int64Min)},
        {"Double 2^63", TVariant(9223372036854775808.0), TTarget::Int64,
         Overflow("Double", "Int64")},
        {"Double infinite", TVariant(std::numeric_limits<double>::infinity()), TTarget::Integer,
         Overflow("Double", "Integer")},
        {"Double NaN", TVariant(std::nan("")), TTarget::Integer, Cast("Double", "Integer")},
        // Texts: whole digits exactly, then as a number.
        {"String digits", TVariant("42"), TTarget::Integer, "42"},
        {"String above", TVariant("3000000000"), TTarget::Integer, Overflow("String", "Integer")},
        {"String past Int64", TVariant("99999999999999999999"), TTarget::Int64,
         Overflow("String", "Int64")},
        {"String no number", TVariant("abc"), TTarget::Integer, Cast("String", "Integer")},
        {"String no number, Int64", TVariant("abc"), TTarget::Int64, Cast("String", "Int64")},
        {"String no number, Double", TVariant("abc"), TTarget::Float, Cast("String", "Double")},
        {"String no date", TVariant("abc"), TTarget::Date, Cast("String", "Date")},
        {"String no truth", TVariant("abc"), TTarget::Boolean, Cast("String", "Boolean")},
        // The other kinds.
        {"True", TVariant(true), TTarget::Integer, "-1"},
        {"Empty", TVariant(), TTarget::Integer, "0"},
        {"Null", TVariant::Null(), TTarget::Integer, Cast("Null", "Integer")},
        {"Null truth", TVariant::Null(), TTarget::Boolean, Cast("Null", "Boolean")},
        {"Array", TVariant(std::vector<TVariant>{1, 2}), TTarget::Integer,
         Cast("Array", "Integer")},
        {"Array as text", TVariant(std::vector<TVariant>{1}), TTarget::String,
         Cast("Array", "String")},
        {"Int64 as array", TVariant(5), TTarget::Array, Cast("Int64", "Array")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A mismatch does not end the loop, so one run reports every wrong row under its name.
        EXPECT_EQ(Outcome(c.Value, c.Target), c.Expected);
    }
}

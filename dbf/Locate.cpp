/*
 * Compares search keys with decoded field values and splits the list of key field names. Text
 * fields compare as strings, whole numbers and booleans by variant equality, and floats within a
 * tolerance; a field without a value matches only a key without one.
 */
#include "dbf/Locate.h"

#include "dataset/ValueArea.h"
#include "dbf/Blanks.h"
#include "platform/AnsiText.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace parivox {

namespace {

bool NoValue(const TVariant& key) noexcept
{
    return key.IsNull() || key.IsEmpty();
}

bool TextMatches(std::string_view decoded, const TVariant& key, TLocateOptions options)
{
    std::string text(decoded);
    std::string wanted = NoValue(key) ? std::string() : key.AsString();
    if (options.CaseInsensitive) {
        text = AnsiUpperCase(text);
        wanted = AnsiUpperCase(wanted);
    }
    // compare clips its range to the text's length, so a text shorter than the key differs instead
    // of failing.
    if (options.PartialKey)
        return !wanted.empty() && text.compare(0, wanted.size(), wanted) == 0;
    return text == wanted;
}

bool FloatMatches(double decoded, const TVariant& key)
{
    double wanted = 0;
    try {
        wanted = key.AsFloat();
    } catch (const EVariantTypeCastError&) {
        return false;
    }
    const float a = static_cast<float>(decoded);
    const float b = static_cast<float>(wanted);
    // For 50000 and 50004 the tolerance is about 5, so they match; for 1 and 1.001 it is 0.0001,
    // so they do not.
    const double tolerance = std::max(0.0001, 0.0001 * std::min(std::fabs(a), std::fabs(b)));
    return std::fabs(static_cast<double>(a) - static_cast<double>(b)) <= tolerance;
}

} // namespace

std::string_view TKeyFieldNames::Next() noexcept
{
    // FPos ends one past the size: "A;B" gives positions 0, 2 and 4. An empty entry returns the
    // same empty name as the end.
    if (FPos > FList.size())
        return {};
    const std::size_t end = std::min(FList.find(';', FPos), FList.size());
    const std::string_view name = FList.substr(FPos, end - FPos);
    FPos = end + 1;
    return Strip(name);
}

bool KeyMatches(TFieldType type, bool hasValue, const void* decoded, const TVariant& key,
                TLocateOptions options)
{
    if (type != ftString && type != ftInteger && type != ftBoolean && type != ftFloat)
        return false;
    if (type == ftString && hasValue)
        return TextMatches(static_cast<const char*>(decoded), key, options);
    // Settled before the switch, so decoded is read only when the field has a value.
    if (!hasValue)
        return NoValue(key);
    if (NoValue(key))
        return false;
    switch (type) {
    case ftInteger:
        return TVariant(static_cast<int>(GetValue<TIntegerValue>(decoded))) == key;
    case ftBoolean:
        return TVariant(GetValue<TBooleanValue>(decoded) != 0) == key;
    case ftFloat:
        return FloatMatches(GetValue<double>(decoded), key);
    default:
        return false;
    }
}

} // namespace parivox

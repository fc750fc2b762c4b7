/*
 * Evaluates a filter of one comparison against the raw text of a record field. The expression is
 * first cut into field name, operator and value; that term is then tested against a field's text,
 * which is translated, stripped and converted as the field type asks before it is compared.
 * Nothing is kept between calls, and a number or date that cannot be converted fails the row
 * instead of raising an error.
 */
#include "dbf/Filter.h"

#include "dbf/Blanks.h"
#include "platform/AnsiText.h"
#include "platform/CodePage.h"
#include "platform/Regional.h"

#include <cstring>
#include <string>
#include <utility>

namespace parivox {

namespace {

struct TFilterOpText {
    const char* Text;
    TFilterOp Op;
};

// Searched in this order; the first one found anywhere wins.
constexpr TFilterOpText FilterOps[] = {
    {">=", TFilterOp::GreaterEqual}, {"<=", TFilterOp::LessEqual}, {"<>", TFilterOp::NotEqual},
    {">", TFilterOp::Greater},       {"<", TFilterOp::Less},       {"=", TFilterOp::Equal},
};

// The longest value read; the rest of a longer one is ignored.
constexpr std::size_t MaxValueLength = 32767;

// Needs only < and == of T, so numbers, dates, strings and booleans share it; for booleans false
// sorts before true.
template <typename T>
bool Holds(TFilterOp op, const T& left, const T& right)
{
    switch (op) {
    case TFilterOp::GreaterEqual:
        return !(left < right);
    case TFilterOp::LessEqual:
        return !(right < left);
    case TFilterOp::NotEqual:
        return !(left == right);
    case TFilterOp::Greater:
        return right < left;
    case TFilterOp::Less:
        return left < right;
    case TFilterOp::Equal:
        return left == right;
    }
    return false;
}

// A number of the filter in the current format: the last "." or "," stands for the
// decimal separator, whichever the user typed.
bool ParseFilterNumber(std::string text, double& value)
{
    const std::size_t last = text.find_last_of(".,");
    // With a comma as separator "2.5" becomes "2,5"; an earlier "." or "," stays as typed.
    if (last != std::string::npos)
        text[last] = FormatSettings().DecimalSeparator;
    return TryStrToFloat(text, value);
}

bool FilterTruth(std::string_view text) noexcept
{
    if (text.empty())
        return false;
    const char c = text.front();
    return c == '1' || c == 'T' || c == 'Y' || c == 't' || c == 'y';
}

// No month or day is -1, so a part that is not a number makes the date encoding fail.
int PartOrMinusOne(std::string_view part) noexcept
{
    int value = 0;
    return TryStrToInt(part, value) ? value : -1;
}

bool TextHolds(TFilterOp op, std::string left, std::string right, TFilterOptions options)
{
    if (options.CaseInsensitive) {
        left = AnsiUpperCase(left);
        right = AnsiUpperCase(right);
    }
    if (op == TFilterOp::Equal) {
        if (options.NoPartialCompare)
            return left == right;
        // The empty value is ruled out first, because find reports an empty string at position 0
        // and would pass every row.
        return !right.empty() && left.find(right) != std::string::npos;
    }
    // std::string compares bytes as unsigned codes, a proper prefix being smaller.
    return Holds(op, left, right);
}

bool DateHolds(TFilterOp op, std::string_view digits, const std::string& right)
{
    // Keeps the substr calls below in range; a blank field arrives here stripped to nothing and
    // fails, even for "<>".
    if (digits.size() != 8)
        return false;
    TDateTime a = 0, b = 0;
    if (!TryEncodeDate(PartOrMinusOne(digits.substr(0, 4)), PartOrMinusOne(digits.substr(4, 2)),
                       PartOrMinusOne(digits.substr(6, 2)), a))
        return false;
    if (!TryStrToDate(right, b))
        return false;
    return Holds(op, a, b);
}

} // namespace

std::optional<TFilterTerm> ParseFilterTerm(std::string_view expression) noexcept
{
    // The two-character operators have to come first: ">" tried on "A>=5" would leave "=5" as the
    // value. Order beats position, so "A<B>=5" splits at ">=" with "A<B" as the field name.
    for (const TFilterOpText& candidate : FilterOps) {
        const std::size_t at = expression.find(candidate.Text);
        if (at == std::string_view::npos)
            continue;
        const std::string_view value = expression.substr(at + std::strlen(candidate.Text));
        return TFilterTerm{Strip(expression.substr(0, at)), candidate.Op,
                           Strip(value.substr(0, MaxValueLength))};
    }
    return std::nullopt;
}

bool FilterTermHolds(const TFilterTerm& term, TFieldType type, std::string_view fieldText, bool oem,
                     TFilterOptions options)
{
    // A copy, since the translation overwrites its buffer; it has to run before TextHolds
    // upper-cases the text as ANSI.
    std::string text(fieldText);
    if (type == ftString && oem)
        OemToCharBuff(text.data(), text.data(), text.size());
    std::string left(Strip(text));
    std::string right(term.Value);

    switch (type) {
    case ftString:
        return TextHolds(term.Op, std::move(left), std::move(right), options);
    case ftInteger:
    case ftFloat: {
        double a = 0, b = 0;
        if (!ParseFilterNumber(left, a) || !ParseFilterNumber(right, b))
            return false;
        return Holds(term.Op, a, b);
    }
    case ftBoolean:
        return Holds(term.Op, FilterTruth(left), FilterTruth(right));
    case ftDate:
        return DateHolds(term.Op, left, right);
    default:
        return false;
    }
}

} // namespace parivox

#pragma once
// The table's filter expression (TMemDBFTable with Filtered on): "<field> <operator>
// <value>", one comparison, read afresh for every row it is asked about.
//
// The operator is the first of ">=", "<=", "<>", ">", "<", "=" found anywhere in the
// expression, tried in that order; the field name stands before it and the value after,
// both stripped of blanks (codes 0 to 32), the value cut to 32767 characters.

#include "dataset/DataSet.h"
#include "dataset/FieldType.h"

#include <optional>
#include <string_view>

namespace parivox {

enum class TFilterOp { GreaterEqual, LessEqual, NotEqual, Greater, Less, Equal };

struct TFilterTerm {
    std::string_view FieldName; // as written, blanks stripped; views into the expression
    TFilterOp Op;
    std::string_view Value;
};

// The comparison of `expression`; none when it holds no operator (every row passes).
std::optional<TFilterTerm> ParseFilterTerm(std::string_view expression) noexcept;

// Whether a field of `type`, whose text in the record is `fieldText` (the field's width,
// OEM when `oem` and the field holds text), passes `term`. Both sides stripped of blanks:
//   ftString             compared as bytes (upper-cased first when CaseInsensitive); "="
//                        is "contains a non-empty value" unless NoPartialCompare asks for
//                        equality
//   ftInteger, ftFloat   both as numbers, the last "." or "," of each taken for the
//                        current decimal separator; either no number: the row fails
//   ftBoolean            "true" when the text begins with 1, T, Y, t or y
//   ftDate               the field's yyyymmdd against the value in the short date format;
//                        either no date: the row fails
//   other types          the row fails
bool FilterTermHolds(const TFilterTerm& term, TFieldType type, std::string_view fieldText, bool oem,
                     TFilterOptions options);

} // namespace parivox

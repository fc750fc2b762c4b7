#pragma once
// One field's text in a DBF record and its value, both ways: the decoding the table reads
// a field with, and the encoding it writes one with.
//
// Decoding: `text` is the field's bytes in the record (the field's width); `value` is the
// framework's value area for `type` (dataset/ValueArea.h). False when the field has no
// value; null `value` only asks that (a field has one when it is not all blanks).
//
//   type                 value
//   ftString             the text without trailing blanks, then a NUL; OEM to ANSI when
//                        asked. Always a value (an all-blank text decodes as empty)
//   ftInteger            blanks around stripped, a whole number; none when all blank, and
//                        a text that is no number gives 0 and no value
//   ftFloat              blanks around stripped, "." read as the decimal separator; no
//                        number gives 0 and no value
//   ftDate               "yyyymmdd"; all blank, "00000000" or no calendar date: no value
//   ftBoolean            T, Y or S true; F or N false; any other first character: no value
//   ftMemo, ftBlob,      the block number, trailing blanks stripped
//   ftDBaseOle
//
// Encoding: the text is always exactly the field's width.
//
//   type                 text
//   ftString             cut to the width or padded with blanks; ANSI to OEM when asked
//   ftInteger, ftMemo,   decimal digits, "-" when negative, right-aligned
//   ftBlob
//   ftFloat              fixed point with the field's decimals and "." whatever the
//                        regional setting, right-aligned; decimals that do not fit are cut.
//                        Rounded by the value the double holds, an exact half away from
//                        zero (2.5 gives 3, 0.125 gives 0.13, 2.675 gives 2.67)
//   ftDate               "yyyymmdd"; the field must be 8 wide
//   ftBoolean            "T" or "F"; the field must be 1 wide
//   no value             blanks, for every type
//
// A number whose whole part (sign included) is wider than the field is refused: cutting
// it would store another number.

#include "dataset/FieldType.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace parivox {

struct TDBFFieldInfo;

// Raises EConvertError "'%s' is not a valid integer value" for a date part that is no
// number, and "Unexpected field type." for an unknown type.
bool DecodeFieldText(TFieldType type, std::string_view text, void* value, bool oem);
// The characters of a text field, trailing blanks already stripped, into `out` (room for
// kept.size() bytes): OEM to ANSI when `oem`, else as they are.
void DecodeText(std::string_view kept, char* out, bool oem) noexcept;

// `value` is the framework's value area for `type` (null: the field is cleared). Raises
// the general exception class with "Buffer must be 8 chars for date", "Buffer must be 1
// char for boolean", "Unexpected field type." (ftDBaseOle and unknown types) or
// "Value %s does not fit into field '%s' of width %d".
std::string EncodeFieldText(TFieldType type, const TDBFFieldInfo& info, const void* value,
                            bool oem);

} // namespace parivox

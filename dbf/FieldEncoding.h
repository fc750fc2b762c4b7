#pragma once
// The DBF text of one field as the table writes it into a record: always exactly the
// field's width.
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

#include <string>

namespace parivox {

struct TDBFFieldInfo;

// `value` is the framework's value area for `type` (null: the field is cleared). Raises
// the general exception class with "Buffer must be 8 chars for date", "Buffer must be 1
// char for boolean", "Unexpected field type." (ftDBaseOle and unknown types) or
// "Value %s does not fit into field '%s' of width %d".
std::string EncodeFieldText(TFieldType type, const TDBFFieldInfo& info, const void* value,
                            bool oem);

} // namespace parivox

#pragma once
// The key tests of the table's search (LocateRecord): the key field names, and how one key
// value compares with the decoded value of a field.

#include "dataset/DataSet.h"
#include "dataset/FieldType.h"
#include "platform/Variant.h"

#include <cstddef>
#include <string_view>

namespace parivox {

// The names of a ";"-separated list in order, each stripped of characters with codes 0 to
// 32 at both ends. Once the list runs out, every further name is empty.
class TKeyFieldNames {
public:
    explicit TKeyFieldNames(std::string_view list) noexcept : FList(list) {}
    std::string_view Next() noexcept;

private:
    std::string_view FList;
    std::size_t FPos = 0;
};

// Whether `key` matches a field of `type` whose decoded value is in `decoded` (the
// framework's value area for the type) when `hasValue` is true.
//   ftString             the decoded text and the key as text (Null reads as empty): equal,
//                        or with PartialKey the text begins with a non-empty key;
//                        CaseInsensitive compares upper-cased texts
//   ftInteger, ftBoolean the value as a variant equals the key (variant equality)
//   ftFloat              both as 32-bit floats, no further apart than the larger of 0.0001
//                        and 0.0001 times the smaller magnitude; a key that is no number
//                        matches nothing
//   other types          never
// Of the four types above, a field without a value matches a Null or Empty key and
// nothing else, and a field with a value never matches a Null or Empty key, text fields
// aside (their decoded text is always a value, and an empty one is what Null stands for).
bool KeyMatches(TFieldType type, bool hasValue, const void* decoded, const TVariant& key,
                TLocateOptions options);

} // namespace parivox

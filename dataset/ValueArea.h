#pragma once
// The value areas through which a driver hands a field's value to the field (see
// TDataSet::ReadFieldValue and StoreFieldValue): a text field's area holds its characters
// and a closing NUL, a float field's a double, and the others these types.

#include <cstdint>
#include <cstring>

namespace parivox {

using TIntegerValue = std::int32_t; // integer, and the block number of memo and blob fields
using TBooleanValue = std::int16_t; // -1 true, 0 false
using TDateValue = std::int32_t;    // days from 0001-01-01, which is day 1

// An area need not be aligned for its type, so it is read and written by copy.
template <typename T>
T GetValue(const void* area) noexcept
{
    T value;
    std::memcpy(&value, area, sizeof value);
    return value;
}

template <typename T>
void PutValue(void* area, T value) noexcept
{
    std::memcpy(area, &value, sizeof value);
}

} // namespace parivox

#pragma once
// What the benchmarks' file generators share: a field layout, the dBase III header it gives,
// and blank-padded field text. The generators stream millions of records, which the tests'
// in-memory writer is not made for.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace parivox::bench {

struct TDbfFieldLayout {
    const char* Name;
    char Type;
    int Width;
    int Decimals = 0;
};

std::size_t DbfHeaderLength(std::span<const TDbfFieldLayout> fields) noexcept;
// 1 (the deletion flag) + the widths.
std::size_t DbfRecordLength(std::span<const TDbfFieldLayout> fields) noexcept;

// Header and descriptors of a dBase III file of `records` records, last updated 2024-06-01,
// with the 0x0D terminator.
std::string DbfHeader(std::span<const TDbfFieldLayout> fields, std::uint32_t records);

// `text` at `field`, left-aligned (or right-aligned for numbers), blank-padded, cut to `width`.
void PutDbfField(char* field, int width, std::string_view text, bool rightAligned) noexcept;

} // namespace parivox::bench

/*
 * Builds dBase III headers and fixed-width field text in memory for the benchmark generators.
 * DbfHeader takes its sizes from DbfHeaderLength and DbfRecordLength, so header and layout agree
 * as long as callers write records with the same field list. PutDbfField then fills one field of
 * such a record in place.
 */
#include "bench/DbfLayout.h"

#include <algorithm>
#include <cstring>

namespace parivox::bench {

namespace {

void PutLE(char* p, std::size_t value, int bytes) noexcept
{
    for (int i = 0; i < bytes; ++i)
        p[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

std::size_t DbfHeaderLength(std::span<const TDbfFieldLayout> fields) noexcept
{
    // Six fields give 32 + 6 * 32 + 1 = 225 bytes.
    return 32 + 32 * fields.size() + 1;
}

std::size_t DbfRecordLength(std::span<const TDbfFieldLayout> fields) noexcept
{
    std::size_t length = 1;
    for (const TDbfFieldLayout& f : fields)
        length += static_cast<std::size_t>(f.Width);
    return length;
}

std::string DbfHeader(std::span<const TDbfFieldLayout> fields, std::uint32_t records)
{
    const std::size_t headerLength = DbfHeaderLength(fields);
    std::string header(headerLength, '\0');
    header[0] = 3;
    header[1] = 124; // 2024-06-01
    header[2] = 6;
    header[3] = 1;
    PutLE(&header[4], records, 4);
    PutLE(&header[8], headerLength, 2);
    PutLE(&header[10], DbfRecordLength(fields), 2);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* d = &header[32 + 32 * i];
        // Cutting at 10 keeps the eleventh name byte zero, as the string was filled.
        std::memcpy(d, fields[i].Name, std::min<std::size_t>(std::strlen(fields[i].Name), 10));
        d[11] = fields[i].Type;
        d[16] = static_cast<char>(fields[i].Width);
        d[17] = static_cast<char>(fields[i].Decimals);
    }
    header[headerLength - 1] = 0x0D;
    return header;
}

void PutDbfField(char* field, int width, std::string_view text, bool rightAligned) noexcept
{
    const auto w = static_cast<std::size_t>(width);
    std::memset(field, ' ', w);
    const std::size_t n = std::min(text.size(), w);
    // For "42" right-aligned in width 5, n is 2 and the copy starts at offset 3.
    std::memcpy(field + (rightAligned ? w - n : 0), text.data(), n);
}

} // namespace parivox::bench

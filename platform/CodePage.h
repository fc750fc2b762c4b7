#pragma once
// The two 8-bit code pages the program works in, and conversions between them and UTF-8.
// OEM is code page 866 (DOS Cyrillic, what the station software writes into DBF files);
// ANSI is code page 1251 (Windows Cyrillic, the program's own text and the reports'). Both
// are fixed here, in one place, as the machines that write the exports are set up.

#include <cstddef>
#include <string>
#include <string_view>

namespace parivox {

inline constexpr int OemCodePage = 866;
inline constexpr int AnsiCodePage = 1251;

// Byte-for-byte conversion of `length` bytes; `src` and `dst` may be the same buffer.
// A character with no counterpart in the target page becomes '?'.
void OemToCharBuff(const char* src, char* dst, std::size_t length);
void CharToOemBuff(const char* src, char* dst, std::size_t length);
// OemToCharBuff in whole blocks of OemBlock bytes, for callers whose buffers have room for
// them: reads and writes up to OemBlock - 1 bytes past `length` (what it writes there is
// no text). `src` and `dst` must not overlap.
inline constexpr std::size_t OemBlock = 16;
void OemToCharBlocks(const char* src, char* dst, std::size_t length);

std::string OemToAnsi(std::string_view oem);
std::string AnsiToOem(std::string_view ansi);

// The Unicode boundary: ANSI <-> UTF-8. Malformed UTF-8 and characters the ANSI page
// lacks become '?'.
std::string AnsiToUtf8(std::string_view ansi);
// The same, appended to `out`.
void AppendAnsiToUtf8(std::string& out, std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
// Characters of a UTF-8 text (its bytes that begin a character), for widths and columns.
std::size_t Utf8Length(std::string_view utf8) noexcept;

// Unicode code point of an ANSI byte (every byte has one, 0x98 maps to U+0098).
char32_t AnsiToUnicode(unsigned char c);

} // namespace parivox

#include "platform/CodePage.h"

#include "platform/Bytes16.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace parivox {

namespace {

// Upper halves (0x80..0xFF) of the two pages as Unicode code points.
constexpr std::array<char16_t, 128> Cp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

constexpr std::array<char16_t, 128> Cp866High = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, // 80
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, // 90
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, // A0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, // E0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

using ByteTable = std::array<unsigned char, 256>;

// Maps each byte of page `from` to the byte of page `to` with the same code point.
constexpr ByteTable MakeTable(const std::array<char16_t, 128>& from,
                              const std::array<char16_t, 128>& to)
{
    ByteTable table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
    for (size_t i = 0; i < 128; ++i) {
        unsigned char mapped = '?';
        for (size_t j = 0; j < 128; ++j) {
            if (to[j] == from[i]) {
                mapped = static_cast<unsigned char>(0x80 + j);
                break;
            }
        }
        table[0x80 + i] = mapped;
    }
    return table;
}

constexpr ByteTable OemToAnsiTable = MakeTable(Cp866High, Cp1251High);
constexpr ByteTable AnsiToOemTable = MakeTable(Cp1251High, Cp866High);

void Translate(const ByteTable& table, const char* src, char* dst, std::size_t length)
{
    // The lower halves of both pages are ASCII and map to themselves: eight such bytes in a
    // row (digits, Latin text, the blanks of a padded field) are copied as one word.
    std::size_t i = 0;
    while (i + 8 <= length) {
        std::uint64_t word = 0;
        std::memcpy(&word, src + i, 8);
        if ((word & 0x8080808080808080ull) == 0) {
            std::memcpy(dst + i, &word, 8);
            i += 8;
            continue;
        }
        for (const std::size_t end = i + 8; i < end; ++i)
            dst[i] = static_cast<char>(table[static_cast<unsigned char>(src[i])]);
    }
    for (; i < length; ++i)
        dst[i] = static_cast<char>(table[static_cast<unsigned char>(src[i])]);
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

unsigned char UnicodeToAnsi(char32_t cp)
{
    if (cp < 0x80)
        return static_cast<unsigned char>(cp);
    for (size_t j = 0; j < 128; ++j)
        if (Cp1251High[j] == cp)
            return static_cast<unsigned char>(0x80 + j);
    return '?';
}

// Code page 866's Cyrillic letters lie in two runs that code page 1251 holds in the same
// order, each shifted by a constant: texts of them are translated sixteen bytes at a time.
constexpr bool HoldsRun(const ByteTable& table, int first, int last, int shift)
{
    for (int c = first; c <= last; ++c)
        if (table[static_cast<size_t>(c)] != c + shift)
            return false;
    return true;
}
static_assert(HoldsRun(OemToAnsiTable, 0x80, 0xAF, 0x40)
              && HoldsRun(OemToAnsiTable, 0xE0, 0xEF, 0x10));

#ifdef PARIVOX_HAS_BYTES16
// Sixteen bytes from `from` translated into `to`. Bytes compared as signed after flipping
// the top bit: ASCII falls below 0, the runs 0x80..0xAF and 0xE0..0xEF to 0x00..0x2F and
// 0x60..0x6F.
inline void Translate16(const char* from, char* to) noexcept
{
    const __m128i bytes = bytes16::Load(from);
    if (bytes16::HighBits(bytes) == 0) { // ASCII: digits, Latin text, blanks
        bytes16::Store(to, bytes);
        return;
    }
    const __m128i flipped = _mm_xor_si128(bytes, _mm_set1_epi8(static_cast<char>(0x80)));
    const __m128i ascii = _mm_cmplt_epi8(flipped, _mm_setzero_si128());
    const __m128i first = _mm_andnot_si128(ascii, _mm_cmplt_epi8(flipped, _mm_set1_epi8(0x30)));
    const __m128i second = _mm_and_si128(_mm_cmpgt_epi8(flipped, _mm_set1_epi8(0x5F)),
                                         _mm_cmplt_epi8(flipped, _mm_set1_epi8(0x70)));
    const __m128i shift = _mm_or_si128(_mm_and_si128(first, _mm_set1_epi8(0x40)),
                                       _mm_and_si128(second, _mm_set1_epi8(0x10)));
    bytes16::Store(to, _mm_add_epi8(bytes, shift));
    // The other bytes of the upper half (box drawing, Ё, Є, Ї, Ў ...) one by one.
    unsigned others = ~bytes16::HighBits(_mm_or_si128(_mm_or_si128(ascii, first), second)) & 0xFFFF;
    if (others != 0) {
        alignas(16) unsigned char in[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(in), bytes);
        for (; others != 0; others &= others - 1) {
            const int k = __builtin_ctz(others);
            to[k] = static_cast<char>(OemToAnsiTable[in[k]]);
        }
    }
}
#endif

} // namespace

void OemToCharBuff(const char* src, char* dst, std::size_t length)
{
#ifdef PARIVOX_HAS_BYTES16
    std::size_t i = 0;
    for (; i + 16 <= length; i += 16)
        Translate16(src + i, dst + i);
    if (i < length) {
        char piece[16] = {};
        std::memcpy(piece, src + i, length - i);
        Translate16(piece, piece);
        std::memcpy(dst + i, piece, length - i);
    }
#else
    Translate(OemToAnsiTable, src, dst, length);
#endif
}

void OemToCharBlocks(const char* src, char* dst, std::size_t length)
{
#ifdef PARIVOX_HAS_BYTES16
    static_assert(OemBlock == 16);
    for (std::size_t i = 0; i < length; i += 16)
        Translate16(src + i, dst + i);
#else
    Translate(OemToAnsiTable, src, dst, length);
#endif
}

void CharToOemBuff(const char* src, char* dst, std::size_t length)
{
    Translate(AnsiToOemTable, src, dst, length);
}

std::string OemToAnsi(std::string_view oem)
{
    std::string result(oem);
    OemToCharBuff(result.data(), result.data(), result.size());
    return result;
}

std::string AnsiToOem(std::string_view ansi)
{
    std::string result(ansi);
    CharToOemBuff(result.data(), result.data(), result.size());
    return result;
}

char32_t AnsiToUnicode(unsigned char c)
{
    return c < 0x80 ? c : Cp1251High[c - 0x80u];
}

namespace {

// The UTF-8 bytes of each upper-half ANSI character, padded to four, and their count.
struct TUtf8High {
    std::array<std::array<char, 4>, 128> Bytes{};
    std::array<unsigned char, 128> Length{};
    TUtf8High()
    {
        for (std::size_t i = 0; i < 128; ++i) {
            std::string bytes;
            AppendUtf8(bytes, Cp1251High[i]);
            std::memcpy(Bytes[i].data(), bytes.data(), bytes.size());
            Length[i] = static_cast<unsigned char>(bytes.size());
        }
    }
};
// Made at first use: other units' static texts may be converted before this unit's statics.
const TUtf8High& Utf8High()
{
    static const TUtf8High table;
    return table;
}

} // namespace

void AppendAnsiToUtf8(std::string& out, std::string_view ansi)
{
    // Written in place, three bytes at most per character and one spare for the padded
    // copy; ASCII, most of a report, eight bytes at a time.
    const std::size_t start = out.size();
    out.resize(start + ansi.size() * 3 + 1);
    char* to = out.data() + start;
    const char* from = ansi.data();
    const char* const end = from + ansi.size();
    const TUtf8High& high = Utf8High();
    while (from != end) {
        if (end - from >= 8) {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            if ((word & 0x8080808080808080ull) == 0) {
                std::memcpy(to, &word, 8);
                from += 8;
                to += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(*from++);
        if (c < 0x80) {
            *to++ = static_cast<char>(c);
        } else {
            std::memcpy(to, high.Bytes[c - 0x80u].data(), 4);
            to += high.Length[c - 0x80u];
        }
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::string AnsiToUtf8(std::string_view ansi)
{
    std::string out;
    AppendAnsiToUtf8(out, ansi);
    return out;
}

std::size_t Utf8Length(std::string_view utf8) noexcept
{
    std::size_t length = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++length;
    return length;
}

std::string Utf8ToAnsi(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int extra = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            cp = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            cp = lead & 0x07u;
        } else {
            out += '?';
            ++i;
            continue;
        }
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= utf8.size() || (static_cast<unsigned char>(utf8[i + j]) & 0xC0) != 0x80)
                break;
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + j]) & 0x3Fu);
        }
        if (j <= static_cast<size_t>(extra)) {
            out += '?';
            i += j;
            continue;
        }
        out += static_cast<char>(UnicodeToAnsi(cp));
        i += j;
    }
    return out;
}

} // namespace parivox

/*
 * Folds and compares single-byte text through two 256-entry tables built at compile time. The
 * upper table is derived from the lower one, so both hold the same letter pairs. Equality,
 * ordering and the word fold read only the lower table, and no call changes shared state or
 * consults the locale.
 */
#include "platform/AnsiText.h"

#include <array>
#include <cstring>

namespace parivox {

namespace {

using ByteTable = std::array<unsigned char, 256>;

// Lower-case partner of every upper-case letter of code page 1251: Latin A-Z, Cyrillic
// А-Я, and the page's other letters (Ђ Ѓ Љ Њ Ќ Ћ Џ Ў Ј Ґ Ё Є Ї І Ѕ). constexpr, so the
// tables are ready before any start-up code of another file can ask for them.
constexpr ByteTable MakeLowerTable()
{
    ByteTable lower{};
    // Bytes start as their own partners, so digits, signs and unpaired letters fold to themselves.
    for (int c = 0; c < 256; ++c)
        lower[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        lower[static_cast<size_t>(c)] = static_cast<unsigned char>(c + 0x20);
    for (int c = 0xC0; c <= 0xDF; ++c)
        lower[static_cast<size_t>(c)] = static_cast<unsigned char>(c + 0x20);
    // These pairs lie at uneven distances (0x81 to 0x83, but 0xA8 to 0xB8), so no single offset
    // covers them.
    constexpr unsigned char pairs[][2] = {
        {0x80, 0x90}, {0x81, 0x83}, {0x8A, 0x9A}, {0x8C, 0x9C}, {0x8D, 0x9D},
        {0x8E, 0x9E}, {0x8F, 0x9F}, {0xA1, 0xA2}, {0xA3, 0xBC}, {0xA5, 0xB4},
        {0xA8, 0xB8}, {0xAA, 0xBA}, {0xAF, 0xBF}, {0xB2, 0xB3}, {0xBD, 0xBE},
    };
    for (const auto& pair : pairs)
        lower[pair[0]] = pair[1];
    return lower;
}

constexpr ByteTable MakeUpperTable(const ByteTable& lower)
{
    ByteTable upper{};
    for (int c = 0; c < 256; ++c)
        upper[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
    // Inverts the lower table: 0xC0 folds to 0xE0, so upper[0xE0] becomes 0xC0. This needs each
    // small letter to have just one capital.
    for (int c = 0; c < 256; ++c) {
        const unsigned char l = lower[static_cast<size_t>(c)];
        if (l != c)
            upper[l] = static_cast<unsigned char>(c);
    }
    return upper;
}

constexpr ByteTable LowerTable = MakeLowerTable();
constexpr ByteTable UpperTable = MakeUpperTable(LowerTable);

} // namespace

unsigned char AnsiLowerChar(unsigned char c) noexcept
{
    return LowerTable[c];
}

unsigned char AnsiUpperChar(unsigned char c) noexcept
{
    return UpperTable[c];
}

std::string AnsiLowerCase(std::string_view text)
{
    std::string result(text);
    // Without the unsigned cast, a Cyrillic byte could be a negative index where char is signed.
    for (char& c : result)
        c = static_cast<char>(LowerTable[static_cast<unsigned char>(c)]);
    return result;
}

std::string AnsiUpperCase(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(UpperTable[static_cast<unsigned char>(c)]);
    return result;
}

bool AnsiSameText(std::string_view a, std::string_view b) noexcept
{
    // Folding maps one byte to one byte, so texts of different length can't be equal.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerTable[static_cast<unsigned char>(a[i])]
            != LowerTable[static_cast<unsigned char>(b[i])])
            return false;
    return true;
}

int AnsiCompareText(std::string_view a, std::string_view b) noexcept
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = LowerTable[static_cast<unsigned char>(a[i])];
        const int cb = LowerTable[static_cast<unsigned char>(b[i])];
        if (ca != cb)
            return ca - cb;
    }
    // With the common part equal, the shorter text sorts first: "ab" against "ABC" gives -1.
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::uint64_t AnsiFoldedWordByBytes(std::uint64_t word) noexcept
{
    std::uint64_t folded = 0;
    // Each byte is widened to 64 bits before shifting, since a shift by up to 56 would not fit an
    // int. Bytes keep their places: 0xC041 becomes 0xE061.
    for (int i = 0; i < 8; ++i)
        folded |= std::uint64_t{LowerTable[(word >> (8 * i)) & 0xFF]} << (8 * i);
    return folded;
}

} // namespace parivox

#include "AnsiText.h"

#include "CodePage.h"

#include <array>

namespace parivox {

namespace {

using ByteTable = std::array<unsigned char, 256>;

char32_t UnicodeLower(char32_t cp)
{
    if (cp >= U'A' && cp <= U'Z')
        return cp + 0x20;
    if (cp >= 0x0410 && cp <= 0x042F) // А..Я
        return cp + 0x20;
    if (cp >= 0x0400 && cp <= 0x040F) // Ѐ..Џ (Ё, Ђ, Є, Ї, Ў, ...)
        return cp + 0x50;
    if (cp == 0x0490) // Ґ
        return 0x0491;
    return cp;
}

ByteTable MakeLowerTable()
{
    ByteTable lower{};
    for (int c = 0; c < 256; ++c) {
        const char32_t target = UnicodeLower(AnsiToUnicode(static_cast<unsigned char>(c)));
        lower[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
        for (int d = 0; d < 256; ++d) {
            if (AnsiToUnicode(static_cast<unsigned char>(d)) == target) {
                lower[static_cast<size_t>(c)] = static_cast<unsigned char>(d);
                break;
            }
        }
    }
    return lower;
}

ByteTable MakeUpperTable(const ByteTable& lower)
{
    ByteTable upper{};
    for (int c = 0; c < 256; ++c)
        upper[static_cast<size_t>(c)] = static_cast<unsigned char>(c);
    for (int c = 0; c < 256; ++c) {
        const unsigned char l = lower[static_cast<size_t>(c)];
        if (l != c)
            upper[l] = static_cast<unsigned char>(c);
    }
    return upper;
}

// Built once from the code page table; read-only afterwards.
const ByteTable LowerTable = MakeLowerTable();
const ByteTable UpperTable = MakeUpperTable(LowerTable);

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
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerTable[static_cast<unsigned char>(a[i])] != LowerTable[static_cast<unsigned char>(b[i])])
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
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

std::uint64_t AnsiFoldedHash(std::string_view text) noexcept
{
    // FNV-1a over the folded bytes, with a final mix so that short keys spread over buckets.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : text) {
        h ^= LowerTable[static_cast<unsigned char>(c)];
        h *= 1099511628211ull;
    }
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ull;
    h ^= h >> 32;
    return h;
}

} // namespace parivox

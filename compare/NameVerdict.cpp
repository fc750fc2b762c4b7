#include "compare/NameVerdict.h"

#include "platform/AnsiText.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace parivox {

namespace {

// A unit's dimension and its scale: the value is kept in thousandths of the dimension's
// smallest everyday unit (litres and millilitres in microlitres, grams in milligrams...), so
// that every spelling of one quantity gives one whole number.
struct TUnit {
    const char* Dimension;
    int Scale; // a value in this unit is value * 10^Scale in the dimension's base
};

struct TUnitSpellings {
    TUnit Unit;
    std::array<const char*, 6> Spellings; // UTF-8; unused places null
};

// The spellings of the station's goods: volumes, masses, lengths, counts, electric values,
// strength. "в" and "м" are units only right after a number ("12 в", "2 м").
constexpr TUnitSpellings UnitTable[] = {
    {{"vol", 6}, {"л", "l", "литр", "литра", "литров", "ltr"}},
    {{"vol", 6}, {"лт", "lt", nullptr, nullptr, nullptr, nullptr}},
    {{"vol", 3}, {"мл", "ml", nullptr, nullptr, nullptr, nullptr}},
    {{"vol", 4}, {"cl", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{"mass", 6}, {"кг", "kg", "килограмм", "килограмма", "килограммов", nullptr}},
    {{"mass", 3}, {"г", "гр", "g", "gr", "грамм", "грамма"}},
    {{"mass", 3}, {"граммов", nullptr, nullptr, nullptr, nullptr, nullptr}},
    {{"mass", 0}, {"мг", "mg", nullptr, nullptr, nullptr, nullptr}},
    {{"len", 6}, {"м", "m", "метр", "метра", "метров", nullptr}},
    {{"len", 4}, {"см", "cm", nullptr, nullptr, nullptr, nullptr}},
    {{"len", 3}, {"мм", "mm", nullptr, nullptr, nullptr, nullptr}},
    {{"pcs", 0}, {"шт", "штук", "штуки", "штука", "pcs", "pc"}},
    {{"bags", 0}, {"пак", "пакетиков", "пакетика", "пакетик", nullptr, nullptr}},
    {{"volt", 0}, {"v", "в", "вольт", nullptr, nullptr, nullptr}},
    {{"watt", 0}, {"w", "вт", "ватт", nullptr, nullptr, nullptr}},
    {{"charge", 3}, {"ah", "ач", nullptr, nullptr, nullptr, nullptr}},
    {{"charge", 0}, {"mah", "мач", nullptr, nullptr, nullptr, nullptr}},
};

// The unit a folded ANSI word spells, or null.
const TUnit* FindUnit(const std::string& word)
{
    static const std::unordered_map<std::string, const TUnit*> units = [] {
        std::unordered_map<std::string, const TUnit*> map;
        for (const TUnitSpellings& entry : UnitTable)
            for (const char* spelling : entry.Spellings)
                if (spelling)
                    map.emplace(Utf8ToAnsi(spelling), &entry.Unit);
        return map;
    }();
    const auto found = units.find(word);
    return found == units.end() ? nullptr : found->second;
}

constexpr unsigned char CyrillicYo = 0xB8; // ё, folded
constexpr unsigned char CyrillicYe = 0xE5; // е
constexpr unsigned char Degree = 0xB0;     // °

bool IsLetter(unsigned char c) noexcept
{
    return AnsiLowerChar(c) != AnsiUpperChar(c);
}

bool IsDigit(unsigned char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Cyrillic letters written the same as Latin ones (а в е к м н о р с т у х, upper case for
// some), so that a name typed half in the other keyboard layout reads the same.
unsigned char LatinLookAlike(unsigned char folded) noexcept
{
    switch (folded) {
    case 0xE0:
        return 'a';
    case 0xE2:
        return 'b';
    case 0xE5:
        return 'e';
    case 0xEA:
        return 'k';
    case 0xEC:
        return 'm';
    case 0xED:
        return 'h';
    case 0xEE:
        return 'o';
    case 0xF0:
        return 'p';
    case 0xF1:
        return 'c';
    case 0xF2:
        return 't';
    case 0xF3:
        return 'y';
    case 0xF5:
        return 'x';
    default:
        return folded;
    }
}

enum class TTokenKind { Word, Number, Sign };

struct TToken {
    TTokenKind Kind = TTokenKind::Word;
    std::string Text;          // a word folded (ё as е); a number as written, comma as point
    bool Dotted = false;       // a word followed by a dot: perhaps cut short
    bool Negative = false;     // a number with a minus sign before it
    std::int64_t Mantissa = 0; // a number's digits without its point...
    int Decimals = 0;          // ...and how many of them follow the point
    bool Exact = false;        // the mantissa holds every digit
};

// The name's words, numbers and signs; everything else separates them.
std::vector<TToken> Tokens(std::string_view name)
{
    std::vector<TToken> tokens;
    const auto at = [&](std::size_t i) -> unsigned char {
        return i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
    };
    std::size_t i = 0;
    while (i < name.size()) {
        const unsigned char c = at(i);
        if (IsLetter(c)) {
            TToken& word = tokens.emplace_back();
            for (; i < name.size() && IsLetter(at(i)); ++i) {
                const unsigned char folded = AnsiLowerChar(at(i));
                word.Text += static_cast<char>(folded == CyrillicYo ? CyrillicYe : folded);
            }
            word.Dotted = at(i) == '.';
        } else if (IsDigit(c)) {
            TToken& number = tokens.emplace_back();
            number.Kind = TTokenKind::Number;
            // A minus sign stands before the number, not between a word and it ("АИ-92").
            number.Negative = i > 0 && at(i - 1) == '-'
                              && (i == 1 || (!IsLetter(at(i - 2)) && !IsDigit(at(i - 2))));
            number.Exact = true;
            const auto digits = [&] {
                for (; IsDigit(at(i)); ++i) {
                    number.Text += static_cast<char>(at(i));
                    if (number.Mantissa >= 100'000'000'000)
                        number.Exact = false;
                    else
                        number.Mantissa = number.Mantissa * 10 + (at(i) - '0');
                }
            };
            digits();
            if ((at(i) == '.' || at(i) == ',') && IsDigit(at(i + 1))) {
                number.Text += '.';
                ++i;
                const std::size_t from = i;
                digits();
                number.Decimals = static_cast<int>(i - from);
            }
        } else {
            if (c == '%' || c == '+' || c == Degree) {
                TToken& sign = tokens.emplace_back();
                sign.Kind = TTokenKind::Sign;
                sign.Text = static_cast<char>(c);
                // "°C", "°С": the degree says it all.
                if (c == Degree
                    && (AnsiLowerChar(at(i + 1)) == 'c' || AnsiLowerChar(at(i + 1)) == 0xF1))
                    ++i;
            } else if (c == '*') {
                tokens.push_back({TTokenKind::Word, "x"}); // "6*0,5 л" as "6x0,5 л"
            }
            ++i;
        }
    }
    return tokens;
}

// A number's value in a unit of `scale`, as a whole number of the dimension's base, when it
// is one.
bool ScaledValue(const TToken& number, int scale, std::int64_t& value)
{
    if (!number.Exact || number.Decimals > 12)
        return false;
    std::int64_t mantissa = number.Mantissa;
    int shift = scale - number.Decimals;
    for (; shift < 0; ++shift) {
        if (mantissa % 10 != 0)
            return false;
        mantissa /= 10;
    }
    for (; shift > 0; --shift)
        mantissa *= 10; // at most 10^11 * 10^6: no overflow
    value = number.Negative ? -mantissa : mantissa;
    return true;
}

struct TWord {
    std::string Text; // folded, Latin look-alikes for Cyrillic letters
    bool Dotted = false;
    std::size_t Run = 0; // words of one run stand next to each other, no number between
};

// What a name is made of: its words in order, and its quantities, numbers and signs as keys
// compared regardless of order.
struct TNameParts {
    std::vector<TWord> Words;
    std::vector<std::string> Marks; // sorted
};

TNameParts Parts(std::string_view name)
{
    const std::vector<TToken> tokens = Tokens(name);
    TNameParts parts;
    std::size_t run = 0;
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const TToken& token = tokens[t];
        if (token.Kind == TTokenKind::Number) {
            ++run;
            const TToken* next = t + 1 < tokens.size() ? &tokens[t + 1] : nullptr;
            const TUnit* unit = nullptr;
            static const TUnit Percent{"pct", 0};
            static const TUnit Degrees{"deg", 0};
            if (next && next->Kind == TTokenKind::Word)
                unit = FindUnit(next->Text);
            else if (next && next->Kind == TTokenKind::Sign && next->Text != "+")
                unit = next->Text == "%" ? &Percent : &Degrees;
            std::string sign = token.Negative ? "-" : "";
            std::int64_t value = 0;
            if (!unit)
                parts.Marks.push_back("n:" + sign + token.Text);
            else if (ScaledValue(token, unit->Scale, value))
                parts.Marks.push_back(std::string(unit->Dimension) + ":" + std::to_string(value));
            else // too fine for the scale: only the same writing is the same quantity
                parts.Marks.push_back(std::string(unit->Dimension) + ":" + sign + token.Text + "e"
                                      + std::to_string(unit->Scale));
            if (unit)
                ++t;
        } else if (token.Kind == TTokenKind::Sign) {
            ++run;
            parts.Marks.push_back(token.Text);
        } else {
            TWord& word = parts.Words.emplace_back();
            for (const char c : token.Text)
                word.Text += static_cast<char>(LatinLookAlike(static_cast<unsigned char>(c)));
            word.Dotted = token.Dotted;
            word.Run = run;
        }
    }
    std::sort(parts.Marks.begin(), parts.Marks.end());
    return parts;
}

bool HasWord(const std::vector<TWord>& words, const std::string& text)
{
    return std::any_of(words.begin(), words.end(),
                       [&](const TWord& word) { return word.Text == text; });
}

// Joins two or three neighbouring words of `words` whose letters together make a word of
// `other` that `words` lacks: "чиз бургер" and "чиз-бургер" against "чизбургер".
void JoinSplitWords(std::vector<TWord>& words, const std::vector<TWord>& other)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        for (std::size_t count = 3; count >= 2; --count) {
            if (i + count > words.size() || words[i + count - 1].Run != words[i].Run)
                continue;
            std::string joined;
            for (std::size_t k = 0; k < count; ++k)
                joined += words[i + k].Text;
            if (!HasWord(other, joined) || HasWord(words, joined))
                continue;
            words[i].Text = std::move(joined);
            words[i].Dotted = words[i + count - 1].Dotted;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        words.begin() + static_cast<std::ptrdiff_t>(i + count));
            break;
        }
    }
}

// Two letters at least before the dot: one letter cut short says too little.
constexpr std::size_t MinCutLength = 2;

bool WordsMatch(const TWord& a, const TWord& b)
{
    if (a.Text == b.Text)
        return true;
    const TWord& cut = a.Text.size() < b.Text.size() ? a : b;
    const TWord& whole = &cut == &a ? b : a;
    return cut.Dotted && cut.Text.size() >= MinCutLength && whole.Text.starts_with(cut.Text);
}

// Whether every word of `a` pairs with its own word of `b` (Kuhn's augmenting paths: a cut
// word may begin several words, and the pairing must still be one to one).
bool WordsPair(const std::vector<TWord>& a, const std::vector<TWord>& b)
{
    if (a.size() != b.size())
        return false;
    const std::size_t n = a.size();
    std::vector<std::size_t> partnerOfB(n, n);
    std::vector<char> visited;
    const auto augment = [&](auto& self, std::size_t i) -> bool {
        for (std::size_t j = 0; j < n; ++j) {
            if (visited[j] || !WordsMatch(a[i], b[j]))
                continue;
            visited[j] = 1;
            if (partnerOfB[j] == n || self(self, partnerOfB[j])) {
                partnerOfB[j] = i;
                return true;
            }
        }
        return false;
    };
    for (std::size_t i = 0; i < n; ++i) {
        visited.assign(n, 0);
        if (!augment(augment, i))
            return false;
    }
    return true;
}

bool SameParts(const TNameParts& a, const TNameParts& b)
{
    if (a.Marks != b.Marks)
        return false;
    if (a.Words.empty() && a.Marks.empty())
        return false; // nothing to tell them by
    std::vector<TWord> wordsA = a.Words;
    std::vector<TWord> wordsB = b.Words;
    JoinSplitWords(wordsA, wordsB);
    JoinSplitWords(wordsB, wordsA);
    return WordsPair(wordsA, wordsB);
}

} // namespace

const char* VerdictName(TNameVerdict verdict) noexcept
{
    return verdict == TNameVerdict::SameArticle ? "same_article" : "different_articles";
}

bool SameArticle(std::string_view a, std::string_view b)
{
    return AnsiSameText(a, b) || SameParts(Parts(a), Parts(b));
}

TNameVerdict NamesVerdict(std::span<const std::string> names)
{
    std::vector<TNameParts> parts;
    parts.reserve(names.size());
    for (const std::string& name : names)
        parts.push_back(Parts(name));
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = i + 1; j < names.size(); ++j)
            if (!AnsiSameText(names[i], names[j]) && !SameParts(parts[i], parts[j]))
                return TNameVerdict::DifferentArticles;
    return TNameVerdict::SameArticle;
}

} // namespace parivox

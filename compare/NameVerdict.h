#pragma once
// Whether the differing names under one barcode are one article written in different ways
// (`SameArticle`) or different articles sharing the barcode (`DifferentArticles`). Names are
// ANSI (code page 1251), as the comparison keeps them.
//
// Two names are one article when, after folding letter case (the one fold table) and ё to е,
// they hold the same words and the same quantities in any order. Punctuation, quotes and
// spacing do not count; a number may be glued to its unit; a decimal comma is a point; a
// quantity is its value in its unit's dimension ("2 л" = "2000 мл" = "2,0 L", "0,25 кг" =
// "250 гр", "40 см" = "400 мм"); words written together, apart or with a hyphen are one word
// ("Чиз-бургер", "Чизбургер"); a word cut short with a dot stands for a whole word it begins
// ("конф." for "конфеты"); Latin and Cyrillic letters that look alike are alike. Anything
// else, an added word, another number, a bare number against a quantity, a sign ("G12+"),
// makes them different articles: a wrongly calmed block costs more than a false alarm.

#include <span>
#include <string>
#include <string_view>

namespace parivox {

enum class TNameVerdict {
    SameArticle,
    DifferentArticles,
};

// "same_article" or "different_articles", as the data forms and --verdict spell them.
const char* VerdictName(TNameVerdict verdict) noexcept;

// Whether two ANSI names are one article written differently (equal names are).
bool SameArticle(std::string_view a, std::string_view b);

// SameArticle when every two of the names are one article; DifferentArticles otherwise.
TNameVerdict NamesVerdict(std::span<const std::string> names);

} // namespace parivox

/*
 * Splits and joins paths, and lists the entries of a folder that fit a wildcard mask. FindEntries
 * reads the folder on each call, while TFolderEntries reads it on the first question and answers
 * later ones from the kept names. Both pass their names through Matching, which filters and sorts,
 * so the two give the same order for the same entries. Lookup of a single name goes through an
 * index of lower-cased names instead.
 */
#include "platform/Directory.h"

#include "platform/AnsiText.h"
#include "platform/FileNameText.h"

#include <algorithm>
#include <utility>

namespace parivox {

bool EndsWithPathDelimiter(const std::string& path) noexcept
{
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

std::string IncludeTrailingPathDelimiter(const std::string& folder)
{
    return EndsWithPathDelimiter(folder) ? folder : folder + PathDelimiter;
}

namespace {

std::size_t NameStart(const std::string& path) noexcept
{
#ifdef _WIN32
    const std::size_t delimiter = path.find_last_of("/\\:");
#else
    const std::size_t delimiter = path.rfind('/');
#endif
    // In "data/shop.dbf" the last delimiter is at 4, so the name starts at 5; without a delimiter
    // the whole path is the name.
    return delimiter == std::string::npos ? 0 : delimiter + 1;
}

} // namespace

std::string ExtractFilePath(const std::string& path)
{
    return path.substr(0, NameStart(path));
}

std::string ExtractFileName(const std::string& path)
{
    return path.substr(NameStart(path));
}

namespace {

bool SameFolded(char a, char b)
{
    return AnsiLowerChar(static_cast<unsigned char>(a))
           == AnsiLowerChar(static_cast<unsigned char>(b));
}

// With "*.dbf" against "a.b.dbf", the first '.' fits but 'b' fails against 'd', so the star takes
// in one more character and the rest of the mask is tried again, until the second '.' fits.
bool Match(const char* name, const char* mask)
{
    // Iterative wildcard match with one backtrack point for the last '*'.
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name) {
        // Tested before the literal comparison, so a '*' in the mask stays a wildcard even where
        // the name itself holds a '*'.
        if (*mask == '*') {
            starMask = ++mask;
            starName = name;
        } else if (*mask == '?' || (*mask && SameFolded(*mask, *name))) {
            ++mask;
            ++name;
        } else if (starMask) {
            mask = starMask;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*mask == '*')
        ++mask;
    return *mask == '\0';
}

} // namespace

bool MatchesMask(const std::string& name, const std::string& mask) noexcept
{
    return Match(name.c_str(), mask.c_str());
}

namespace {

// Case-insensitive order of the names as the program sees them (ANSI), then bytes.
std::vector<std::string> Matching(const std::vector<std::string>& all, const std::string& mask)
{
    struct TKeyed {
        std::string Ansi;
        // Points into `all`, which must stay unchanged until the names are copied out.
        const std::string* Name;
    };
    std::vector<TKeyed> keyed;
    for (const std::string& name : all)
        if (MatchesMask(name, mask))
            keyed.push_back({FileNameToAnsi(name), &name});
    // Each name converted once, not at every comparison of the sort.
    std::sort(keyed.begin(), keyed.end(), [](const TKeyed& a, const TKeyed& b) {
        const int folded = AnsiCompareText(a.Ansi, b.Ansi);
        return folded != 0 ? folded < 0 : *a.Name < *b.Name;
    });
    std::vector<std::string> names;
    names.reserve(keyed.size());
    for (const TKeyed& k : keyed)
        names.push_back(*k.Name);
    return names;
}

} // namespace

std::vector<std::string> FindEntries(const std::string& folder, const std::string& mask)
{
    return Matching(ListFolder(folder), mask);
}

TFolderEntries::TFolderEntries(std::string folder) : FFolder(std::move(folder)) {}

void TFolderEntries::Read() const
{
    std::call_once(FReadOnce, [this] {
        FNames = ListFolder(FFolder);
        FByFoldedName.reserve(FNames.size());
        for (std::size_t i = 0; i < FNames.size(); ++i) {
            const auto [at, added] = FByFoldedName.try_emplace(AnsiLowerCase(FNames[i]), i);
            // Of names that differ only in case the lowest in bytes stays, whatever order the
            // folder gave: "B.dbf" wins over "b.dbf".
            if (!added && FNames[i] < FNames[at->second])
                at->second = i;
        }
    });
}

std::vector<std::string> TFolderEntries::Names(const std::string& mask) const
{
    Read();
    return Matching(FNames, mask);
}

std::string TFolderEntries::FindIgnoringCase(std::string_view name) const
{
    Read();
    const auto at = FByFoldedName.find(AnsiLowerCase(name));
    return at == FByFoldedName.end() ? std::string() : FNames[at->second];
}

} // namespace parivox

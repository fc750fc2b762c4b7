#include "platform/Directory.h"

#include "platform/AnsiText.h"
#include "platform/FileNameText.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <memory>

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

bool SameFolded(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a))
           == std::tolower(static_cast<unsigned char>(b));
}

bool Match(const char* name, const char* mask)
{
    // Iterative wildcard match with one backtrack point for the last '*'.
    const char* starMask = nullptr;
    const char* starName = nullptr;
    while (*name) {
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

std::vector<std::string> FindEntries(const std::string& folder, const std::string& mask)
{
    std::vector<std::string> names;
    const std::string path = folder.empty() ? std::string(".") : folder;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (MatchesMask(name, mask))
            names.push_back(name);
    }
    // Case-insensitive order of the names as the program sees them (ANSI), then bytes.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int folded = AnsiCompareText(FileNameToAnsi(a), FileNameToAnsi(b));
        return folded != 0 ? folded < 0 : a < b;
    });
    return names;
}

} // namespace parivox

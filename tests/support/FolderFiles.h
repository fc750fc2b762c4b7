#pragma once
// The files a test replays, in path order, so a run meets them the same way on every machine:
// the data files of a test folder (fixtures, fuzz seeds, kept findings; a folder's README.md is
// no data file) and the DBF files anywhere under a folder (the corpus).

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace parivox::test {

inline std::vector<std::filesystem::path> DataFilesIn(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != "README.md")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every file under `folder`, at any depth, whose extension is ".dbf" in any case.
inline std::vector<std::filesystem::path> DbfFilesUnder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && extension == ".dbf")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace parivox::test

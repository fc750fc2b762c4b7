#pragma once
// The data files of a test folder (fixtures, fuzz seeds, kept findings), in name order, so a
// replay meets them the same way on every machine. A folder's README.md is no data file.

#include <algorithm>
#include <filesystem>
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

} // namespace parivox::test

#pragma once
// std::filesystem paths from and to the program's path text: UTF-8 above the door (on POSIX,
// the system's bytes as they are). A path made from a plain std::string would be read in the
// ANSI code page on Windows; one made from UTF-8 code units is taken as it is on POSIX.

#include <filesystem>
#include <string>
#include <string_view>

namespace parivox {

inline std::filesystem::path Utf8Path(std::string_view text)
{
    return std::filesystem::path(
        std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
}

inline std::string Utf8PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace parivox

#include "app/qt/WindowFolder.h"

#include <string_view>

namespace parivox {

std::optional<std::string> TakeWindowFolder(int& argc, char** argv)
{
    if (argc < 3 || std::string_view(argv[1]) != "--")
        return std::nullopt;
    std::string folder = argv[2];
    for (int i = 3; i <= argc; ++i) // the closing null pointer moves too
        argv[i - 2] = argv[i];
    argc -= 2;
    return folder;
}

} // namespace parivox

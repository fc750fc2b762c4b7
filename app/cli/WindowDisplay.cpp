#include "app/cli/WindowDisplay.h"

#include <cstdlib>
#include <string_view>

namespace parivox {

namespace {

bool IsSet(const char* value)
{
    return value != nullptr && *value != '\0';
}

// Whether the platform plug-in `name` (without its ":options") finds what it needs.
bool PlatformCanStart(std::string_view name, const TDisplayEnvironment& environment)
{
    const bool x = IsSet(environment.Display);
    const bool wayland = IsSet(environment.WaylandDisplay);
    if (name.empty())
        return x || wayland;
    if (name == "xcb")
        return x;
    if (name.starts_with("wayland"))
        return wayland;
    return true;
}

} // namespace

const char* const NoDisplayMessage
    = "parivox: no display to open the window on; to compare without one: parivox compare FOLDER";

TDisplayEnvironment CurrentDisplayEnvironment(int argc, char** argv)
{
    TDisplayEnvironment environment;
    environment.Display = std::getenv("DISPLAY");
    environment.WaylandDisplay = std::getenv("WAYLAND_DISPLAY");
    environment.Platform = std::getenv("QT_QPA_PLATFORM");
    // Qt takes its options with one dash or two; the argument wins over the environment.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            environment.Platform = argv[i + 1];
    }
    return environment;
}

bool WindowHasDisplay(const TDisplayEnvironment& environment)
{
    // QT_QPA_PLATFORM may list fall-backs separated by ';', each "name:options".
    std::string_view platforms = IsSet(environment.Platform) ? environment.Platform : "";
    for (;;) {
        const std::string_view::size_type end = platforms.find(';');
        const std::string_view entry = platforms.substr(0, end);
        if (PlatformCanStart(entry.substr(0, entry.find(':')), environment))
            return true;
        if (end == std::string_view::npos)
            return false;
        platforms.remove_prefix(end + 1);
    }
}

} // namespace parivox

/*
 * Puts the folder behind "--" for the window program, then tries to replace this process with that
 * program at two places in turn, gathering the failures as text.
 */
#include "app/cli/WindowLaunch.h"

#include "app/reports/EscapedText.h"
#include "platform/FileNameText.h"
#include "platform/ProgramImage.h"

#include <string_view>

namespace parivox {

std::vector<std::string> WindowProgramArguments(const std::vector<std::string>& folderAndOptions)
{
    std::vector<std::string> args;
    if (!folderAndOptions.empty())
        args = {"--", folderAndOptions.front()};
    // Skips the folder already placed; the offset stays 0 for an empty list, where begin() + 1
    // would pass the end.
    args.insert(args.end(), folderAndOptions.begin() + (folderAndOptions.empty() ? 0 : 1),
                folderAndOptions.end());
    return args;
}

std::string StartWindowProgram(const std::string& ownFolder, const std::vector<std::string>& args)
{
    if (ownFolder.empty())
        return "parivox: cannot start the window program: the folder of this program is "
               "unknown\n";
    std::string failures;
    for (const char* place : {"parivox-window", "../libexec/parivox/parivox-window"}) {
        // Joined without a separator, so `ownFolder` must end with one.
        const std::string path = ownFolder + place;
        std::vector<std::string> store{path};
        store.insert(store.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // These pointers reach into `store`, which must not grow or go away before the call below.
        for (std::string& arg : store)
            argv.push_back(arg.data());
        // No count is passed, so this null marks the end.
        argv.push_back(nullptr);
        const std::string reason = ReplaceProcess(path, argv.data()); // returns on failure only
        failures += "parivox: cannot start the window " + EscapeControlBytes(FileNameToUtf8(path))
                    + ": " + reason + "\n";
    }
    return failures;
}

} // namespace parivox

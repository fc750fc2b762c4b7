// How parivox hands the window its folder: what parivox sends (app/cli/WindowLaunch.h) and what
// the window's program takes before Qt reads its options (app/qt/WindowFolder.h).

#include "app/qt/WindowFolder.h"

#include "app/cli/WindowLaunch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace parivox {
namespace {

// The window's program is handed its folder out of Qt's sight: a folder named like one of
// Qt's options reaches the window as a folder, and Qt's options after it reach Qt.
TEST(WindowLaunch, TheFolderReachesTheWindowAndOnlyQtsOptionsReachQt)
{
    struct Case {
        std::vector<std::string> FolderAndOptions;
        std::optional<std::string> Folder;
        std::vector<std::string> QtSees; // after the program's name
    };
    const Case cases[] = {
        {{"-reverse"}, "-reverse", {}},
        {{"-sync"}, "-sync", {}},
        {{"-style"}, "-style", {}},
        {{"--", "-x"}, "--", {"-x"}},
        {{"/f", "-style", "fusion"}, "/f", {"-style", "fusion"}},
        {{}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.FolderAndOptions.empty() ? "(none)" : c.FolderAndOptions.front());
        std::vector<std::string> store{"parivox-window"};
        for (const std::string& arg : WindowProgramArguments(c.FolderAndOptions))
            store.push_back(arg);
        std::vector<char*> argv;
        for (std::string& arg : store)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(argv.size() - 1);
        EXPECT_EQ(c.Folder, TakeWindowFolder(argc, argv.data()));
        std::vector<std::string> qtSees(argv.begin() + 1, argv.begin() + argc);
        EXPECT_EQ(c.QtSees, qtSees);
        EXPECT_EQ(nullptr, argv[static_cast<std::size_t>(argc)]);
    }
}

} // namespace
} // namespace parivox

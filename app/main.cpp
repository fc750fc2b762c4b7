// Program entry: the command line when the first argument names a command or is an option,
// else the window.

#include "app/CommandLine.h"

#ifdef PARIVOX_WITH_WINDOW
#include "app/Unit1.h"
#include "app/WindowDisplay.h"
#endif

#include <iostream>
#include <malloc.h>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// A comparison loads file after file whole, a megabyte or more each. Left to its defaults the
// allocator maps each block fresh and hands it back when freed, so every page of every file
// is faulted in anew; keeping freed memory for reuse makes reading run at the speed of the
// copy. The files are read on a second thread: with a heap of its own it would map every
// block fresh whatever the threshold, so all threads share one. The window's run is the same
// run, so both paths get the same settings.
void ApplyMemorySettings()
{
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TOP_PAD, 64 * 1024 * 1024);
}

} // namespace

int main(int argc, char** argv)
{
    ApplyMemorySettings();
    if (argc > 1 && parivox::IsCommandLineCommand(argv[1])) {
        const std::vector<std::string> args(argv + 1, argv + argc);
        parivox::TCommandLineIO io{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, {}};
        return parivox::RunCommandLine(args, io);
    }
#ifdef PARIVOX_WITH_WINDOW
    if (!parivox::WindowHasDisplay(parivox::CurrentDisplayEnvironment(argc, argv))) {
        std::cerr << parivox::NoDisplayMessage << '\n';
        return 2;
    }
    // "--" ends the options: the window's folder follows, whatever its first character.
    std::vector<char*> windowArgv(argv, argv + argc + 1);
    if (argc > 1 && std::string_view(argv[1]) == "--")
        windowArgv.erase(windowArgv.begin() + 1);
    return parivox::RunWindow(static_cast<int>(windowArgv.size()) - 1, windowArgv.data());
#else
    std::cerr << "parivox: built without the window; see parivox --help\n";
    return 2;
#endif
}

// Program entry: the command line when the first argument names a command, else the window.

#include "app/CommandLine.h"

#ifdef PARIVOX_WITH_WINDOW
#include "app/Unit1.h"
#endif

#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    if (argc > 1 && parivox::IsCommandLineCommand(argv[1])) {
        const std::vector<std::string> args(argv + 1, argv + argc);
        parivox::TCommandLineIO io{std::cout, std::cerr, isatty(STDERR_FILENO) == 1, {}};
        return parivox::RunCommandLine(args, io);
    }
#ifdef PARIVOX_WITH_WINDOW
    return parivox::RunWindow(argc, argv);
#else
    std::cerr << "parivox: built without the window; see parivox --help\n";
    return 2;
#endif
}

// Program entry: the command line when the first argument names a command or is an option,
// else the window, a program of its own (WindowMain.cpp) started in this one's place: a
// command never loads the window's libraries, whose loading alone would cost it tens of
// milliseconds.

#include "app/CommandLine.h"
#include "app/MemorySettings.h"
#include "platform/DescriptorOutput.h"
#include "platform/ProgramArguments.h"
#include "platform/Terminal.h"

#ifdef PARIVOX_WITH_WINDOW
#include "app/WindowDisplay.h"
#include "platform/ProgramImage.h"
#endif

#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    parivox::ApplyMemorySettings();
    parivox::PrepareStandardStreams();
    if (argc > 1 && parivox::IsCommandLineCommand(argv[1])) {
        parivox::ReportBrokenPipes();
        const std::vector<std::string> args = parivox::ProgramArguments(argc, argv);
        // Standard output through a buffer that keeps the reason of a failed write.
        parivox::TDescriptorOutput outBuffer(parivox::TStandardStream::Output);
        std::ostream out(&outBuffer);
        using parivox::TStandardStream;
        parivox::TCommandLineIO io{out,
                                   std::cerr,
                                   parivox::IsTerminal(TStandardStream::Error),
                                   {},
                                   parivox::IsTerminal(TStandardStream::Output),
                                   parivox::TerminalColumns(TStandardStream::Error)};
        return parivox::RunCommandLine(args, io);
    }
    // "--" ends the options: the window's folder follows, whatever its first character.
    std::vector<char*> windowArgv(argv, argv + argc + 1);
    if (argc > 1 && std::string_view(argv[1]) == "--")
        windowArgv.erase(windowArgv.begin() + 1);
    // The window takes one folder, then only Qt's options: a second operand means the first
    // was a mistyped command ("parivox comapre FOLDER"), not a folder to open.
    if (windowArgv.size() > 3 && windowArgv[2][0] != '-') {
        std::cerr << "parivox: unknown command '" << windowArgv[1] << "'\n"
                  << parivox::UsageHint << std::flush;
        return 2;
    }
#ifdef PARIVOX_WITH_WINDOW
    if (!parivox::WindowHasDisplay(parivox::CurrentDisplayEnvironment(argc, argv))) {
        std::cerr << parivox::NoDisplayMessage << '\n';
        return 2;
    }
    // Beside this program in a build tree, in libexec where the package installs it.
    const std::string folder = parivox::OwnProgramFolder();
    std::string path, failure = "the folder of this program is unknown";
    for (const char* window : {"parivox-window", "../libexec/parivox/parivox-window"}) {
        if (folder.empty())
            break;
        path = folder + window;
        failure = parivox::ReplaceProcess(path, windowArgv.data()); // returns on failure only
    }
    std::cerr << "parivox: cannot start the window " << (path.empty() ? "program" : path) << ": "
              << failure << '\n';
    return 2;
#else
    std::cerr << "parivox: built without the window; see parivox --help\n";
    return 2;
#endif
}

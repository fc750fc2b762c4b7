// Program entry: the command line when the first argument names a command or is an option,
// else the window, a program of its own (app/qt/WindowMain.cpp) started in this one's place: a
// command never loads the window's libraries, whose loading alone would cost it tens of
// milliseconds.

#include "app/cli/CommandLine.h"
#include "platform/AllocatorTuning.h"
#include "platform/DescriptorOutput.h"
#include "platform/ProgramArguments.h"
#include "platform/Terminal.h"

#ifdef _WIN32
#include "app/cli/win32/ConsoleStart.h"
#endif
#ifdef PARIVOX_WITH_WINDOW
#include "app/cli/WindowDisplay.h"
#include "app/cli/WindowLaunch.h"
#include "platform/ProgramImage.h"
#endif

#include <iostream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    parivox::KeepFreedMemoryForReuse();
    parivox::PrepareStandardStreams();
    if (argc > 1 && parivox::IsCommandLineCommand(argv[1])) {
        parivox::ReportBrokenPipes();
        const std::vector<std::string> args = parivox::ProgramArguments(argc, argv);
        // Standard output through a buffer that keeps the reason of a failed write.
        parivox::TDescriptorOutput outBuffer(parivox::TStandardStream::Output);
        std::ostream out(&outBuffer);
        using parivox::TStandardStream;
        const bool errIsTerminal = parivox::IsTerminal(TStandardStream::Error);
        parivox::TCommandLineIO io{out,
                                   std::cerr,
                                   errIsTerminal,
                                   {},
                                   parivox::IsTerminal(TStandardStream::Output),
                                   parivox::TerminalColumns(TStandardStream::Error),
                                   errIsTerminal
                                       && parivox::TerminalTakesEscapes(TStandardStream::Error)};
        return parivox::RunCommandLine(args, io);
    }
    // "--" ends the options: the window's folder follows, whatever its first character.
    std::vector<std::string> folderAndOptions(argv + 1, argv + argc);
    if (!folderAndOptions.empty() && folderAndOptions.front() == "--")
        folderAndOptions.erase(folderAndOptions.begin());
    // The window takes one folder, then only Qt's options: a second operand means the first
    // was a mistyped command ("parivox comapre FOLDER"), not a folder to open.
    if (folderAndOptions.size() > 1 && !folderAndOptions[1].starts_with('-')) {
        std::cerr << "parivox: unknown command '" << folderAndOptions.front() << "'\n"
                  << parivox::UsageHint << std::flush;
        return 2;
    }
#ifdef PARIVOX_WITH_WINDOW
    // Qt's options alone decide the display: the folder is none of them.
    std::vector<char*> qtArgv{argv[0]};
    for (std::size_t i = 1; i < folderAndOptions.size(); ++i)
        qtArgv.push_back(folderAndOptions[i].data());
    qtArgv.push_back(nullptr);
    if (!parivox::WindowHasDisplay(parivox::CurrentDisplayEnvironment(
            static_cast<int>(qtArgv.size() - 1), qtArgv.data()))) {
        std::cerr << parivox::NoDisplayMessage << '\n';
        return 2;
    }
    std::cerr << parivox::StartWindowProgram(parivox::OwnProgramFolder(),
                                             parivox::WindowProgramArguments(folderAndOptions));
    return 2;
#elif defined(_WIN32)
    // Double-clicked in Explorer or the Start menu: the window, as the program's name promises.
    if (folderAndOptions.empty() && parivox::win32::AloneOnConsole()) {
        const std::string failure = parivox::win32::StartWindowBeside();
        if (failure.empty())
            return 0;
        parivox::win32::ShowStartFailure("parivox: " + failure);
        return 2;
    }
    std::cerr << "parivox: the window is parivoxw.exe, beside this program; see parivox --help\n";
    return 2;
#else
    std::cerr << "parivox: built without the window; see parivox --help\n";
    return 2;
#endif
}

#include "app/cli/win32/ConsoleStart.h"

#include "platform/FileError.h"
#include "platform/ProgramImage.h"
#include "platform/win32/Wide.h"

#include <array>
#include <windows.h>

namespace parivox::win32 {

bool AloneOnConsole()
{
    // Room for two: a second process is all that needs telling apart.
    std::array<DWORD, 2> processes{};
    return ::GetConsoleProcessList(processes.data(), static_cast<DWORD>(processes.size())) == 1;
}

std::string StartWindowBeside()
{
    const std::string folder = OwnProgramFolder();
    const std::string path = folder + "parivoxw.exe";
    if (folder.empty())
        return "cannot start the window: the folder of this program is unknown";
    std::wstring program = Widen(path);
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // Its own working folder stays this one's: the Start menu's shortcut gives the same to both.
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process))
        return "cannot start the window " + path + ": "
               + SystemErrorText(static_cast<int>(::GetLastError()));
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return {};
}

void ShowStartFailure(const std::string& message)
{
    ::MessageBoxW(nullptr, Widen(message).c_str(), L"Parivox", MB_OK | MB_ICONERROR);
}

} // namespace parivox::win32

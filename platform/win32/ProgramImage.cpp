/*
 * Finds the folder of the running executable, and answers a request to replace the process with a
 * refusal text.
 */
#include "platform/ProgramImage.h"

#include "platform/Directory.h"
#include "platform/win32/Wide.h"

#include <windows.h>

namespace parivox {

std::string OwnProgramFolder()
{
    std::wstring path(32768, L'\0');
    const DWORD length
        = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path cut short returns the buffer's full size, so that counts as failure too.
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    return ExtractFilePath(win32::Narrow(path));
}

std::string ReplaceProcess(const std::string&, char**)
{
    return "a program is not started in place of another on Windows";
}

} // namespace parivox

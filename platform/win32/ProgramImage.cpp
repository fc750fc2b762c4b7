#include "platform/ProgramImage.h"

#include "platform/win32/Wide.h"

#include <windows.h>

namespace parivox {

std::string OwnProgramFolder()
{
    std::wstring path(32768, L'\0');
    const DWORD length
        = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size())
        return {};
    path.resize(length);
    return win32::Narrow(path.substr(0, path.find_last_of(L"\\/") + 1));
}

std::string ReplaceProcess(const std::string&, char**)
{
    return "a program is not started in place of another on Windows";
}

} // namespace parivox

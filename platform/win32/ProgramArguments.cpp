/*
 * Returns the arguments after the program name as UTF-8, split from the wide command line. If that
 * split fails or its count differs from argc, argv is passed on unchanged.
 */
#include "platform/ProgramArguments.h"

#include "platform/win32/Wide.h"

#include <shellapi.h>

namespace parivox {

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide || count != argc) {
        if (wide)
            ::LocalFree(wide);
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i)
        arguments.push_back(win32::Narrow(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

} // namespace parivox

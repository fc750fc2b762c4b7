#pragma once
// The program's arguments as UTF-8 text, whatever the system hands main: on Windows main's
// own are in the ANSI code page, so they are read again from the system's UTF-16.

#include <string>
#include <vector>

namespace parivox {

// argv[1] to argv[argc - 1].
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace parivox

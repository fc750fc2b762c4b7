#pragma once
// This program's own file, and another program put in its place: the window is a program of
// its own beside the command line's, so that a command starts without loading the window's
// libraries.

#include <string>

namespace parivox {

// The folder of the running program's file, with a trailing delimiter; empty when the system
// does not say.
std::string OwnProgramFolder();

// Runs `path` in place of this process with `argv` (argv[0] first, null-terminated). Returns
// only when that fails, with the reason. POSIX systems only; on Windows the window is started
// as a program of its own, and this returns at once.
std::string ReplaceProcess(const std::string& path, char** argv);

} // namespace parivox

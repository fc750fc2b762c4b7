#pragma once
// parivox.exe double-clicked: Explorer and the Start menu start a console program on a console
// of its own, which closes with it, so a message there is gone before it is read. Started so,
// with nothing to do, the command line opens the window program beside it instead; started
// from a console it stays the command line.

#include <string>

namespace parivox::win32 {

// Whether this process is alone on its console, as a console program started from Explorer
// is; false without a console or when a shell shares it.
bool AloneOnConsole();

// Starts parivoxw.exe from this program's folder, with no argument, and does not wait for it.
// Empty when it started, else "cannot start the window PATH: REASON".
std::string StartWindowBeside();

// Shows a failure in a message box: on a console of its own nobody reads standard error.
void ShowStartFailure(const std::string& message);

} // namespace parivox::win32

#pragma once
// The console's escape-sequence processing, for the Windows part of the door, with the system
// calls it makes handed in, so that a console that refuses the mode can be stood in for.

#include <windows.h>

namespace parivox::win32 {

struct TConsoleModeCalls {
    BOOL(WINAPI* Get)(HANDLE, LPDWORD);
    BOOL(WINAPI* Set)(HANDLE, DWORD);
};

// Turns on ENABLE_VIRTUAL_TERMINAL_PROCESSING on `console` unless it is on already; false
// when `console` is no console or refuses the mode, which then prints escape sequences as
// text.
bool TurnOnEscapes(HANDLE console, const TConsoleModeCalls& calls) noexcept;

} // namespace parivox::win32

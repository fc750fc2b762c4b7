// The progress line's console: escape sequences only where the console takes them.

#include "platform/win32/Console.h"

#include <gtest/gtest.h>

namespace parivox {
namespace {

// A console standing in for the system's: its mode, whether it refuses the virtual-terminal
// mode (a console before Windows 10, or one set to its legacy mode), the modes asked for.
struct TFakeConsole {
    bool IsConsole = true;
    bool Refuses = false;
    DWORD Mode = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    int Sets = 0;
};
TFakeConsole Fake;

BOOL WINAPI FakeGet(HANDLE, LPDWORD mode)
{
    *mode = Fake.Mode;
    return Fake.IsConsole;
}

BOOL WINAPI FakeSet(HANDLE, DWORD mode)
{
    ++Fake.Sets;
    if (!Fake.IsConsole || (Fake.Refuses && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING))) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Fake.Mode = mode;
    return TRUE;
}

TEST(Console, EscapesOnlyWhereTheConsoleTakesThem)
{
    constexpr DWORD plain = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
    struct Case {
        const char* Name;
        TFakeConsole Console;
        bool Escapes;
        DWORD ModeAfter;
        int Sets;
    };
    const Case cases[] = {
        {"takes the mode",
         {true, false, plain, 0},
         true,
         plain | ENABLE_VIRTUAL_TERMINAL_PROCESSING,
         1},
        {"has it already",
         {true, false, plain | ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0},
         true,
         plain | ENABLE_VIRTUAL_TERMINAL_PROCESSING,
         0},
        {"refuses it", {true, true, plain, 0}, false, plain, 1},
        {"no console", {false, false, 0, 0}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Fake = c.Console;
        EXPECT_EQ(c.Escapes, win32::TurnOnEscapes(nullptr, {&FakeGet, &FakeSet}));
        EXPECT_EQ(c.ModeAfter, Fake.Mode);
        EXPECT_EQ(c.Sets, Fake.Sets);
    }
}

} // namespace
} // namespace parivox

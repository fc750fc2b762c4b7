// Test main for the progress viewer's Win32 backend. Built with PARIVOX_PROGRESS_WINDOWLESS the
// process first moves to a window station of its own, which shows nothing (as a service's
// does), so every viewer of the binary runs without a window.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <windows.h>

int main(int argc, char** argv)
{
#ifdef PARIVOX_PROGRESS_WINDOWLESS
    const std::wstring name = L"ParivoxTests" + std::to_wstring(GetCurrentProcessId());
    HWINSTA station = CreateWindowStationW(name.c_str(), 0, WINSTA_ALL_ACCESS, nullptr);
    if (!station || !SetProcessWindowStation(station)) {
        std::fprintf(stderr, "no window station of the tests' own (error %lu)\n", GetLastError());
        return 1;
    }
#endif
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

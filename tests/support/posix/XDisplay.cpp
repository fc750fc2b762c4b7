/*
 * Connects to an X display by retrying until a deadline. TDisplayWait takes the name from DISPLAY,
 * keeps the connection OpenXDisplay() gives it and releases it through CloseXDisplay() at the end
 * of its life.
 */
#include "tests/support/XDisplay.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

#include <X11/Xlib.h>

namespace parivox::test {

void* OpenXDisplay(const std::string& name, std::chrono::milliseconds patience)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (Display* display = XOpenDisplay(name.c_str()))
            return display;
        // Checked after a try, so even a patience of zero makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

void CloseXDisplay(void* display)
{
    if (display)
        XCloseDisplay(static_cast<Display*>(display));
}

TDisplayWait::TDisplayWait(std::chrono::milliseconds patience)
{
    const char* name = std::getenv("DISPLAY");
    // Leaves FOk true and FDisplay null, which CloseXDisplay() accepts.
    if (!name || !*name)
        return;
    // The test of this wait itself shortens it.
    if (const char* ms = std::getenv("PARIVOX_TEST_DISPLAY_PATIENCE_MS"))
        patience = std::chrono::milliseconds(std::atoll(ms));
    FDisplay = OpenXDisplay(name, patience);
    FOk = FDisplay != nullptr;
    if (!FOk)
        std::fprintf(stderr, "The X display \"%s\" did not answer within %.1f s.\n", name,
                     std::chrono::duration<double>(patience).count());
}

TDisplayWait::~TDisplayWait()
{
    CloseXDisplay(FDisplay);
}

} // namespace parivox::test

// The window's program, which parivox starts in its own place when no command is given
// (main.cpp): its arguments are the window's folder and Qt's options, already sorted out.

#include "app/MemorySettings.h"
#include "app/Unit1.h"
#include "platform/Terminal.h"

int main(int argc, char** argv)
{
    parivox::ApplyMemorySettings();
    parivox::PrepareStandardStreams();
    return parivox::RunWindow(argc, argv);
}

// The window's program, which parivox starts in its own place when no command is given
// (main.cpp): its arguments are "-- FOLDER" when a folder is given, then Qt's options.

#include "app/MemorySettings.h"
#include "app/Unit1.h"
#include "app/WindowLaunch.h"
#include "platform/Terminal.h"

int main(int argc, char** argv)
{
    parivox::ApplyMemorySettings();
    parivox::PrepareStandardStreams();
    // Out of Qt's sight: a folder named "-reverse" is no option of Qt's.
    const std::optional<std::string> folder = parivox::TakeWindowFolder(argc, argv);
    return parivox::RunWindow(argc, argv, folder);
}

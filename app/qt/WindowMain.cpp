// The window's program, which parivox starts in its own place when no command is given
// (app/cli/main.cpp): its arguments are "-- FOLDER" when a folder is given, then Qt's options.

#include "app/qt/Unit1.h"
#include "app/qt/WindowFolder.h"
#include "platform/AllocatorTuning.h"
#include "platform/Terminal.h"

int main(int argc, char** argv)
{
    // The window's run is the command line's run: the same allocator settings.
    parivox::KeepFreedMemoryForReuse();
    parivox::PrepareStandardStreams();
    // Out of Qt's sight: a folder named "-reverse" is no option of Qt's.
    const std::optional<std::string> folder = parivox::TakeWindowFolder(argc, argv);
    return parivox::RunWindow(argc, argv, folder);
}

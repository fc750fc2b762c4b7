#pragma once
// The window program's side of parivox's hand-over (app/cli/WindowLaunch.h): the folder
// arrives as "-- FOLDER" ahead of Qt's options and leaves before Qt reads them.

#include <optional>
#include <string>

namespace parivox {

// Takes a leading "-- FOLDER" out of the window program's `argv` (argc shrinks, the rest moves
// up) and gives the folder; nothing when the arguments begin otherwise.
std::optional<std::string> TakeWindowFolder(int& argc, char** argv);

} // namespace parivox

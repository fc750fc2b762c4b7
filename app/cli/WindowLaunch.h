#pragma once
// How parivox hands the window to its own program (parivox-window): the folder travels as
// "-- FOLDER" ahead of Qt's options and is taken out before Qt reads them
// (app/qt/WindowFolder.h), so that a folder named like one of Qt's options ("-reverse",
// "-sync") stays a folder.

#include <string>
#include <vector>

namespace parivox {

// The window program's arguments after its name for parivox's `folderAndOptions` (the folder
// first, when given, then Qt's options): "--", the folder, the options.
std::vector<std::string> WindowProgramArguments(const std::vector<std::string>& folderAndOptions);

// Runs the window's program in place of this one, looking beside this program's folder
// `ownFolder` and then in ../libexec/parivox/; `args` follow its name. Returns only when no
// place starts, with a line for each place tried and that place's own reason ("parivox:
// cannot start the window PATH: REASON", control bytes of the path escaped).
std::string StartWindowProgram(const std::string& ownFolder, const std::vector<std::string>& args);

} // namespace parivox

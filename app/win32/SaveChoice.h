#pragma once
// What the save dialog's choices mean: where it starts, and the file a chosen type writes.

#include <string>

namespace parivox::win32 {

// The folder the save dialog opens in while no file was saved yet: the designed folder when
// it exists, else the user's Documents (the Start menu's shortcut would give the program's own
// folder, where a user cannot find the report again).
std::wstring SaveStartFolder();

// The types the save dialog offers, in its order (its filter index, from 1).
enum class TSaveType : unsigned { Text = 1, Workbook = 2, AllFiles = 3 };

// The file written for `name` as chosen in the dialog with `type` beside it: the type decides
// the extension, and the extension the format, so a name still ending in the other type's
// extension takes this type's ("report.txt" as a workbook is "report.xlsx"); "All files"
// writes the name as given.
std::wstring SaveNameForType(std::wstring name, TSaveType type);

} // namespace parivox::win32

#pragma once
// The system's dialogs the window asks its folder and its save name with.

#include <optional>
#include <string>
#include <windows.h>

namespace parivox::win32 {

// The folder chosen in the shell's folder dialog, opened at `start`; nothing when cancelled.
// Raises when the dialog cannot be made.
std::optional<std::string> AskFolder(HWND owner, const std::wstring& start);

// The file name chosen in the save dialog, `offered` first, in the folder SaveStartFolder()
// gives, its extension made the chosen type's; nothing when cancelled.
std::optional<std::wstring> AskSaveFileName(HWND owner, const std::wstring& offered);

} // namespace parivox::win32

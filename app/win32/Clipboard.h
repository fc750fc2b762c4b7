#pragma once
// The clipboard as the window fills it: Unicode text.

#include <string>
#include <windows.h>

namespace parivox::win32 {

// Puts `text` on the clipboard in place of what it held; raises when it cannot be opened or
// memory for the text cannot be had.
void PutTextOnClipboard(HWND owner, const std::wstring& text);

} // namespace parivox::win32

#pragma once
// The window's texts between the program's UTF-8 and the controls' UTF-16.

#include <string>
#include <string_view>

namespace parivox::win32 {

std::wstring WideText(std::string_view utf8);
std::string Utf8Text(std::wstring_view wide);

} // namespace parivox::win32

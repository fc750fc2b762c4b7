#pragma once
// How a file or folder name is shown. Names stay the bytes the file system gave; most are
// UTF-8, but names unpacked from Windows archives keep their code page 1251 bytes. Each
// part of a path between '/' delimiters is read on its own: as UTF-8 when its bytes are
// valid UTF-8, else as code page 1251, so "\xCF\xF0.dbf" shows as "Пр.dbf", not "??.dbf".

#include <string>
#include <string_view>

namespace parivox {

bool IsValidUtf8(std::string_view bytes) noexcept;

// The name as UTF-8 text, for the window and standard error.
std::string FileNameToUtf8(std::string_view name);
// The name as ANSI text, for reports and messages (a character the page lacks becomes '?').
std::string FileNameToAnsi(std::string_view name);

} // namespace parivox

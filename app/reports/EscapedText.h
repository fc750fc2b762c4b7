#pragma once
// Text for a terminal: names read from files and folders may hold control bytes (a field name
// that begins with a carriage return would overwrite the line it is printed on).

#include <string>
#include <string_view>

namespace parivox {

// `text` with its control bytes written in C's escapes, as `ls --quoting-style=escape` writes
// them but with a blank left as it is: \a \b \t \n \v \f \r, any other byte below 0x20 and
// DEL as three octal digits (\033). A backslash stays one, so a Windows path and a message
// naming it read the same on standard output as on standard error. Bytes from 0x80 up (UTF-8
// text) pass unchanged.
std::string EscapeControlBytes(std::string_view text);

} // namespace parivox

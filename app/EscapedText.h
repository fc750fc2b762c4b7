#pragma once
// Text for a terminal: names read from files and folders may hold control bytes (a field name
// that begins with a carriage return would overwrite the line it is printed on).

#include <string>
#include <string_view>

namespace parivox {

// `text` with its control bytes written in C's escapes, as `ls --quoting-style=escape` writes
// them but with a blank left as it is: \a \b \t \n \v \f \r, any other byte below 0x20 and
// DEL as three octal digits (\033), and a backslash doubled so that the escapes stay
// unambiguous. Bytes from 0x80 up (UTF-8 text) pass unchanged.
std::string EscapeControlBytes(std::string_view text);

// A path escaped as EscapeControlBytes escapes a text, except that where the backslash is the
// path delimiter (Windows) it stays single: no name can hold one there.
std::string EscapePathControlBytes(std::string_view path);

} // namespace parivox

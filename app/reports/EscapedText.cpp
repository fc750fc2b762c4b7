/*
 * Makes control bytes visible in one pass over the text: seven take a letter escape, the others
 * three octal digits, and the rest is copied.
 */
#include "app/reports/EscapedText.h"

namespace parivox {

std::string EscapeControlBytes(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Unsigned, because a plain char may be signed and bytes from 0x80 up would then count as
        // below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\a':
            escaped += "\\a";
            continue;
        case '\b':
            escaped += "\\b";
            continue;
        case '\t':
            escaped += "\\t";
            continue;
        case '\n':
            escaped += "\\n";
            continue;
        case '\v':
            escaped += "\\v";
            continue;
        case '\f':
            escaped += "\\f";
            continue;
        case '\r':
            escaped += "\\r";
            continue;
        default:
            break;
        }
        if (byte < 0x20 || byte == 0x7f) {
            // The digits come from bits 6-7, 3-5 and 0-2: 0x1B gives \033, DEL gives \177.
            escaped += '\\';
            escaped += static_cast<char>('0' + (byte >> 6));
            escaped += static_cast<char>('0' + ((byte >> 3) & 7));
            escaped += static_cast<char>('0' + (byte & 7));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

} // namespace parivox

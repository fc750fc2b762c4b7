/*
 * Converts file names to UTF-8 or ANSI by deciding the encoding of each part between slashes
 * separately. Both conversions walk the name through ConvertParts, and IsValidUtf8 decides whether
 * a part is converted or copied unchanged.
 */
#include "platform/FileNameText.h"

#include "platform/CodePage.h"

#include <cstddef>

namespace parivox {

namespace {

// `name` with each part between '/' delimiters appended to the result by `convert`.
template <class TConvert>
std::string ConvertParts(std::string_view name, TConvert convert)
{
    std::string out;
    out.reserve(name.size());
    for (;;) {
        const std::size_t end = name.find('/');
        // With no slash left, end is npos and substr takes the rest, so the last part is converted
        // too, even an empty one: "a/" stays "a/".
        convert(name.substr(0, end), out);
        if (end == std::string_view::npos)
            return out;
        out += '/';
        name.remove_prefix(end + 1);
    }
}

} // namespace

bool IsValidUtf8(std::string_view bytes) noexcept
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t extra = 0;
        char32_t min = 0;
        char32_t cp = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            min = 0x80;
            cp = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
            cp = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            min = 0x10000;
            cp = lead & 0x07u;
        } else {
            return false;
        }
        // i is below the size here, so the subtraction cannot wrap; a sequence cut off at the end
        // is refused before its missing bytes are read.
        if (bytes.size() - i <= extra)
            return false;
        for (std::size_t j = 1; j <= extra; ++j) {
            const auto next = static_cast<unsigned char>(bytes[i + j]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each following byte adds six bits: D0 9F starts as 0x10 and becomes 0x41F, above the
            // minimum of 0x80 for two bytes.
            cp = (cp << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and code points past Unicode's end are no UTF-8.
        if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

std::string FileNameToUtf8(std::string_view name)
{
    return ConvertParts(name, [](std::string_view part, std::string& out) {
        out += IsValidUtf8(part) ? std::string(part) : AnsiToUtf8(part);
    });
}

std::string FileNameToAnsi(std::string_view name)
{
    // Bytes that are no UTF-8 are taken to be ANSI already.
    return ConvertParts(name, [](std::string_view part, std::string& out) {
        out += IsValidUtf8(part) ? Utf8ToAnsi(part) : std::string(part);
    });
}

} // namespace parivox

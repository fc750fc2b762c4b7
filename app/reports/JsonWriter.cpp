/*
 * Appends JSON text straight to the caller's string, placing commas, line breaks and indentation
 * by a stack with one flag per open object or array. Values and keys pass through BeforeValue,
 * which decides the separator; a key then sets FAfterKey so that its value follows it directly.
 * Nesting is not checked: the caller pairs each begin with its end and writes a key before each
 * value in an object.
 */
#include "app/reports/JsonWriter.h"

#include "platform/CodePage.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace parivox {

namespace {

// Whether `text` goes into a JSON string as it is: well-formed UTF-8 (RFC 3629) without a
// control character, a quote or a backslash. Nearly every value of a report is; the rest take
// the library's escaping.
bool JsonVerbatim(std::string_view text) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    while (p != end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c < 0x20 || c == '"' || c == '\\')
                return false;
            ++p;
            continue;
        }
        std::size_t tail = 0;
        unsigned char low = 0x80, high = 0xBF; // the bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            tail = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            tail = 2;
            // E0 and F0 take a higher lower bound to bar overlong forms, ED a smaller upper one to
            // bar surrogates, F4 to end at U+10FFFF. So ED A0 80, which would be U+D800, fails.
            low = c == 0xE0 ? 0xA0 : 0x80;
            high = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            tail = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        // The length test stands first, so p[1] is read only when it exists: a tail of 2 needs
        // three bytes left.
        if (static_cast<std::size_t>(end - p) <= tail || p[1] < low || p[1] > high)
            return false;
        for (std::size_t i = 2; i <= tail; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        p += tail + 1;
    }
    return true;
}

void AppendJsonString(std::string& out, std::string_view utf8)
{
    if (!JsonVerbatim(utf8)) {
        out += JsonString(utf8);
        return;
    }
    out += '"';
    out += utf8;
    out += '"';
}

} // namespace

std::string JsonString(std::string_view utf8)
{
    // With the library's default handler, dump would throw on bad UTF-8 instead of replacing it.
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TJsonWriter::TJsonWriter(std::string& out, int indent) : FOut(out), FIndent(indent) {}

void TJsonWriter::NewLine()
{
    if (FIndent < 0)
        return;
    FOut += '\n';
    // Depth is the number of open containers. Close pops its entry before calling this, so a
    // closing bracket lines up with the line its container began on.
    FOut.append(FHasMember.size() * static_cast<std::size_t>(FIndent), ' ');
}

void TJsonWriter::BeforeValue()
{
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    // A value at the top level has no container, hence neither comma nor line break.
    if (FHasMember.empty())
        return;
    if (FHasMember.back())
        FOut += ',';
    FHasMember.back() = true;
    NewLine();
}

void TJsonWriter::BeginObject()
{
    BeforeValue();
    FOut += '{';
    FHasMember.push_back(false);
}

void TJsonWriter::Close(char bracket)
{
    // Read before the pop, which discards it. An empty container closes on the spot, as {} or [].
    const bool hadMember = FHasMember.back();
    FHasMember.pop_back();
    if (hadMember)
        NewLine();
    FOut += bracket;
}

void TJsonWriter::EndObject()
{
    Close('}');
}

void TJsonWriter::BeginArray()
{
    BeforeValue();
    FOut += '[';
    FHasMember.push_back(false);
}

void TJsonWriter::EndArray()
{
    Close(']');
}

void TJsonWriter::Key(std::string_view utf8)
{
    BeforeValue();
    AppendJsonString(FOut, utf8);
    FOut += FIndent < 0 ? ":" : ": ";
    FAfterKey = true;
}

void TJsonWriter::QuotedKey(std::string_view literal)
{
    BeforeValue();
    FOut += literal;
    FOut += FIndent < 0 ? ":" : ": ";
    FAfterKey = true;
}

void TJsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    AppendJsonString(FOut, utf8);
}

void TJsonWriter::AnsiString(std::string_view ansi)
{
    // Every byte of the code page becomes one well-formed character: only a control, a quote
    // or a backslash needs escaping, and then the library writes it.
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '"' || c == '\\') {
            // Nothing has been written yet, so String can call BeforeValue itself without a second
            // comma.
            String(AnsiToUtf8(ansi));
            return;
        }
    }
    BeforeValue();
    FOut += '"';
    AppendAnsiToUtf8(FOut, ansi);
    FOut += '"';
}

void TJsonWriter::Number(std::int64_t value)
{
    BeforeValue();
    // The longest 64-bit value takes 20 characters with its sign, so the conversion always fits
    // and its error needs no look.
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    FOut.append(digits, end);
}

void TJsonWriter::Bool(bool value)
{
    BeforeValue();
    FOut += value ? "true" : "false";
}

void TJsonWriter::Null()
{
    BeforeValue();
    FOut += "null";
}

} // namespace parivox

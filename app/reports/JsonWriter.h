#pragma once
// A streaming JSON writer for the reports and `info`: members come out in the order they are
// written (a report reads start, end, files, remarks, count), and nothing but the text written
// so far is held, so a report of a million rows needs no document tree. Strings are escaped
// by nlohmann::json; a text that is not UTF-8 has its bad bytes replaced by U+FFFD.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

class TJsonWriter {
public:
    // `indent` spaces per level, or -1 for one compact line. Appends to `out`.
    TJsonWriter(std::string& out, int indent);

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The next member's name, inside an object.
    void Key(std::string_view utf8);
    // The same for a name already made into its string literal (JsonString), for a name
    // written on every row.
    void QuotedKey(std::string_view literal);
    void String(std::string_view utf8);
    // A text of the window's code page, as String(AnsiToUtf8(ansi)) writes it.
    void AnsiString(std::string_view ansi);
    void Number(std::int64_t value);
    void Bool(bool value);
    void Null();

private:
    void BeforeValue();
    void NewLine();
    void Close(char bracket);

    std::string& FOut;
    int FIndent;
    // One entry per open object or array: whether it has a member yet.
    std::vector<bool> FHasMember;
    bool FAfterKey = false;
};

// One JSON string literal, quotes included.
std::string JsonString(std::string_view utf8);

} // namespace parivox

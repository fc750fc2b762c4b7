// Locate: the input is one byte of options (its low bits, so a digit reads as options too)
//   bit 0  case-insensitive   bit 1  partial key   bit 2  OEM off
//   bit 3  one key value alone instead of an array
// then lines: the key field names (";"-separated), then one key value per line, typed by
// its first character: i integer, l 64-bit integer, f float, b truth ("1" true), n Null,
// e Empty, a an empty array, any other a text (the whole line). The search runs over the
// fixed table of every field type, deleted rows shown and hidden. It must find a row or
// not, or refuse with one of the search's messages; a found row is shown.

#include "fuzz/harness/Harness.h"
#include "fuzz/harness/TableWalk.h"
#include "platform/Exception.h"
#include "platform/Variant.h"

#include <charconv>
#include <vector>

namespace parivox::fuzz {

namespace {

template <typename T>
T Number(std::string_view text)
{
    T value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

TVariant KeyOf(std::string_view line)
{
    const std::string_view rest = line.empty() ? line : line.substr(1);
    switch (line.empty() ? '\0' : line.front()) {
    case 'i':
        return TVariant(Number<int>(rest));
    case 'l':
        return TVariant(Number<std::int64_t>(rest));
    case 'f':
        return TVariant(Number<double>(rest));
    case 'b':
        return TVariant(rest == "1");
    case 'n':
        return TVariant::Null();
    case 'e':
        return TVariant();
    case 'a':
        return TVariant(std::vector<TVariant>{});
    default:
        return TVariant(std::string(line));
    }
}

} // namespace

void LocateInput(std::string_view input)
{
    const unsigned options = input.empty() ? 0 : static_cast<unsigned char>(input.front());
    std::string_view text = input.empty() ? input : input.substr(1);
    std::vector<std::string_view> lines;
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;
         text.remove_prefix(end + 1))
        lines.push_back(text.substr(0, end));
    lines.push_back(text);

    std::vector<TVariant> keys;
    for (std::size_t i = 1; i < lines.size(); ++i)
        keys.push_back(KeyOf(lines[i]));
    const TVariant values = (options & 8) && !keys.empty() ? keys.front() : TVariant(keys);

    TMemDBFTable table;
    table.SetOEM((options & 4) == 0);
    table.OpenFromBytes(CopyBytes(FixtureBytes()), CopyBytes(FixtureMemo()));
    for (const bool showDeleted : {true, false}) {
        table.SetShowDeleted(showDeleted);
        table.MoveFirst();
        const int before = table.RecordNumber();
        bool found = false;
        try {
            found = table.Locate(lines.front(), values, {(options & 1) != 0, (options & 2) != 0});
        } catch (const Exception& e) {
            Require(IsLocateRefusal(e.Message()), "unknown refusal: " + e.Message());
        }
        if (found)
            Require(!table.IsEmpty(), "a found row is not shown");
        else
            Require(table.RecordNumber() == before, "a search that found nothing moved");
        CheckWalks(table, false);
    }
}

} // namespace parivox::fuzz

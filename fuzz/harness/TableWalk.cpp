#include "fuzz/harness/TableWalk.h"

#include "fuzz/harness/Harness.h"
#include "platform/Exception.h"

#include <cstring>
#include <memory>
#include <vector>

namespace parivox::fuzz {

namespace {

// One read through an accessor: a value, or the engine's refusal. A field refuses some
// accessors by its type alone ("Cannot access field ... as type ..."), others by its text
// ("'x' is not a valid date"); either way the accessor is marked in `refused` and not tried
// again on that field's later rows. By type the throw would only repeat; by text the later
// rows' conversions are ones a mutation can as well bring to the first rows, and the throws
// are what a sanitized walk spends most of its time on.
template <typename F>
void Read(F&& read, unsigned accessor, unsigned& refused)
{
    if (refused & (1u << accessor))
        return;
    try {
        static_cast<void>(read());
    } catch (const Exception&) {
        refused |= 1u << accessor;
    }
}

void ReadEveryField(TMemDBFTable& table, std::vector<unsigned>& refusedAccessors)
{
    std::string text;
    refusedAccessors.resize(static_cast<std::size_t>(table.FieldCount()));
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TField& field = table.Fields(i);
        unsigned& refused = refusedAccessors[static_cast<std::size_t>(i)];
        Read([&] { return field.IsNull(); }, 0, refused);
        Read([&] { return field.ValueText(); }, 1, refused);
        Read([&] { return field.ValueInteger(); }, 2, refused);
        Read([&] { return field.ValueFloat(); }, 3, refused);
        Read([&] { return field.ValueDate(); }, 4, refused);
        Read([&] { return field.ValueBoolean(); }, 5, refused);
        Read([&] { return field.Value(); }, 6, refused);
        Read([&] { return field.ReadText(text); }, 7, refused);
    }
}

// Rows a walk checks in depth (a bookmark's round trip, every value through every accessor),
// from the walk's start: the forward walks begin at the first rows, the backward walks at the
// last. Deeper rows would only repeat that work on other bytes, which a mutation can as well
// put into these rows; with every row checked, an input of a few thousand short rows took
// a second, and the fuzzer spent its time on such inputs.
constexpr std::size_t RowsInDepth = 8;

void CheckRow(TMemDBFTable& table)
{
    const int number = table.RecordNumber();
    Require(number >= 1 && number <= table.RecordTotal(), "row number outside the store");
    const std::string bookmark = table.Bookmark();
    Require(bookmark.size() == 4, "a row without its bookmark");
    table.GotoBookmark(bookmark);
    Require(table.Bookmark() == bookmark && table.RecordNumber() == number,
            "a bookmark leads elsewhere");
}

} // namespace

TFileBytes CopyBytes(std::string_view bytes)
{
    std::unique_ptr<char[]> copy(new char[bytes.size()]);
    if (!bytes.empty())
        std::memcpy(copy.get(), bytes.data(), bytes.size());
    return TFileBytes(std::move(copy), bytes.size());
}

TVisibleRows CountVisible(const TMemDBFTable& table)
{
    const TRecordStore& rows = *table.Structure().Records;
    const std::size_t dataSize = static_cast<std::size_t>(table.DataSize());
    std::string text;
    TVisibleRows visible;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        text.assign(rows.Text(i).substr(0, dataSize));
        text.resize(dataSize, ' ');
        const bool shown = text[0] != '*';
        const bool matches = table.MatchesFilter(text.data());
        ++visible.View[0][1];
        visible.View[0][0] += shown;
        visible.View[1][1] += matches;
        visible.View[1][0] += shown && matches;
    }
    return visible;
}

void CheckWalks(TMemDBFTable& table, bool readValues)
{
    CheckWalks(table, CountVisible(table).Of(table), readValues, true);
}

void CheckWalks(TMemDBFTable& table, std::size_t expected, bool readValues, bool finds)
{
    const std::size_t total = static_cast<std::size_t>(table.RecordTotal());
    if (table.IsEmpty() != (expected == 0))
        throw TFinding("the view's emptiness disagrees with its " + std::to_string(expected)
                       + " visible rows");

    std::size_t forward = 0;
    std::vector<unsigned> refusedAccessors;
    for (table.MoveFirst(); !table.AtEnd(); table.MoveNext()) {
        Require(++forward <= total, "a forward walk visits more rows than the store holds");
        if (forward > RowsInDepth)
            continue;
        CheckRow(table);
        if (readValues)
            ReadEveryField(table, refusedAccessors);
    }
    if (forward != expected)
        throw TFinding("a forward walk visits " + std::to_string(forward) + " of "
                       + std::to_string(expected) + " visible rows");

    std::size_t backward = 0;
    for (table.MoveLast(); !table.AtBeginning(); table.MovePrior()) {
        Require(++backward <= total, "a backward walk visits more rows than the store holds");
        if (backward <= RowsInDepth)
            CheckRow(table);
    }
    Require(backward == expected, "a backward walk does not visit every visible row once");

    if (!finds)
        return;
    std::size_t found = 0;
    for (bool more = table.FindFirst(); more; more = table.FindNext())
        Require(++found <= total, "the finds visit more rows than the store holds");
    Require(found == expected, "the finds do not visit every visible row once");
}

std::string FixtureBytes()
{
    struct TFieldSpec {
        const char* Name;
        char Type;
        int Width;
        int Decimals;
    };
    constexpr TFieldSpec Fields[] = {
        {"NAME", 'C', 12, 0}, {"KOD", 'C', 13, 0}, {"QTY", 'N', 5, 0},  {"PRICE", 'N', 8, 2},
        {"RATE", 'F', 10, 3}, {"DAY", 'D', 8, 0},  {"FLAG", 'L', 1, 0}, {"NOTE", 'M', 10, 0},
    };
    // Each row: deletion flag, then the fields at their widths.
    const char* const Rows[] = {
        " Milk        4601234567890   12   12.50     1.250"
        "20240115T         1",
        " milk 2,5%   4601234567891  -7     0.13    -0.125"
        "20091231Y         2",
        "*\x8c\xae\xab\xae\xaa\xae      0000000000000    0     1.00 1.0E+0003"
        "00000000F          ",
        "   \xff\xa0 spaces 4609999      12a  1.2.3    abc      "
        "2009015 ?        x ",
        "                                                   "
        "        S          ",
        " Z           46012345678902147483648  -99.99 -1.5e-300"
        "20090230N     -0003",
    };
    std::string bytes(32, '\0');
    int recordSize = 1;
    for (const TFieldSpec& field : Fields) {
        std::string descriptor(32, '\0');
        std::memcpy(descriptor.data(), field.Name, std::strlen(field.Name));
        descriptor[11] = field.Type;
        descriptor[16] = static_cast<char>(field.Width);
        descriptor[17] = static_cast<char>(field.Decimals);
        bytes += descriptor;
        recordSize += field.Width;
    }
    bytes += '\r';
    const std::size_t headerSize = bytes.size();
    for (const char* row : Rows) {
        std::string text(row);
        text.resize(static_cast<std::size_t>(recordSize), ' ');
        bytes += text;
    }
    bytes += '\x1a';
    const std::size_t rowCount = std::size(Rows);
    bytes[0] = '\x83';
    bytes[1] = 24;
    bytes[2] = 1;
    bytes[3] = 15;
    bytes[4] = static_cast<char>(rowCount);
    bytes[8] = static_cast<char>(headerSize & 0xff);
    bytes[9] = static_cast<char>(headerSize >> 8);
    bytes[10] = static_cast<char>(recordSize & 0xff);
    bytes[11] = static_cast<char>(recordSize >> 8);
    return bytes;
}

std::string FixtureMemo()
{
    return std::string(512, '\0');
}

} // namespace parivox::fuzz

// Table: the input is a DBF file's bytes whose last byte also steers the run:
//   bit 0     OEM off
//   bits 1-2  0: a memo file too short for its header, else a whole one
//   bits 3-5  the filter's operator (6 and 7: no operator at all)
//   bits 6-7  which field the filter names (counted modulo the field count)
// The table is opened from the bytes; an opening must succeed or be refused with one of the
// engine's messages. Then every row is walked in two views, the second with the filter and the
// deleted rows switched both (the input's length picks which), and the fields of the first
// rows are read through every accessor.

#include "fuzz/harness/Harness.h"
#include "fuzz/harness/TableWalk.h"
#include "platform/Exception.h"

namespace parivox::fuzz {

namespace {

constexpr const char* Operators[] = {">=", "<=", "<>", ">", "<", "=", "", " "};

// "FIELD<op>VALUE", the value being the field's text in the first row, so that the
// comparison sees values the file really holds.
std::string FilterFor(const TMemDBFTable& table, unsigned control)
{
    const TDBFFieldList& fields = *table.Structure().Fields;
    const TRecordStore& rows = *table.Structure().Records;
    if (fields.empty())
        return Operators[(control >> 3) & 7];
    const TDBFFieldInfo& field = fields[(control >> 6) % fields.size()];
    std::string value;
    if (!rows.Empty()) {
        const std::string_view text = rows.Text(0);
        if (field.Offset < text.size())
            value = text.substr(field.Offset, field.Width);
    }
    return field.Name + Operators[(control >> 3) & 7] + value;
}

} // namespace

void TableInput(std::string_view input)
{
    const unsigned control = input.empty() ? 0 : static_cast<unsigned char>(input.back());
    TMemDBFTable table;
    table.SetOEM((control & 1) == 0);
    static const std::string shortMemo(100, '\0');
    static const std::string wholeMemo(512, '\0');
    try {
        table.OpenFromBytes(CopyBytes(input),
                            CopyBytes((control & 6) == 0 ? shortMemo : wholeMemo));
    } catch (const Exception& e) {
        Require(IsOpenRefusal(e.Message()), "unknown refusal: " + e.Message());
        Require(!table.Active(), "a refused table is open");
        return;
    }
    const TRecordStore& rows = *table.Structure().Records;
    std::int32_t deleted = 0;
    for (std::size_t i = 0; i < rows.Count(); ++i)
        deleted += rows.Text(i).front() == '*';
    Require(deleted == table.Structure().DeletedCount, "deleted rows miscounted");
    Require(table.RecordTotal() == static_cast<int>(rows.Count()),
            "row total differs from the store");

    // Two of the four views, the second the first's opposite in both settings, so each run
    // also switches both; the input's length picks the pair, so the corpus covers all four at
    // half the walking (the walks are most of a run's time). The first view is also read
    // value by value and walked by the finds, which fetch as the forward walk does.
    table.SetFilter(FilterFor(table, control));
    const TVisibleRows visible = CountVisible(table);
    const bool filtered = (input.size() & 1) != 0;
    const bool showDeleted = (input.size() & 2) != 0;
    for (const bool second : {false, true}) {
        table.SetFiltered(filtered != second);
        table.SetShowDeleted(showDeleted != second);
        CheckWalks(table, visible.Of(table), !second, !second);
    }
    table.CloseDataset();
    Require(!table.Active() && !table.MemoFileOpen(), "closing leaves the table or its memo open");
}

} // namespace parivox::fuzz

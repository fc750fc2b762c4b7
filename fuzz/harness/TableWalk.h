#pragma once
// What the table targets share: opening a table from bytes, walking it both ways against
// the visibility rules worked out row by row, and a small fixed table of every field type.

#include "dbf/MemDBFTable.h"

#include <string>
#include <string_view>

namespace parivox::fuzz {

// A copy of `bytes` in the block form the table takes over.
TFileBytes CopyBytes(std::string_view bytes);

// Rows of the store each view should show, by whether it is filtered and whether it shows
// deleted rows: deletion flag and filter applied to each row as a fetch sees it (padded with
// blanks to DataSize). One pass over the rows serves all four views.
struct TVisibleRows {
    std::size_t View[2][2] = {}; // [filtered][showDeleted]
    std::size_t Of(const TMemDBFTable& table) const
    {
        return View[table.Filtered()][table.ShowDeleted()];
    }
};
TVisibleRows CountVisible(const TMemDBFTable& table);

// Walks forward from MoveFirst and back from MoveLast, and with `finds` by FindFirst and
// FindNext, checking that each way visits `expected` rows and that row numbers and bookmarks
// hold; with `readValues`, every field of every row visited is read through every accessor
// (a read may be refused by the engine's exception, never otherwise).
void CheckWalks(TMemDBFTable& table, std::size_t expected, bool readValues, bool finds);
// Every way of walking the view as it is set, against its rows counted first.
void CheckWalks(TMemDBFTable& table, bool readValues);

// A dBase III table with a memo field and one field of every other type, its rows holding
// good, blank, odd and broken values (one row flagged deleted); and its memo file.
std::string FixtureBytes();
std::string FixtureMemo();

} // namespace parivox::fuzz

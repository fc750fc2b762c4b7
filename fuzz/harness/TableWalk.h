#pragma once
// What the table targets share: opening a table from bytes, walking it both ways against
// the visibility rules worked out row by row, and a small fixed table of every field type.

#include "dbf/MemDBFTable.h"

#include <string>
#include <string_view>

namespace parivox::fuzz {

// A copy of `bytes` in the block form the table takes over.
TFileBytes CopyBytes(std::string_view bytes);

// Rows of the store the table should show: deletion flag and filter applied to each row as
// a fetch sees it (padded with blanks to DataSize).
std::size_t CountVisible(const TMemDBFTable& table);

// Walks forward from MoveFirst and back from MoveLast, checking that each way visits
// CountVisible rows and that row numbers and bookmarks hold; with `readValues`, every field
// of every row visited is read through every accessor (a read may be refused by the
// engine's exception, never otherwise).
void CheckWalks(TMemDBFTable& table, bool readValues);

// A dBase III table with a memo field and one field of every other type, its rows holding
// good, blank, odd and broken values (one row flagged deleted); and its memo file.
std::string FixtureBytes();
std::string FixtureMemo();

} // namespace parivox::fuzz

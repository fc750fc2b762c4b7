#pragma once
// What opening a DBF file as a table gives, learnt from its header, its descriptors, its
// length and its memo file alone: the records are never read, so a folder of large files is
// judged in a moment.

#include <string>
#include <vector>

namespace parivox {

// The names of the fields a TMemDBFTable opened on `path` would have, in order. Raises the
// exception, with the message, that opening it would raise; the memo file is opened, locked
// and released the same way. A read failure past the descriptors, or a file too large for
// memory, is the one thing an open meets that this check cannot see.
std::vector<std::string> QuickCheckTable(const std::string& path);

} // namespace parivox

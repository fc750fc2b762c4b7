#pragma once
// What opening a DBF file as a table gives, learnt from its header, its descriptors, its
// length and its memo file alone: the records are never read, so a folder of large files is
// judged in a moment.

#include <string>
#include <vector>

namespace parivox {

class TFolderEntries;

// The names of the fields a TMemDBFTable opened on `path` would have, in order. Raises the
// exception, with the message, that opening it would raise; the memo file is opened, locked
// and released the same way. A read failure past the descriptors, or a file too large for
// memory, is the one thing an open meets that this check cannot see.
// `folder`, when it holds the entries of the file's folder, serves to find a memo file whose
// name differs in letter case without reading the folder again.
std::vector<std::string> QuickCheckTable(const std::string& path,
                                         const TFolderEntries* folder = nullptr);

} // namespace parivox

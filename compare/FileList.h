#pragma once
// Which files of a folder the comparison can use: the entries matching "*.dbf" (letter case
// ignored, directories included) that open as a table and carry the six fields of the export
// format (compare/ExportFormat.h). The window's file list and `parivox list` both come from here.

#include <string>
#include <vector>

namespace parivox {

struct TExportFileVerdict {
    std::string Name; // bare entry name as the file system gives it (UTF-8)
    bool Usable = false;
    std::string Reason;       // ANSI: the open failure's message, or "Field 'X' not found"
    std::string MissingField; // the first of the six fields that is absent, if that was why
    // Left out because the file (or its memo file) could not be opened or read, rather than
    // because it is no export: another program holding it, a permission, a failing disk.
    bool Unreadable = false;
};

// Every "*.dbf" entry of `folder` with its verdict, in enumeration order. The folder text is
// taken as typed: not trimmed, joined with a delimiter unless it ends in one (so an empty
// text means the root folder); a folder that does not exist gives an empty list.
std::vector<TExportFileVerdict> CheckExportFiles(const std::string& folder);

// The usable names, in the same order: the items of the window's file list.
std::vector<std::string> ListExportFiles(const std::string& folder);

} // namespace parivox

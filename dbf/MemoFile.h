#pragma once
// The memo file beside a DBF file, held open and locked while its table is open.
//
// No other holder may touch it until the table closes: the file is opened read-write
// (read-only when that is all the file allows) and locked exclusively without waiting
// (TFileHandle::OpenLocked), so a second holder, in this process or another, fails to open it.
// Only the 512-byte header is ever read.
// A table opened from bytes in memory hands its memo bytes over instead; the header is then
// read from them by the same rule.

#include "platform/Directory.h"
#include "platform/FileHandle.h"
#include "platform/FileRead.h"

#include <array>
#include <string>

namespace parivox {

class TMemoFile {
public:
    static constexpr std::size_t HeaderSize = 512;

    // Raises EFileError "Cannot open file \"%s\". %s" when the file is missing, not
    // readable or held by another.
    explicit TMemoFile(const std::string& path);
    // A memo file whose bytes are already in memory (a table opened from bytes); nothing is
    // opened or locked.
    explicit TMemoFile(TFileBytes bytes) noexcept;
    ~TMemoFile();
    TMemoFile(const TMemoFile&) = delete;
    TMemoFile& operator=(const TMemoFile&) = delete;

    // Reads the first 512 bytes; "Stream read error" when the file is shorter.
    void ReadHeader(std::array<char, HeaderSize>& header);

private:
    std::string FPath;
    TFileHandle FFile; // closed for the memory form
    TFileBytes FBytes; // the memory form's contents
};

// The memo file name of a DBF file: its extension (from the last "." of the file-name
// part) replaced by ".dbt", or ".dbt" appended when it has none.
std::string MemoFileNameFor(const std::string& dbfPath);

// `path` itself when it exists, else the entry of its folder whose name equals its file
// name ignoring letter case (SHOP.DBT serves shop.dbf), else `path` unchanged. `folder`, when
// it holds the entries of the path's folder, is asked instead of reading the folder again.
std::string ResolveFileNameCase(const std::string& path, const TFolderEntries* folder = nullptr);

} // namespace parivox

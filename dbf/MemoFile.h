#pragma once
// The memo file beside a DBF file, held open and locked while its table is open.
//
// No other program may touch the memo file until its table closes, so the file is opened
// read-write (read-only when that is all the file allows) and locked with
// flock(LOCK_EX | LOCK_NB): a second holder, in this process or another, fails to open it.
// Only the 512-byte header is ever read.

#include <array>
#include <string>

namespace parivox {

class TMemoFile {
public:
    static constexpr std::size_t HeaderSize = 512;

    // Raises EFileError "Cannot open file \"%s\". %s" when the file is missing, not
    // readable or held by another.
    explicit TMemoFile(const std::string& path);
    ~TMemoFile();
    TMemoFile(const TMemoFile&) = delete;
    TMemoFile& operator=(const TMemoFile&) = delete;

    // Reads the first 512 bytes; "Stream read error" when the file is shorter.
    void ReadHeader(std::array<char, HeaderSize>& header);

private:
    int FHandle = -1;
    std::string FPath;
};

// The memo file name of a DBF file: its extension (from the last "." of the file-name
// part) replaced by ".dbt", or ".dbt" appended when it has none.
std::string MemoFileNameFor(const std::string& dbfPath);

// `path` itself when it exists, else the entry of its folder whose name equals its file
// name ignoring letter case (SHOP.DBT serves shop.dbf), else `path` unchanged.
std::string ResolveFileNameCase(const std::string& path);

} // namespace parivox

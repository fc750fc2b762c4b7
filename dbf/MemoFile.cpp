/*
 * Reads a table's memo header from one of two sources and works out the memo's name on disk. The
 * constructor used decides the source: an open handle means the file, a closed one the bytes in
 * memory. MemoFileNameFor builds a name from the table's path, and ResolveFileNameCase can then
 * match it to an existing entry.
 */
#include "dbf/MemoFile.h"

#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"

#include <cstring>
#include <optional>
#include <utility>

namespace parivox {

TMemoFile::TMemoFile(const std::string& path) : FPath(path), FFile(TFileHandle::OpenLocked(path)) {}

TMemoFile::TMemoFile(TFileBytes bytes) noexcept : FBytes(std::move(bytes)) {}

TMemoFile::~TMemoFile() = default;

void TMemoFile::ReadHeader(std::array<char, HeaderSize>& header)
{
    if (!FFile.IsOpen()) {
        if (FBytes.Size() < header.size())
            throw Exception("Stream read error");
        std::memcpy(header.data(), FBytes.Data(), header.size());
        return;
    }
    if (!FFile.ReadAt(0, header.data(), header.size()))
        throw Exception("Stream read error");
}

std::string MemoFileNameFor(const std::string& dbfPath)
{
    const std::size_t start = ExtractFilePath(dbfPath).size();
    const std::size_t dot = dbfPath.rfind('.');
    // A dot before the file-name part belongs to a folder: "a.b/shop" gives "a.b/shop.dbt", not
    // "a.dbt".
    if (dot == std::string::npos || dot < start)
        return dbfPath + ".dbt";
    return dbfPath.substr(0, dot) + ".dbt";
}

std::string ResolveFileNameCase(const std::string& path, const TFolderEntries* folder)
{
    if (PathExists(path))
        return path;
    const std::string folderPath = ExtractFilePath(path);
    const std::size_t start = folderPath.size();
    std::optional<TFolderEntries> own;
    // A listing of another folder is passed over; own keeps the fresh one alive until the lookup
    // below.
    if (!folder || folder->Folder() != folderPath)
        folder = &own.emplace(start == 0 ? std::string(".") : folderPath);
    const std::string entry = folder->FindIgnoringCase(std::string_view(path).substr(start));
    return entry.empty() ? path : folderPath + entry;
}

} // namespace parivox

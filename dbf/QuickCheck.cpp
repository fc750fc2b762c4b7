#include "dbf/QuickCheck.h"

#include "dbf/DBFAccess.h"
#include "dbf/MemoFile.h"
#include "platform/AnsiText.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"
#include "platform/Regional.h"

#include <array>

namespace parivox {

std::vector<std::string> QuickCheckTable(const std::string& path, const TFolderEntries* folder)
{
    std::int64_t length = 0;
    const std::string head = ReadFileHead(path, TDBFAccess::CheckedHeadSize, length);
    TDBFAccess access;
    TByteStream stream(head.data(), head.size());
    access.CheckTable(stream, length);
    const TDBFStructure& s = access.Structure();

    // Then what the table does after the load, in its order: the memo file, the header's
    // date, the fields (no two of one name, letter case ignored).
    if (s.HasMemo) {
        TMemoFile memo(ResolveFileNameCase(MemoFileNameFor(path), folder));
        std::array<char, TMemoFile::HeaderSize> header{};
        memo.ReadHeader(header);
    }
    EncodeDate(s.FullYear(), s.Month, s.Day);

    std::vector<std::string> names;
    for (const TDBFFieldInfo& field : access.Fields()) {
        for (const std::string& earlier : names)
            if (AnsiSameText(earlier, field.Name))
                throw EDatabaseError(FormatStr("Duplicate field name '%s'", field.Name.c_str()));
        names.push_back(field.Name);
    }
    return names;
}

} // namespace parivox

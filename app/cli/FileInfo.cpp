/*
 * Gathers the facts of a DBF file into one TFileInfo and writes them as text or as JSON.
 * DescribeFile opens the table for the structure and the row counts, then reads the start of the
 * file again for the field letters, which the reader does not keep. Text from the table is turned
 * from ANSI into UTF-8 while the description is filled, so the writers use it as it stands. The
 * path is kept as given, and only the JSON forms convert it.
 */
#include "app/cli/FileInfo.h"

#include "app/reports/EscapedText.h"
#include "app/reports/JsonWriter.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileNameText.h"
#include "platform/FileRead.h"

#include <ostream>

namespace parivox {

namespace {

// The letter a field type is written with in a DBF header, for a header that no longer holds
// one (the file shrank since it was opened): the reader keeps the type, not the letter.
char TypeLetter(TFieldType type)
{
    // Several letters can share a type, so this is an approximation: a float field comes back as N
    // even if the header said F. A type not listed gives "?".
    switch (type) {
    case ftString:
        return 'C';
    case ftInteger:
    case ftFloat:
        return 'N';
    case ftBoolean:
        return 'L';
    case ftDate:
        return 'D';
    case ftMemo:
        return 'M';
    case ftBlob:
        return 'B';
    case ftDBaseOle:
        return 'G';
    default:
        return '?';
    }
}

} // namespace

TFileInfo DescribeFile(const std::string& file)
{
    TMemDBFTable table;
    table.SetFileName(file);
    table.OpenDataset();
    const TDBFStructure& s = table.Structure();
    TFileInfo info;
    info.File = file;
    info.Version = AnsiToUtf8(table.VersionName());
    info.LastUpdate = AnsiToUtf8(table.LastUpdate());
    // The date is kept twice: this regional text for the text form, and the numbers below for
    // JSON, where the result must not depend on regional settings.
    info.Year = s.FullYear();
    info.Month = s.Month;
    info.Day = s.Day;
    info.HeaderRecordCount = s.HeaderRecordCount;
    info.Rows = table.RecordTotal();
    info.Deleted = s.DeletedCount;
    info.CodePage = s.CodePage;
    info.HasMemo = s.HasMemo;
    // Without a field list the description is returned with no fields; the code below dereferences
    // the list.
    if (!s.Fields)
        return info;
    // The letter as the header holds it: F and N read alike, and so do O and a general field.
    constexpr std::size_t descriptorSize = 32, typeOffset = 11;
    std::int64_t length = 0;
    // Reads the 32 bytes at the start of the header and 32 more for each field. With three fields
    // that is 128 bytes, and the letters stand at offsets 43, 75 and 107.
    const std::string head = ReadFileHead(file, descriptorSize * (1 + s.Fields->size()), length);
    for (std::size_t i = 0; i < s.Fields->size(); ++i) {
        const TDBFFieldInfo& f = (*s.Fields)[i];
        const std::size_t at = descriptorSize * (1 + i) + typeOffset;
        // This second read can return fewer bytes than asked for, so the offset is checked for
        // each field and the letter is derived from the type when it lies past the end.
        const char letter = at < head.size() ? head[at] : TypeLetter(f.FieldType);
        info.Fields.push_back({AnsiToUtf8(f.Name), letter, f.Width, static_cast<int>(f.Decimals)});
    }
    return info;
}

void WriteInfoText(std::ostream& out, const TFileInfo& info)
{
    out << info.File << "\n  version: " << info.Version << "\n  last update: " << info.LastUpdate
        << "\n  header record count: " << info.HeaderRecordCount << "\n  rows loaded: " << info.Rows
        << "\n  deleted rows: " << info.Deleted << "\n  code page: " << info.CodePage
        << "\n  memo: " << (info.HasMemo ? "yes" : "no") << "\n  fields:\n";
    // A field name can hold control bytes, which would disturb the line if written raw, so the
    // name is escaped.
    for (const TFieldSummary& f : info.Fields)
        out << "    " << EscapeControlBytes(f.Name) << ' ' << f.Type << ' ' << f.Width << ' '
            << f.Decimals << '\n';
}

void WriteInfoJson(std::ostream& out, const TFileInfo& info)
{
    std::string json;
    TJsonWriter w(json, -1);
    w.BeginObject();
    w.Key("file");
    // JSON text has to be UTF-8, while a file name may be other bytes; the text form writes the
    // path unchanged.
    w.String(FileNameToUtf8(info.File));
    w.Key("version");
    w.String(info.Version);
    w.Key("last_update");
    // Padded with zeros to a fixed width, so that dates sort as text: 2024, 3, 7 gives 2024-03-07.
    // A date of all zeros is written as 0000-00-00.
    w.String(FormatStr("%04d-%02d-%02d", info.Year, info.Month, info.Day));
    w.Key("header_record_count");
    w.Number(info.HeaderRecordCount);
    w.Key("rows");
    w.Number(info.Rows);
    w.Key("deleted");
    w.Number(info.Deleted);
    w.Key("code_page");
    w.Number(info.CodePage);
    w.Key("has_memo");
    w.Bool(info.HasMemo);
    w.Key("fields");
    w.BeginArray();
    for (const TFieldSummary& f : info.Fields) {
        w.BeginObject();
        w.Key("name");
        w.String(f.Name);
        w.Key("type");
        w.String(std::string(1, f.Type));
        w.Key("width");
        w.Number(f.Width);
        w.Key("decimals");
        w.Number(f.Decimals);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    out << json << '\n';
}

// Keeps the one-line shape and the "file" key of the normal object, so a script can read either
// and tell a failure by the "error" key.
void WriteInfoErrorJson(std::ostream& out, const std::string& file, const std::string& ansiError)
{
    std::string json;
    TJsonWriter w(json, -1);
    w.BeginObject();
    w.Key("file");
    w.String(FileNameToUtf8(file));
    w.Key("error");
    w.String(AnsiToUtf8(ansiError));
    w.EndObject();
    out << json << '\n';
}

} // namespace parivox

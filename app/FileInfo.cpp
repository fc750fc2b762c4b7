/*
 * Gathers what a DBF file and its loaded table say about it into one TFileInfo and prints that as
 * indented text or as a one-line JSON object. DescribeFile opens the table, takes its values and
 * then reads the start of the file a second time for the field type letters. The writers work from
 * the filled TFileInfo alone and do not go back to the DBF file. Table text becomes UTF-8 as it is
 * gathered, so the writers need no code page for it.
 */
#include "app/FileInfo.h"

#include "app/EscapedText.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileRead.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <ostream>

namespace parivox {

namespace {

// The letter a field type is written with in a DBF header, for a header that no longer holds
// one (the file shrank since it was opened): the reader keeps the type, not the letter.
char TypeLetter(TFieldType type)
{
    // The way back is lossy: integer and float both give N, and a type not listed here gives a
    // question mark.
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

QString Json(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// The file as the messages spell it: passed through the code page the messages are held in.
QString JsonFile(const std::string& file)
{
    return Json(AnsiToUtf8(Utf8ToAnsi(file)));
}

void WriteJsonLine(std::ostream& out, const QJsonObject& object)
{
    // Compact output has no line breaks, and one inside a string is written as an escape, so an
    // object takes exactly one line and a reader can split the stream at '\n'.
    out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << '\n';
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
    // Values up to 50 count from 2000 and larger ones from 1900: 24 gives 2024, 50 gives 2050, 51
    // gives 1951 and 124 gives 2024.
    info.Year = s.Year <= 50 ? s.Year + 2000 : s.Year + 1900;
    info.Month = s.Month;
    info.Day = s.Day;
    info.HeaderRecordCount = s.HeaderRecordCount;
    info.Rows = table.RecordTotal();
    info.Deleted = s.DeletedCount;
    info.CodePage = s.CodePage;
    info.HasMemo = s.HasMemo;
    // Without a field list the description is returned with no fields, and the second read is
    // skipped.
    if (!s.Fields)
        return info;
    // The letter as the header holds it: F and N read alike, and so do O and a general field.
    constexpr std::size_t descriptorSize = 32, typeOffset = 11;
    std::int64_t length = 0;
    // One 32-byte block for the file header and one for each field, so three fields ask for 128
    // bytes.
    const std::string head = ReadFileHead(file, descriptorSize * (1 + s.Fields->size()), length);
    for (std::size_t i = 0; i < s.Fields->size(); ++i) {
        const TDBFFieldInfo& f = (*s.Fields)[i];
        // The first field's letter is at 32 + 11 = 43, the second's at 75. If the head came back
        // with 70 bytes, the first is taken from the file and the second falls back to TypeLetter.
        const std::size_t at = descriptorSize * (1 + i) + typeOffset;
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
    for (const TFieldSummary& f : info.Fields)
        out << "    " << EscapeControlBytes(f.Name) << ' ' << f.Type << ' ' << f.Width << ' '
            << f.Decimals << '\n';
}

void WriteInfoJson(std::ostream& out, const TFileInfo& info)
{
    QJsonArray fields;
    // QLatin1Char turns any byte into one character, so an odd type letter from 0x80 up still
    // gives valid JSON text.
    for (const TFieldSummary& f : info.Fields)
        fields.append(QJsonObject{{QStringLiteral("name"), Json(f.Name)},
                                  {QStringLiteral("type"), QString(QLatin1Char(f.Type))},
                                  {QStringLiteral("width"), f.Width},
                                  {QStringLiteral("decimals"), f.Decimals}});
    // Built from the numbers, not from the LastUpdate text that WriteInfoText prints: year 2024,
    // month 3, day 7 give 2024-03-07.
    const std::string lastUpdate = FormatStr("%04d-%02d-%02d", info.Year, info.Month, info.Day);
    // QJsonObject sorts its keys, so the line comes out in key order, with codePage first,
    // whatever the order here.
    WriteJsonLine(out, {{QStringLiteral("file"), JsonFile(info.File)},
                        {QStringLiteral("version"), Json(info.Version)},
                        {QStringLiteral("lastUpdate"), Json(lastUpdate)},
                        {QStringLiteral("headerRecordCount"), info.HeaderRecordCount},
                        {QStringLiteral("rows"), info.Rows},
                        {QStringLiteral("deleted"), info.Deleted},
                        {QStringLiteral("codePage"), info.CodePage},
                        {QStringLiteral("hasMemo"), info.HasMemo},
                        {QStringLiteral("fields"), fields}});
}

// The failure counterpart of WriteInfoJson: the same "file" key, with "error" in place of the
// details, so a reader can tell the two kinds of line apart by that key.
void WriteInfoErrorJson(std::ostream& out, const std::string& file, const std::string& ansiError)
{
    WriteJsonLine(out, {{QStringLiteral("file"), JsonFile(file)},
                        {QStringLiteral("error"), Json(AnsiToUtf8(ansiError))}});
}

} // namespace parivox

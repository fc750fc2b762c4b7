/*
 * Turns a finished comparison into CSV or JSON text held in one string. Both writers walk the
 * remarks in order, number them from 1 and look up each row's file name by its index in the
 * result's file list. CSV flattens the data to one line per row and can stay in ANSI or become
 * UTF-8, while JSON nests the rows under their remark and is UTF-8 throughout. The result itself
 * is only read.
 */
#include "app/ReportWriters.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace parivox {

// The twelve names must stay in the order of the fields array in ReportCsv; nothing checks that
// the two agree.
const char* const ReportCsvHeader = "remark,kind,barcode,names_in_block,name,file,record,"
                                    "category,deleted,additional,not_ean,too_long";

namespace {

// Any kind other than Names is written as not-ean, so a new kind needs its own case here.
const char* KindName(TRemarkKind kind)
{
    return kind == TRemarkKind::Names ? "names" : "not-ean";
}

void AppendCsvField(std::string& line, const std::string& value)
{
    // Quotes are added only where a comma, quote or line break would be misread. Inside them a
    // quote is doubled: Tea "Green", 5 becomes "Tea ""Green"", 5".
    if (value.find_first_of("\",\r\n") == std::string::npos) {
        line += value;
        return;
    }
    line += '"';
    for (const char c : value) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
}

// QString holds Unicode, so the ANSI bytes are converted to UTF-8 before Qt decodes them.
QString Json(const std::string& ansi)
{
    return QString::fromStdString(AnsiToUtf8(ansi));
}

} // namespace

// The milliseconds are decoded but not written, so the time is cut to the second, not rounded. No
// time zone is given.
std::string IsoDateTime(TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, millisecond);
    return FormatStr("%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
}

std::string ReportCsv(const TComparisonResult& result, bool utf8)
{
    // The header, the kinds and the numbers are plain ASCII and the same in both encodings, so
    // only text from the result goes through this.
    const auto text = [utf8](const std::string& ansi) { return utf8 ? AnsiToUtf8(ansi) : ansi; };
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    std::string csv = ReportCsvHeader;
    csv += "\r\n";
    int number = 0;
    // The number moves on for every remark, even one without rows, which gives no CSV line. This
    // keeps the numbers equal to those in ReportJson, where such a remark appears with an empty
    // rows array.
    for (const TRemark& remark : result.Remarks) {
        ++number;
        for (const TReportRow& row : remark.Rows) {
            // The remark's own values are repeated on each of its rows, so a line can be read
            // alone. A file index outside the list makes at() throw instead of reading past the
            // end.
            const std::string fields[] = {std::to_string(number),
                                          KindName(remark.Kind),
                                          text(remark.BarCode),
                                          std::to_string(remark.NamesInBlock),
                                          text(row.Name),
                                          text(result.Files.at(row.File)),
                                          std::to_string(row.Record),
                                          text(row.Category),
                                          flag(row.Deleted),
                                          flag(row.Additional),
                                          flag(remark.NotEan),
                                          flag(remark.TooLong)};
            bool first = true;
            for (const std::string& field : fields) {
                if (!first)
                    csv += ',';
                first = false;
                AppendCsvField(csv, field);
            }
            csv += "\r\n";
        }
    }
    return csv;
}

std::string ReportJson(const TComparisonResult& result)
{
    QJsonArray files;
    for (const std::string& file : result.Files)
        files.append(Json(file));
    QJsonArray remarks;
    int number = 0;
    for (const TRemark& remark : result.Remarks) {
        QJsonArray rows;
        for (const TReportRow& row : remark.Rows)
            rows.append(QJsonObject{{QStringLiteral("name"), Json(row.Name)},
                                    {QStringLiteral("file"), Json(result.Files.at(row.File))},
                                    {QStringLiteral("record"), row.Record},
                                    {QStringLiteral("category"), Json(row.Category)},
                                    {QStringLiteral("deleted"), row.Deleted},
                                    {QStringLiteral("additional"), row.Additional}});
        // The number is raised as it is written, so the first remark gets 1.
        remarks.append(
            QJsonObject{{QStringLiteral("remark"), ++number},
                        {QStringLiteral("kind"), QString::fromLatin1(KindName(remark.Kind))},
                        {QStringLiteral("barcode"), Json(remark.BarCode)},
                        {QStringLiteral("names_in_block"), remark.NamesInBlock},
                        {QStringLiteral("not_ean"), remark.NotEan},
                        {QStringLiteral("too_long"), remark.TooLong},
                        {QStringLiteral("rows"), rows}});
    }
    // The count is cast because QJsonValue takes qint64, not size_t. Objects come out sorted by
    // key, while the arrays keep the order in which they were filled.
    const QJsonObject document{
        {QStringLiteral("start"), QString::fromStdString(IsoDateTime(result.Start))},
        {QStringLiteral("end"), QString::fromStdString(IsoDateTime(result.End))},
        {QStringLiteral("files"), files},
        {QStringLiteral("remarks"), remarks},
        {QStringLiteral("remark_count"), static_cast<qint64>(result.Remarks.size())}};
    return QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace parivox

/*
 * Turns a comparison result into CSV or JSON, one remark at a time. The functions that return a
 * string run the streaming ones over a string sink, so both ways give the same bytes. A streaming
 * writer appends to the text of its piece output, spills after each remark and flushes once after
 * the last. Rows name their file by index into the list of shown file names, which is built before
 * the first remark. Remarks are numbered from 1 in the result's order, and a pending interrupt is
 * looked for between remarks, not inside one.
 */
#include "app/reports/ReportWriters.h"

#include "app/reports/JsonWriter.h"
#include "compare/BlockSummary.h"
#include "compare/KeptUtf8.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Signals.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>

namespace parivox {

const char* const ReportCsvHeader = "remark,kind,barcode,names_in_block,name,file,record,"
                                    "category,deleted,additional,not_ean,too_long,verdict,"
                                    "majority_name,restricted";

namespace {

const char* KindName(TRemarkKind kind)
{
    return kind == TRemarkKind::Names ? "names" : "not-ean";
}

// Made remark by remark, as the forms are written: no summary of the whole report is held.
std::optional<TBlockSummary> Summary(const TRemark& remark)
{
    // Without a summary the CSV leaves its verdict columns empty and the JSON leaves the members
    // out, so both writers must test the optional before using it.
    if (remark.Kind != TRemarkKind::Names)
        return std::nullopt;
    return SummariseBlock(remark);
}

} // namespace

// Works on bytes, so it suits either encoding. For example a"b,c becomes "a""b,c" with its outer
// quotes, while an empty value adds nothing and leaves an empty field between two commas. The
// separating commas are the caller's to write.
void AppendCsvField(std::string& line, std::string_view value)
{
    // One pass over the bytes: find_first_of asks memchr about each byte of the value.
    const bool quoted = std::any_of(value.begin(), value.end(), [](char c) {
        return c == '"' || c == ',' || c == '\r' || c == '\n';
    });
    if (!quoted) {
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

// Milliseconds are decoded because DecodeTime gives them, then dropped without rounding:
// 14:05:07.900 is still 14:05:07.
std::string IsoDateTime(TDateTime value)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, millisecond);
    // The offset is asked for the time being written, so start and end each get their own.
    const int offset = UtcOffsetMinutes(value);
    // The sign is printed apart from the digits. An offset of -210 gives magnitude 210, hence '-',
    // 210 / 60 = 3 and 210 % 60 = 30, "-03:30"; dividing the negative number would put a minus
    // sign into the minutes too.
    const int magnitude = offset < 0 ? -offset : offset;
    return FormatStr("%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", year, month, day, hour, minute,
                     second, offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
}

std::string ReportCsv(const TComparisonResult& result, bool utf8, const std::string& lineEnd)
{
    TStringSink sink;
    WriteReportCsv(result, utf8, lineEnd, sink);
    // The bytes are a member of a local, which a return would copy; the move hands them over
    // instead.
    return std::move(sink.Bytes);
}

// A remark without rows writes no line but still uses up its number, so the first column may skip
// numbers and agrees with the JSON's "remark".
void WriteReportCsv(const TComparisonResult& result, bool utf8, const std::string& lineEnd,
                    TByteSink& sink)
{
    const auto text = [utf8](const std::string& ansi) { return utf8 ? AnsiToUtf8(ansi) : ansi; };
    const auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
    // The files' fields, quoted as they need, once for all their rows.
    std::vector<std::string> files;
    for (const std::string& file :
         ShownFileNames(result, utf8 ? TReportEncoding::Utf8 : TReportEncoding::Ansi))
        AppendCsvField(files.emplace_back(), file);
    // A row's texts, converted once for the rows that share them.
    TKeptUtf8 nameUtf8, categoryUtf8;
    // The list's elements lie side by side, so comparing addresses tells the first field, which
    // takes no comma before it. The fields "3", "names", "" and "2" give 3,names,,2.
    const auto joined = [](std::initializer_list<std::string> fields) {
        std::string line;
        for (const std::string& field : fields) {
            if (&field != fields.begin())
                line += ',';
            AppendCsvField(line, field);
        }
        return line;
    };
    TPieceOutput out(sink);
    std::string& csv = out.Text();
    csv += ReportCsvHeader;
    csv += lineEnd;
    int number = 0;
    for (const TRemark& remark : result.Remarks) {
        // A held-back signal stops a long report within a batch of remarks.
        if (static_cast<std::size_t>(number) % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        // A block of differing names says what it is; an EAN remark leaves those columns empty.
        const std::optional<TBlockSummary> summary = Summary(remark);
        ++number;
        // The remark's own columns, made once for all its rows.
        const std::string head
            = joined({std::to_string(number), KindName(remark.Kind), text(remark.BarCode),
                      std::to_string(remark.NamesInBlock)});
        // The columns must add up to the header's 15: four in the head, six written per row, five
        // here. A column added to the header needs its place in one of these three.
        const std::string tail
            = joined({flag(remark.NotEan), flag(remark.TooLong),
                      summary ? VerdictName(summary->Verdict) : "",
                      summary ? text(summary->Names[summary->Majority].Name) : "",
                      summary ? flag(summary->Restricted) : ""});
        for (const TReportRow& row : remark.Rows) {
            csv += head;
            csv += ',';
            AppendCsvField(csv, utf8 ? nameUtf8(row.Name) : row.Name);
            csv += ',';
            // Already quoted above, so it is appended as it is; quoting it again would double its
            // quotes. An index outside the list throws.
            csv += files.at(row.File);
            csv += ',';
            char digits[16];
            // to_chars writes no closing zero, so the digits are taken up to the end it returns.
            const auto [end, error] = std::to_chars(digits, digits + sizeof digits, row.Record);
            csv.append(digits, end);
            csv += ',';
            AppendCsvField(csv, utf8 ? categoryUtf8(row.Category) : row.Category);
            csv += row.Deleted ? ",1" : ",0";
            // The comma after the flag separates it from the tail, which starts without one.
            csv += row.Additional ? ",1," : ",0,";
            csv += tail;
            csv += lineEnd;
        }
        out.Spill();
    }
    out.Flush();
}

std::string ReportJson(const TComparisonResult& result)
{
    TStringSink sink;
    WriteReportJson(result, sink);
    return std::move(sink.Bytes);
}

void WriteReportJson(const TComparisonResult& result, TByteSink& sink)
{
    TPieceOutput pieces(sink);
    std::string& json = pieces.Text();
    TJsonWriter out(json, 2);
    out.BeginObject();
    out.Key("start");
    out.String(IsoDateTime(result.Start));
    out.Key("end");
    out.String(IsoDateTime(result.End));
    const std::vector<std::string> files = ShownFileNames(result, TReportEncoding::Utf8);
    out.Key("files");
    out.BeginArray();
    for (const std::string& file : files)
        out.String(file);
    out.EndArray();
    out.Key("remarks");
    out.BeginArray();
    // A row's texts, converted once for the rows that share them; converted, a text goes into
    // the JSON as AnsiString would put it.
    TKeptUtf8 nameUtf8, categoryUtf8;
    std::int64_t number = 0;
    for (const TRemark& remark : result.Remarks) {
        if (static_cast<std::size_t>(number) % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        const std::optional<TBlockSummary> summary = Summary(remark);
        out.BeginObject();
        out.Key("remark");
        out.Number(++number);
        out.Key("kind");
        out.String(KindName(remark.Kind));
        out.Key("barcode");
        out.AnsiString(remark.BarCode);
        out.Key("names_in_block");
        out.Number(remark.NamesInBlock);
        out.Key("not_ean");
        out.Bool(remark.NotEan);
        out.Key("too_long");
        out.Bool(remark.TooLong);
        // These four members are absent, not null, in a remark without a summary; a reader of the
        // JSON has to test for them.
        if (summary) {
            out.Key("verdict");
            out.String(VerdictName(summary->Verdict));
            out.Key("majority_name");
            out.AnsiString(summary->Names[summary->Majority].Name);
            out.Key("restricted");
            out.Bool(summary->Restricted);
            out.Key("names");
            out.BeginArray();
            for (const TNameCount& name : summary->Names) {
                out.BeginObject();
                out.Key("name");
                out.AnsiString(name.Name);
                out.Key("rows");
                out.Number(name.Rows);
                out.Key("files");
                out.Number(name.Files);
                out.EndObject();
            }
            out.EndArray();
        }
        out.Key("rows");
        out.BeginArray();
        for (const TReportRow& row : remark.Rows) {
            out.BeginObject();
            out.Key("name");
            out.String(nameUtf8(row.Name));
            out.Key("file");
            out.String(files.at(row.File));
            out.Key("record");
            out.Number(row.Record);
            out.Key("category");
            out.String(categoryUtf8(row.Category));
            out.Key("deleted");
            out.Bool(row.Deleted);
            out.Key("additional");
            out.Bool(row.Additional);
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
        pieces.Spill();
    }
    out.EndArray();
    out.Key("remark_count");
    // Equals the number of the last remark, or 0 when there are none.
    out.Number(static_cast<std::int64_t>(result.Remarks.size()));
    out.EndObject();
    // Must come before the flush, or the closing line break would stay behind in the buffer.
    json += '\n';
    pieces.Flush();
}

} // namespace parivox

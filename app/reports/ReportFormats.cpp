/*
 * Holds the table of output formats and the small adapters that give their writers common
 * signatures, so a caller can find a row by name or file extension and call through its pointers.
 * A row carries three ways out: a report as one string, a report streamed to a sink, and table
 * rows streamed to a sink. The adapters pass on just the options their format uses, and LineEnd
 * settles the line ends for text and CSV.
 */
#include "app/reports/ReportFormats.h"

#include "app/reports/ReportWriters.h"
#include "app/reports/ReportXlsx.h"
#include "compare/ReportText.h"
#include "platform/AnsiText.h"

namespace parivox {

namespace {

// Default is resolved to the form's own choice first, so an explicit option wins; whatever is then
// not Lf becomes CR LF.
std::string LineEnd(TNewline newline, TNewline formDefault)
{
    return (newline == TNewline::Default ? formDefault : newline) == TNewline::Lf ? "\n" : "\r\n";
}

std::string WriteCsv(const TComparisonResult& result, const TReportOptions& options)
{
    // RFC 4180 ends records in CR LF; --newline lf gives what Unix tools expect.
    return ReportCsv(result, options.Utf8, LineEnd(options.Newline, TNewline::CrLf));
}

// The options stay unnamed and unused; the parameter is there to fit the table's pointer type.
std::string WriteJson(const TComparisonResult& result, const TReportOptions&)
{
    return ReportJson(result);
}

std::string WriteXlsx(const TComparisonResult& result, const TReportOptions& options)
{
    return ReportXlsx(result, options.Folder);
}

void StreamCsv(const TComparisonResult& result, const TReportOptions& options, TByteSink& sink)
{
    WriteReportCsv(result, options.Utf8, LineEnd(options.Newline, TNewline::CrLf), sink);
}

void StreamJson(const TComparisonResult& result, const TReportOptions&, TByteSink& sink)
{
    WriteReportJson(result, sink);
}

void StreamXlsx(const TComparisonResult& result, const TReportOptions& options, TByteSink& sink)
{
    WriteReportXlsx(result, options.Folder, sink);
}

void WriteRowsText(TTableRowsWalk& rows, const TReportOptions& options, TByteSink& sink)
{
    // By default UTF-8 text ends its lines in LF and code page text in CR LF, the same rule as in
    // WriteReportText.
    RowsText(rows, options.Utf8,
             LineEnd(options.Newline, options.Utf8 ? TNewline::Lf : TNewline::CrLf), sink);
}

void WriteRowsCsv(TTableRowsWalk& rows, const TReportOptions& options, TByteSink& sink)
{
    RowsCsv(rows, options.Utf8, LineEnd(options.Newline, TNewline::CrLf), sink);
}

void WriteRowsJson(TTableRowsWalk& rows, const TReportOptions&, TByteSink& sink)
{
    RowsJson(rows, sink);
}

void WriteRowsXlsx(TTableRowsWalk& rows, const TReportOptions&, TByteSink& sink)
{
    RowsXlsx(rows, sink);
}

// Row order matters: ReportFormatNames lists the names in it, and FormatOfFileName returns the
// first extension that fits.
constexpr TReportFormat Formats[] = {
    {"text", ".txt", "default, the window's report", true, false, &ReportText, &WriteReportText,
     &WriteRowsText},
    {"csv", ".csv", "one line per reported row, RFC 4180, with a header line", true, false,
     &WriteCsv, &StreamCsv, &WriteRowsCsv},
    {"json", ".json", "", false, false, &WriteJson, &StreamJson, &WriteRowsJson},
    {"xlsx", ".xlsx", "a workbook for a spreadsheet; not to a terminal", false, true, &WriteXlsx,
     &StreamXlsx, &WriteRowsXlsx},
};

} // namespace

std::span<const TReportFormat> ReportFormats()
{
    return Formats;
}

// The result points into the static table, so it stays valid and is not to be freed; null means no
// such name.
const TReportFormat* FindReportFormat(std::string_view name)
{
    for (const TReportFormat& format : Formats)
        if (format.Name == name)
            return &format;
    return nullptr;
}

std::string ReportFormatNames()
{
    std::string names;
    const std::size_t count = std::size(Formats);
    for (std::size_t i = 0; i < count; ++i) {
        // The last name is joined by "or": the four rows give "text, csv, json or xlsx".
        if (i > 0)
            names += i + 1 == count ? " or " : ", ";
        names += Formats[i].Name;
    }
    return names;
}

std::string ReportText(const TComparisonResult& result, const TReportOptions& options)
{
    TStringSink sink;
    WriteReportText(result, options, sink);
    // A member of a local is not moved on return by itself; without the move the whole report
    // would be copied.
    return std::move(sink.Bytes);
}

void WriteReportText(const TComparisonResult& result, const TReportOptions& options,
                     TByteSink& sink)
{
    const std::string end = LineEnd(options.Newline, options.Utf8 ? TNewline::Lf : TNewline::CrLf);
    TPieceOutput out(sink);
    WriteReportLines(result, options.Utf8 ? TReportEncoding::Utf8 : TReportEncoding::Ansi,
                     [&out, &end](std::string_view line) {
                         out.Text().append(line).append(end);
                         // Called after the line end is appended, so a piece handed to the sink
                         // never stops inside a line.
                         out.Spill();
                     });
    // Spill leaves anything shorter than PieceSize behind, and TPieceOutput does not flush on
    // destruction: without this call the report would lose its end.
    out.Flush();
}

const TReportFormat* FormatOfFileName(std::string_view fileName)
{
    // The name must be longer than the extension, so a bare ".csv" matches nothing and the
    // subtraction cannot wrap. For "a.csv", 5 > 4 and the tail from position 1 is compared.
    for (const TReportFormat& format : Formats)
        if (fileName.size() > format.Extension.size()
            && AnsiSameText(fileName.substr(fileName.size() - format.Extension.size()),
                            format.Extension))
            return &format;
    return nullptr;
}

} // namespace parivox

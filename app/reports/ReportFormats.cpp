#include "app/reports/ReportFormats.h"

#include "app/reports/ReportWriters.h"
#include "app/reports/ReportXlsx.h"
#include "compare/ReportText.h"

namespace parivox {

namespace {

std::string LineEnd(TNewline newline, TNewline formDefault)
{
    return (newline == TNewline::Default ? formDefault : newline) == TNewline::Lf ? "\n" : "\r\n";
}

std::string WriteCsv(const TComparisonResult& result, const TReportOptions& options)
{
    // RFC 4180 ends records in CR LF; --newline lf gives what Unix tools expect.
    return ReportCsv(result, options.Utf8, LineEnd(options.Newline, TNewline::CrLf));
}

std::string WriteJson(const TComparisonResult& result, const TReportOptions&)
{
    return ReportJson(result);
}

std::string WriteXlsx(const TComparisonResult& result, const TReportOptions& options)
{
    return ReportXlsx(result, options.Folder);
}

std::string WriteRowsText(const TTableRows& rows, const TReportOptions& options)
{
    return RowsText(rows, options.Utf8,
                    LineEnd(options.Newline, options.Utf8 ? TNewline::Lf : TNewline::CrLf));
}

std::string WriteRowsCsv(const TTableRows& rows, const TReportOptions& options)
{
    return RowsCsv(rows, options.Utf8, LineEnd(options.Newline, TNewline::CrLf));
}

std::string WriteRowsJson(const TTableRows& rows, const TReportOptions&)
{
    return RowsJson(rows);
}

std::string WriteRowsXlsx(const TTableRows& rows, const TReportOptions&)
{
    return RowsXlsx(rows);
}

constexpr TReportFormat Formats[] = {
    {"text", true, false, &ReportText, &WriteRowsText},
    {"csv", true, false, &WriteCsv, &WriteRowsCsv},
    {"json", false, false, &WriteJson, &WriteRowsJson},
    {"xlsx", false, true, &WriteXlsx, &WriteRowsXlsx},
};

} // namespace

std::span<const TReportFormat> ReportFormats()
{
    return Formats;
}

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
        if (i > 0)
            names += i + 1 == count ? " or " : ", ";
        names += Formats[i].Name;
    }
    return names;
}

std::string ReportText(const TComparisonResult& result, const TReportOptions& options)
{
    const std::string end = LineEnd(options.Newline, options.Utf8 ? TNewline::Lf : TNewline::CrLf);
    const std::vector<std::string> lines
        = ReportLines(result, options.Utf8 ? TReportEncoding::Utf8 : TReportEncoding::Ansi);
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + end.size();
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
        text += line;
        text += end;
    }
    return text;
}

} // namespace parivox

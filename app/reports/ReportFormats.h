#pragma once
// The forms of the output, one table: a name as --format takes it, its writers (the
// comparison's report, a table's rows), the encodings it allows and whether its bytes are for
// a terminal. A new form is a writer and a row.

#include "app/reports/ByteSink.h"
#include "app/reports/TableRows.h"
#include "compare/ComparisonResult.h"

#include <span>
#include <string>
#include <string_view>

namespace parivox {

enum class TNewline { Default, Lf, CrLf };

// What every writer may take into account.
struct TReportOptions {
    bool Utf8 = true;                     // false: code page 1251, the window's bytes
    TNewline Newline = TNewline::Default; // the form's own default when Default
    std::string Folder;                   // the folder the files were read from (UTF-8)
};

struct TReportFormat {
    std::string_view Name;
    std::string_view Extension; // of a file in this form, with its dot
    std::string_view Usage;     // what the usage says of it, after its name; may be empty
    bool AllowsCp1251;          // UTF-8 is every form's encoding; some also give the window's bytes
    bool Binary;                // not written to a terminal
    std::string (*WriteReport)(const TComparisonResult& result, const TReportOptions& options);
    // The same bytes, handed to `sink` in pieces as they are made.
    void (*StreamReport)(const TComparisonResult& result, const TReportOptions& options,
                         TByteSink& sink);
    // A table's rows, written as they are walked.
    void (*WriteRows)(TTableRowsWalk& rows, const TReportOptions& options, TByteSink& sink);
};

std::span<const TReportFormat> ReportFormats();
// The form named `name`, or null.
const TReportFormat* FindReportFormat(std::string_view name);
// "text, csv, json or xlsx", for messages and the usage.
std::string ReportFormatNames();
// The form whose extension `fileName` ends in, ignoring letter case; null for none.
const TReportFormat* FormatOfFileName(std::string_view fileName);

// The text report: the window's lines, ending in LF in UTF-8 and in CR LF in code page 1251
// (the window's saved file) unless `options.Newline` says otherwise.
std::string ReportText(const TComparisonResult& result, const TReportOptions& options);
void WriteReportText(const TComparisonResult& result, const TReportOptions& options,
                     TByteSink& sink);

} // namespace parivox

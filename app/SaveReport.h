#pragma once
// Writing the report text to a file, as the program's users expect it: code page 1251
// bytes, CR LF line breaks, no byte-order mark.

#include <QString>

#include <string>

namespace parivox {

// The bytes a text is saved as: every line break becomes CR LF, every character its
// code page 1251 byte ('?' where the page has none).
std::string ReportFileBytes(const QString& text);

// Writes `text` to `fileName` as ReportFileBytes with WriteWholeFile: a failed save leaves an
// existing file intact. Raises EFileError "Cannot create file \"%s\". %s" or
// "Cannot write file \"%s\". %s" naming the file and the reason.
void SaveReportFile(const QString& fileName, const QString& text);

} // namespace parivox

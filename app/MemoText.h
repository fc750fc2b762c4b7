#pragma once
// The report in the window's memo: its lines put into the plain text edit, and the edit's text
// read back character for character for the clipboard and the saved file.

#include <QString>

#include <string>
#include <vector>

class QPlainTextEdit;

namespace parivox {

// Replaces the memo's text by the report's ANSI lines, each ended by a line break: the cursor
// and the view at the start, the scroll bars spanning every line, and no undo step leading
// back to the text it replaced.
void ShowReportInMemo(QPlainTextEdit& memo, const std::vector<std::string>& ansiLines);

// The memo's text, every line ended by '\n'.
QString MemoContents(const QPlainTextEdit& memo);

} // namespace parivox

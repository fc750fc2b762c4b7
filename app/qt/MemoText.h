#pragma once
// The report in the window's memo: its lines put into the plain text edit, and the edit's text
// read back character for character for the clipboard and the saved file.

#include <QPlainTextEdit>
#include <QString>

#include <string>
#include <vector>

class QMimeData;

namespace parivox {

// Replaces the memo's text by the report's ANSI lines, each ended by a line break: the cursor
// and the view at the start, the scroll bars spanning every line, and no undo step leading
// back to the text it replaced.
void ShowReportInMemo(QPlainTextEdit& memo, const std::vector<std::string>& ansiLines);

// The memo's text, every line ended by '\n'.
QString MemoContents(const QPlainTextEdit& memo);

// The window's memo. Its own copy and drag (Ctrl+C, the context menu) take the selection
// character for character, as the Copy button takes the whole: Qt's plain-text conversion of a
// selection would turn a no-break space of a goods name into a blank.
class TReportMemo : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    QMimeData* createMimeDataFromSelection() const override;
};

} // namespace parivox

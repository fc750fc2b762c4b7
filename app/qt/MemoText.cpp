#include "app/qt/MemoText.h"

#include "platform/CodePage.h"

#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <array>
#include <cstring>

namespace parivox {

namespace {

// A text document costs about 3 us for each block it files, so a report of a quarter of a
// million lines took most of a second as one block a line. The memo files this many lines
// to a block instead, joined by line separators, which it shows and edits as line breaks
// too; a block of them is still laid out in under a millisecond when scrolled into view.
constexpr int LinesPerBlock = 32;

// The memo's text for the report, and how many lines each of its blocks holds. The
// document only learns a block's lines by laying it out, which it does for the blocks in
// view; told them up front, its scroll bar spans every line from the start.
struct TMemoFill {
    QString Text;
    std::vector<int> BlockLines;
};

// Block breaks fall where the document puts them: at '\n', at '\r' and at "\r\n" taken as
// one. A goods name may carry either byte, so a line can hold breaks of its own.
TMemoFill MemoFillOf(const std::vector<std::string>& lines)
{
    std::array<QChar, 256> characters;
    for (std::size_t c = 0; c < characters.size(); ++c)
        characters[c] = QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<unsigned char>(c))));
    qsizetype size = 0;
    for (const std::string& line : lines)
        size += static_cast<qsizetype>(line.size()) + 1;

    TMemoFill fill{QString(size, Qt::Uninitialized), {}};
    fill.BlockLines.reserve(lines.size() / LinesPerBlock + 2);
    QChar* out = fill.Text.data();
    int blockLines = 1;  // lines of the block being written
    int linesJoined = 0; // report lines in it
    const auto endBlock = [&] {
        fill.BlockLines.push_back(blockLines);
        blockLines = 1;
        linesJoined = 0;
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        QChar* const begin = out;
        for (const char c : line)
            *out++ = characters[static_cast<unsigned char>(c)];
        // Looked for apart from the conversion, which runs faster without the test.
        const bool breaks = std::memchr(line.data(), '\n', line.size()) != nullptr
                            || std::memchr(line.data(), '\r', line.size()) != nullptr;
        // A '\r' before '\n' breaks with it; one ending the line breaks with the line's end.
        for (const QChar* p = begin; breaks && p != out; ++p)
            if (*p == QLatin1Char('\n')
                || (*p == QLatin1Char('\r') && p + 1 != out && p[1] != QLatin1Char('\n')))
                endBlock();
        const bool endsInReturn = !line.empty() && line.back() == '\r';
        if (++linesJoined == LinesPerBlock || endsInReturn || i + 1 == lines.size()) {
            *out++ = QLatin1Char('\n');
            endBlock();
        } else {
            *out++ = QChar::LineSeparator;
            ++blockLines;
        }
    }
    fill.BlockLines.push_back(blockLines); // the block after the last break, empty
    return fill;
}

} // namespace

void ShowReportInMemo(QPlainTextEdit& memo, const std::vector<std::string>& ansiLines)
{
    const TMemoFill fill = MemoFillOf(ansiLines);
    // Emptied through the edit, which also takes the view back to the top.
    memo.clear();
    QTextDocument& document = *memo.document();
    const bool undo = document.isUndoRedoEnabled();
    // The fill is no undo step, and turning undo off drops the steps of the text before it.
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.insertText(fill.Text);
    // Before the edit block ends: the layout keeps the counts it finds set.
    std::size_t i = 0;
    for (QTextBlock block = document.begin(); block.isValid() && i < fill.BlockLines.size();
         block = block.next())
        block.setLineCount(fill.BlockLines[i++]);
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    memo.moveCursor(QTextCursor::Start);
}

// toPlainText() would turn no-break spaces (0xA0 in goods names) into blanks. Paragraph and
// line separators are the line breaks the user sees.
namespace {

// Text blocks and the line separators of a block end lines alike.
QString WithLineFeeds(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

} // namespace

QString MemoContents(const QPlainTextEdit& memo)
{
    return WithLineFeeds(memo.document()->toRawText());
}

QMimeData* TReportMemo::createMimeDataFromSelection() const
{
    auto* selection = new QMimeData;
    selection->setText(WithLineFeeds(textCursor().selection().toRawText()));
    return selection;
}

} // namespace parivox

// The report put into the memo: the same text, lines, scroll range, cursor moves and undo
// history as the memo has when the same text is set into it as it stands.

#include "app/qt/MemoText.h"

#include "platform/CodePage.h"
#include "tests/app/WindowTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace parivox {
namespace {

using test::U;

// A memo as the window has it.
std::unique_ptr<QPlainTextEdit> WindowsMemo()
{
    auto memo = std::make_unique<QPlainTextEdit>();
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->resize(835, 228);
    memo->show();
    return memo;
}

// The lines as one text, each ended by '\n', as setPlainText takes it.
QString PlainReportText(const std::vector<std::string>& ansiLines)
{
    std::string text;
    for (const std::string& line : ansiLines)
        text += line + '\n';
    return QString::fromStdString(AnsiToUtf8(text));
}

std::vector<std::string> ReportLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(i % 7 == 3 ? std::string()
                                   : Utf8ToAnsi("    \"Молоко\xc2\xa0" + std::to_string(i)
                                                + " л\".     ФАЙЛ: \"dep001.dbf\""));
    return lines;
}

// Breaks a goods name may bring into a line, next to where the memo joins lines.
std::vector<std::string> LinesWithBreaksOfTheirOwn()
{
    std::vector<std::string> lines = ReportLines(100);
    lines[0] = "\r";
    lines[1] = "\n";
    lines[2] = "a\r\nb";
    lines[5] = "ends in a return\r";
    lines[6] = "\nbegins with a line feed";
    lines[30] = "a\rb\nc\r";
    lines[31] = "\r\n";
    lines[32] = "\n\r";
    lines[33] = "\r\r\n\n";
    lines[63] = "last of a block\n";
    lines[64] = "\rfirst of a block";
    lines[99] = "the last line\r";
    return lines;
}

TEST(MemoText, TheReportReadsScrollsAndMovesAsTheTextSetPlainly)
{
    struct Case {
        const char* Name;
        std::vector<std::string> Lines;
    };
    const Case cases[] = {
        {"no lines", {}},
        {"one line", {Utf8ToAnsi("[4680005432936] - зафиксировано")}},
        {"a report of whole blocks", ReportLines(64)},
        {"a long report", ReportLines(1000)},
        {"lines with breaks of their own", LinesWithBreaksOfTheirOwn()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto reference = WindowsMemo();
        reference->setPlainText(PlainReportText(c.Lines));
        const auto memo = WindowsMemo();
        memo->setPlainText(QStringLiteral("the previous report\n"));
        memo->verticalScrollBar()->setValue(1);
        ShowReportInMemo(*memo, c.Lines);

        EXPECT_EQ(MemoContents(*memo), MemoContents(*reference));
        EXPECT_EQ(memo->toPlainText(), reference->toPlainText());
        EXPECT_EQ(memo->textCursor().position(), 0);
        EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
        EXPECT_EQ(memo->horizontalScrollBar()->value(), 0);
        // Every line counted before it was ever laid out, as the layout then finds it.
        const int lines = reference->document()->blockCount();
        EXPECT_EQ(memo->document()->lineCount(), lines);
        EXPECT_EQ(memo->verticalScrollBar()->maximum(), reference->verticalScrollBar()->maximum());
        QAbstractTextDocumentLayout& layout = *memo->document()->documentLayout();
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            layout.blockBoundingRect(block);
        EXPECT_EQ(memo->document()->lineCount(), lines);

        // The cursor walks the lines one by one as the user's keys move it, and the view
        // follows it. Scrolled into the middle of a block, the view sits a pixel lower (Qt
        // offsets it by the line above's text, not its leading), which can move it a line
        // sooner.
        for (const auto move : {QTextCursor::End, QTextCursor::Start}) {
            reference->moveCursor(move);
            memo->moveCursor(move);
            const auto step = move == QTextCursor::Start ? QTextCursor::Down : QTextCursor::Up;
            for (int i = 0; i < 40; ++i) {
                reference->moveCursor(step);
                memo->moveCursor(step);
                ASSERT_EQ(memo->textCursor().position(), reference->textCursor().position())
                    << "step " << i;
                ASSERT_LE(std::abs(memo->verticalScrollBar()->value()
                                   - reference->verticalScrollBar()->value()),
                          1)
                    << "step " << i;
                ASSERT_TRUE(memo->viewport()->rect().contains(memo->cursorRect())) << "step " << i;
            }
        }
    }
}

// The report replaces what the memo held, the user's edits included, for good: undo does not
// bring the previous report back.
TEST(MemoText, UndoAfterAReportDoesNotBringThePreviousTextBack)
{
    const auto memo = WindowsMemo();
    ShowReportInMemo(*memo, ReportLines(100));
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(U("дописано"));
    ASSERT_TRUE(memo->document()->isUndoAvailable());

    const std::vector<std::string> second = ReportLines(40);
    ShowReportInMemo(*memo, second);
    EXPECT_FALSE(memo->document()->isUndoAvailable());
    EXPECT_FALSE(memo->document()->isModified());
    memo->undo();
    EXPECT_EQ(MemoContents(*memo), PlainReportText(second));

    // The memo stays editable, and the user's own edits can be undone as before.
    memo->insertPlainText(QStringLiteral("x"));
    EXPECT_EQ(MemoContents(*memo), QStringLiteral("x") + PlainReportText(second));
    memo->undo();
    EXPECT_EQ(MemoContents(*memo), PlainReportText(second));
}

// The memo's own copy (Ctrl+A, Ctrl+C, or a part selected) takes its text character for
// character, as the Copy button does: a no-break space stays one, lines end in '\n'.
TEST(MemoText, TheMemosOwnCopyKeepsTheTextAsTheCopyButtonDoes)
{
    TReportMemo memo;
    ShowReportInMemo(memo, {Utf8ToAnsi("\"Сыр\u00A0Российский\"\u00A0"), "second\tline",
                            Utf8ToAnsi("третья\u00A0строка")});
    memo.setFocus();
    QTest::keyClick(&memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(MemoContents(memo).toStdString(), QGuiApplication::clipboard()->text().toStdString());

    // The first line and the start of the second, selected with the keys.
    QTest::keyClick(&memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(&memo, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ("\"Сыр\u00A0Российский\"\u00A0\ns",
              QGuiApplication::clipboard()->text().toStdString());
}

} // namespace
} // namespace parivox

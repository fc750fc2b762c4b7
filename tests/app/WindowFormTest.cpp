// The main window as laid out: every control's name, place, size, text, font and tab order,
// the anchors, the folder edit's dialog, and the export of the report.

#include "app/qt/DirectoryEdit.h"
#include "app/qt/QtTranslations.h"
#include "app/qt/SaveDialog.h"
#include "app/qt/Unit1.h"
#include "app/qt/WindowFonts.h"
#include "platform/Utf8Path.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace parivox {
namespace {

using test::ReadBytes;
using test::U;
using test::WriteBytes;

// A window over a folder that does not exist, with recording boxes instead of modal ones.
class WindowFormTest : public testing::Test {
protected:
    WindowFormTest() : Form(QString::fromStdString(Dir.File("no-such-folder")))
    {
        Form.ErrorBox = [this](const QString& message) { Errors << message; };
        Form.InformationBox = [this](const QString& message) { Messages << message; };
    }

    // Declared ahead of Form because members are built in order of declaration and the constructor
    // asks Dir for a path while building Form. Destruction runs in reverse, so the folder outlives
    // the window.
    test::TTempDir Dir;
    TForm1 Form;
    QStringList Errors;
    QStringList Messages;
};

TEST_F(WindowFormTest, WindowHasItsCaptionSizeAndFont)
{
    EXPECT_EQ(Form.objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(Form.windowTitle(), U("Программа для поиска товаров с одинаковым штрих-кодом"));
    EXPECT_EQ(Form.size(), QSize(868, 606));
    // The window has not been shown yet, so this is the position the form gives itself, before a
    // window manager can move it.
    EXPECT_EQ(Form.pos(), QPoint(0, 0));
    // This reads the family the form asks for, not the face found for it, so the check holds on a
    // machine without Tahoma. With an empty list, value(0) gives an empty string and the
    // comparison fails cleanly.
    EXPECT_EQ(Form.font().families().value(0), QStringLiteral("Tahoma"));
    EXPECT_EQ(Form.font().pixelSize(), 13);
    EXPECT_FALSE(Form.font().bold());
    EXPECT_EQ(Form.palette().color(QPalette::Window), Form.palette().color(QPalette::Button));
    EXPECT_TRUE(Form.isWindow());
}

// The icon the package installs, built in: a launcher or task bar shows it without the
// package's theme icon, as the window runs from the build tree.
TEST_F(WindowFormTest, TheWindowCarriesTheProgramsIcon)
{
    // Renders an icon at one fixed size and pixel format, because two QImages with the same look
    // but different formats compare unequal.
    const auto pixels = [](const QIcon& icon) {
        return icon.pixmap(QSize(48, 48)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QString installed
        = QString::fromStdString((test::SourceDir() / "packaging/parivox-48.png").string());
    // Both icons must be present before they are compared: two null icons would give two null
    // images, which are equal, and the test would pass with nothing to show.
    ASSERT_FALSE(QIcon(installed).isNull());
    ASSERT_FALSE(Form.windowIcon().isNull());
    EXPECT_TRUE(pixels(QIcon(installed)) == pixels(Form.windowIcon()))
        << "the window's icon is not packaging/parivox-48.png";
}

// Qt's own texts in the Russian window (here the folder edit's and the memo's edit menu)
// are Russian, whatever the locale.
TEST(WindowTranslations, QtsOwnTextsAreRussian)
{
    // The pointer is kept for the whole test, since a QTranslator takes itself out of the
    // application when it is destroyed. It is installed before the menu is made, because the menu
    // looks its texts up at creation.
    const std::unique_ptr<QTranslator> translations = InstallQtTranslations();
    ASSERT_NE(nullptr, translations) << "qtbase_ru.qm is missing (scripts/install-deps.sh)";
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << action->text();
    const QString all = texts.join(QLatin1Char('|'));
    // A substring is looked for because Qt may append the shortcut to an action's text. The
    // ampersand is part of the text and marks the access key.
    EXPECT_TRUE(all.contains(QString::fromUtf8("&Копировать"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("&Copy"))) << all.toStdString();
}

TEST_F(WindowFormTest, EveryControlHasItsNamePlaceAndText)
{
    // One row of the layout: the object name by which the control is found, its rectangle in the
    // form's coordinates, and its UTF-8 text.
    struct Case {
        const char* Name;
        QRect Geometry;
        const char* Text; // nullptr: checked elsewhere
    };
    const Case cases[] = {
        {"Label2", {8, 8, 851, 32}, nullptr},
        {"Label1", {8, 46, 760, 32}, nullptr},
        {"Label3", {8, 88, 277, 16}, "2. Укажите полученные файлы экспорта (dbf):"},
        {"Label7", {16, 111, 130, 16}, "Укажите директорию:"},
        {"Label8",
         {221, 110, 459, 16},
         "Поставьте флаг напротив файлов, соответствующих справочникам товаров:"},
        {"DirectoryEdit1", {16, 128, 185, 24}, nullptr},
        {"clbFileList", {221, 128, 363, 125}, nullptr},
        {"SpeedButton1", {12, 165, 185, 22}, "Обновить список файлов"},
        {"Label6", {12, 267, 335, 16}, "3. Начните сравнение с помощью нажатия этой кнопки:"},
        {"Button1", {353, 269, 200, 32}, "Начать сравнение"},
        {"cbCheckBarCodes", {32, 284, 265, 17}, "Проверять правильность штрих-кодов"},
        {"Label4",
         {12, 307, 828, 16},
         "4. Ознакомьтесь с результатами сравнения. При необходимости сохраните результаты в файл или "
         "скопируйте в MS Word и распечатайте:"},
        {"Memo1", {16, 328, 835, 228}, nullptr},
        {"Button2", {16, 567, 89, 27}, "Копировать"},
        {"Button3", {120, 567, 97, 27}, "Сохранить..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The search takes direct children of the form only. That is what makes the rectangles
        // comparable, as a widget's geometry is relative to its parent.
        auto* widget
            = Form.findChild<QWidget*>(QString::fromLatin1(c.Name), Qt::FindDirectChildrenOnly);
        ASSERT_NE(widget, nullptr);
        // Labels without word wrap, the two-line Label2 among them, must keep their top left
        // corner and height but may be wider than designed. The wrapped Label1 and the controls
        // that are no labels take the exact branch.
        if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->wordWrap()) {
            // A one-line label widens for a face wider than Tahoma, never cutting its text.
            EXPECT_EQ(widget->pos(), c.Geometry.topLeft());
            EXPECT_EQ(widget->height(), c.Geometry.height());
            EXPECT_GE(widget->width(), c.Geometry.width());
            // A label without word wrap still breaks at a written line feed, so the lines are
            // measured one by one. QRect::right() is the last pixel inside the rectangle (left +
            // width - 1), hence the strict comparison: in a label 277 wide the last visible column
            // is 276.
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                EXPECT_LT(label->fontMetrics().tightBoundingRect(line).right(), widget->width());
        } else {
            EXPECT_EQ(widget->geometry(), c.Geometry);
        }
        if (c.Text == nullptr)
            continue;
        // QAbstractButton is the common base of Qt's push buttons, tool buttons and check boxes,
        // so one cast serves them. A row that gives a text for some other kind of control is
        // reported as a mistake in the table.
        if (auto* label = qobject_cast<QLabel*>(widget))
            EXPECT_EQ(label->text(), U(c.Text));
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            EXPECT_EQ(button->text(), U(c.Text));
        else
            ADD_FAILURE() << "no text to compare";
    }
}

TEST_F(WindowFormTest, TwoLineTextsHintAndSettingsAreAsWritten)
{
    EXPECT_EQ(
        Form.Label2->text(),
        U("Вы обновили библиотеки Kalmo9.dll и KalmoRep9.dll? Если так, то выберите меню \"Экспорт \\ "
          "Параметры экспорта для товаров\nи найдите флаг \"Экспортировать все товары\". Нашли? Значит "
          "все в порядке! Снимите его и нажмите \"\xD0\x9E\xD0\x9A\". Начнем?"));
    EXPECT_TRUE(Form.Label2->font().bold());
    EXPECT_EQ(
        Form.Label1->text(),
        U("1. Выполните на АЗС или в Офисе экспорт справочника товаров (из меню \"Экспорт\") для всех "
          "товарных отделов для всех АЗС.\nОбязательно укажите несколько последних смен (диапазон должен "
          "быть не менее 2-х месяцев)."));
    EXPECT_TRUE(Form.Label1->wordWrap());
    EXPECT_EQ(Form.Button2->toolTip(), U("Убедитесь, что текущая раскладка - \nРУССКАЯ!"));

    EXPECT_TRUE(Form.Button1->font().bold());
    EXPECT_EQ(Form.Button1->font().pixelSize(), 16);
    EXPECT_EQ(Form.Label3->font().pixelSize(), 13);
    // The form keeps the folder it was given in the edit even though that folder does not exist.
    EXPECT_EQ(Form.DirectoryEdit1->text(), QString::fromStdString(Dir.File("no-such-folder")));
    EXPECT_EQ(Form.DirectoryEdit1->InitialDir, QStringLiteral("C:\\VORTA\\Export"));
    EXPECT_TRUE(Form.cbCheckBarCodes->isChecked());
    EXPECT_TRUE(Form.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(Form.Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(Form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The memo can be edited, which is why the save and copy tests below expect the memo's present
    // text and not the report as it was first put there.
    EXPECT_FALSE(Form.Memo1->isReadOnly());
    EXPECT_FALSE(Form.clbFileList->isSortingEnabled());
    // With no focus policy this button stays out of the tab order, so TabOrderFollowsTheLayout
    // does not list it.
    EXPECT_EQ(Form.SpeedButton1->focusPolicy(), Qt::NoFocus);

    EXPECT_EQ(Form.SaveDialog1->Title, U("Укажите имя файла"));
    // The suggested name has no extension; the default suffix checked below supplies it, as the
    // real dialog's test shows with "chosen" becoming "chosen.txt".
    EXPECT_EQ(Form.SaveDialog1->FileName, U("РезультатСравнения"));
    EXPECT_EQ(Form.SaveDialog1->InitialDir, QStringLiteral("C:\\VORTA"));
    EXPECT_EQ(Form.SaveDialog1->Filters,
              QStringList(
                  {U("Текстовый файл (*.txt)"), U("Книга Excel (*.xlsx)"), U("Все файлы (*.*)")}));
    EXPECT_EQ(Form.SaveDialog1->DefaultSuffix, QStringLiteral("txt"));
}

// The layout's places and sizes fit Tahoma. With the faces installed (fonts-wine and
// fonts-liberation), every label keeps its designed size and still shows all its text: each
// written line on a row of its own, none cut at the right or bottom.
TEST_F(WindowFormTest, EveryLabelShowsItsWholeTextAtItsDesignedSize)
{
    // The sizes below hold for these faces alone. With one of the files missing another face would
    // be measured, so the test is skipped rather than failed.
    for (const QString& file : WindowFontFiles())
        if (!QFileInfo::exists(file))
            GTEST_SKIP() << file.toStdString() << " is missing (scripts/install-deps.sh)";
    // QFontInfo tells the face actually found for the font, whereas QFont would merely repeat the
    // family asked for.
    EXPECT_EQ(QFontInfo(Form.font()).family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(QFontInfo(Form.Label1->font()).family(), QStringLiteral("Tahoma"));
    EXPECT_FALSE(QFontInfo(Form.Label1->font()).bold());
    // Bold texts are drawn in Arial's metrics: the bold Tahoma at hand runs too wide.
    EXPECT_EQ(QFontInfo(Form.Label2->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_TRUE(QFontInfo(Form.Label2->font()).bold());

    struct Case {
        QLabel* Label;
        QRect Geometry;
    };
    const Case cases[] = {
        {Form.Label2, {8, 8, 851, 32}},     {Form.Label1, {8, 46, 760, 32}},
        {Form.Label3, {8, 88, 277, 16}},    {Form.Label7, {16, 111, 130, 16}},
        {Form.Label8, {221, 110, 459, 16}}, {Form.Label6, {12, 267, 335, 16}},
        {Form.Label4, {12, 307, 828, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label->objectName().toStdString());
        EXPECT_EQ(c.Label->geometry(), c.Geometry);
        const QFontMetrics metrics(c.Label->font());
        const QStringList lines = c.Label->text().split(QLatin1Char('\n'));
        // The rows must fit by height as well: a label of two lines in 32 pixels leaves at most 16
        // for a row, and a one-line label has 16 in full.
        EXPECT_LE(static_cast<int>(lines.size()) * metrics.height(), c.Geometry.height());
        for (const QString& line : lines) {
            SCOPED_TRACE(line.toStdString());
            // Word wrap breaks a line by its advance width, so that is the measure here: a line
            // whose advance exceeds the label's width would spill onto a further row. Without wrap
            // a line stays on its row, and what counts is whether its ink passes the right edge.
            if (c.Label->wordWrap()) { // a row of its own
                EXPECT_LE(metrics.horizontalAdvance(line), c.Geometry.width());
            } else { // no glyph cut at the right edge
                EXPECT_LT(metrics.tightBoundingRect(line).right(), c.Geometry.width());
            }
        }
        if (c.Label->wordWrap()) {
            // Asks the label's own layout, wrapping included. If one of Label1's two lines
            // wrapped, the text would take three rows and no longer fit the 32 pixels.
            EXPECT_LE(c.Label->heightForWidth(c.Geometry.width()), c.Geometry.height());
        }
    }
}

// Without Tahoma a wider face stands in; a label then grows rather than cut its text.
TEST_F(WindowFormTest, InAWiderFaceLabelsGrowToShowTheirWholeText)
{
    // A text set in a wide face in a label of the designed size. Grows tells whether
    // FitLabelToText has to change the geometry or must leave it exactly as it was.
    struct Case {
        const char* Name;
        QString Text;
        bool WordWrap;
        QRect Geometry;
        bool Grows;
    };
    const Case cases[] = {
        {"two lines, wrapped (Label1)", Form.Label1->text(), true, {8, 46, 760, 32}, true},
        {"one line (Label4)", Form.Label4->text(), false, {12, 307, 828, 16}, true},
        {"two lines, not wrapped (Label2)", Form.Label2->text(), false, {8, 8, 851, 32}, true},
        {"a short text keeps its size", QStringLiteral("x"), true, {8, 46, 760, 32}, false},
    };
    QFont wide;
    wide.setFamily(QStringLiteral("DejaVu Sans")); // wider than Tahoma by a sixth
    wide.setPixelSize(13);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget parent;
        // The parent is as wide as the form. The limit of 860 passed below is an x coordinate in
        // it, not a width.
        parent.resize(868, 606);
        // The label belongs to the parent, which deletes it at the end of the round. A separate
        // label lets the test choose text, wrap and face without touching the form's own.
        auto* label = new QLabel(c.Text, &parent);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(c.WordWrap);
        label->setFont(wide);
        label->setGeometry(c.Geometry);
        FitLabelToText(*label, 860);

        EXPECT_EQ(label->pos(), c.Geometry.topLeft());
        // Checks both directions: a text that is too long must change the geometry, and the short
        // one must not, neither growing nor shrinking to its text.
        EXPECT_EQ(label->geometry() != c.Geometry, c.Grows);
        EXPECT_GE(label->width(), c.Geometry.width());
        EXPECT_GE(label->height(), c.Geometry.height());
        if (c.WordWrap) {
            // A wrapped label may widen only up to the limit: from x = 8 that is a width of 853,
            // since 8 + 853 - 1 = 860. What still does not fit has to go into the height, which
            // the next check covers.
            EXPECT_LE(label->geometry().right(), 860);
            EXPECT_LE(label->heightForWidth(label->width()), label->height());
        } else {
            // Without wrap there is no row to move the text to, so the label has to be as wide as
            // its longest line; no limit at the right is checked here.
            for (const QString& line : c.Text.split(QLatin1Char('\n')))
                EXPECT_LT(label->fontMetrics().tightBoundingRect(line).right(), label->width());
        }
    }
}

TEST_F(WindowFormTest, TabOrderFollowsTheLayout)
{
    // The order is not that of the places: cbCheckBarCodes lies above the memo but comes after it.
    const QStringList expected{QStringLiteral("DirectoryEdit1"),  QStringLiteral("clbFileList"),
                               QStringLiteral("Button1"),         QStringLiteral("Memo1"),
                               QStringLiteral("cbCheckBarCodes"), QStringLiteral("Button2"),
                               QStringLiteral("Button3")};
    QStringList order;
    QWidget* widget = Form.DirectoryEdit1;
    // The focus chain is a ring, so the walk starts at the first control and ends on coming back
    // to it; the test at the bottom lets the first step through. Should the ring not lead back,
    // the size check stops the walk at the eighth name found, and the comparison fails instead of
    // the test hanging.
    do {
        // The chain also holds labels, controls that take no tab focus and the inner widgets of
        // composite controls. The parent check drops the inner ones and the policy check the rest.
        if (widget->parentWidget() == &Form && (widget->focusPolicy() & Qt::TabFocus) != 0)
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != Form.DirectoryEdit1 && order.size() <= expected.size());
    EXPECT_EQ(order, expected);
}

TEST_F(WindowFormTest, MemoGrowsWithTheWindowAndButtonsStayBottomLeft)
{
    // The window is shown first because Qt holds back a hidden widget's resize event until it is
    // shown, and the anchored controls would not have moved yet.
    Form.show();
    // On a display the new size comes back from the server; wait for it.
    Form.resize(1000, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.size() == QSize(1000, 700); }));
    // The window grew by 1000 - 868 = 132 across and 700 - 606 = 94 down. The memo takes both into
    // its size, the lower buttons move down by 94 and keep their size, and Button1 stays where it
    // was.
    EXPECT_EQ(Form.Memo1->geometry(), QRect(16, 328, 835 + 132, 228 + 94));
    EXPECT_EQ(Form.Button2->geometry(), QRect(16, 567 + 94, 89, 27));
    EXPECT_EQ(Form.Button3->geometry(), QRect(120, 567 + 94, 97, 27));
    EXPECT_EQ(Form.Button1->geometry(), QRect(353, 269, 200, 32));

    // Going back to the designed size must restore the designed places exactly, so that resizing
    // leaves no drift.
    Form.resize(868, 606);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.size() == QSize(868, 606); }));
    EXPECT_EQ(Form.Memo1->geometry(), QRect(16, 328, 835, 228));
    EXPECT_EQ(Form.Button3->geometry(), QRect(120, 567, 97, 27));
}

// The folder dialog starts at the edit's folder when it exists, else in the home folder
// (the default "C:\VORTA\Export" included, which a Linux machine does not have).
TEST_F(WindowFormTest, BrowseDialogStartsAtTheEditsFolderOrHome)
{
    QString startedAt;
    // Stands in for the folder dialog: it notes the folder the dialog would open in and returns an
    // empty string, which counts as a cancel, so the edit keeps the text of the case.
    Form.DirectoryEdit1->BrowseForFolder = [&](QWidget*, const QString& start) {
        startedAt = start;
        return QString();
    };
    const struct {
        QString Edit;
        QString Start;
    } cases[] = {
        {QString::fromStdString(Dir.Path()), QString::fromStdString(Dir.Path())},
        {QString::fromStdString(Dir.File("missing")), QDir::homePath()},
        {QString(), QDir::homePath()},
        {QStringLiteral("C:\\VORTA\\Export"), QDir::homePath()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Edit.toStdString());
        Form.DirectoryEdit1->setText(c.Edit);
        Form.DirectoryEdit1->BrowseAction()->trigger();
        EXPECT_EQ(startedAt, c.Start);
    }
}

TEST_F(WindowFormTest, CancelledBrowseChangesNothing)
{
    // Put in by hand, as the form's folder does not exist and could not supply it. If a cancel
    // caused the folder to be listed again, this item would not be expected to survive.
    Form.clbFileList->addItem(QStringLiteral("kept.dbf"));
    const QString before = Form.DirectoryEdit1->text();
    Form.DirectoryEdit1->BrowseForFolder = [](QWidget*, const QString&) { return QString(); };
    Form.DirectoryEdit1->BrowseAction()->trigger();
    EXPECT_EQ(Form.DirectoryEdit1->text(), before);
    ASSERT_EQ(Form.clbFileList->count(), 1);
    EXPECT_EQ(Form.clbFileList->item(0)->text(), QStringLiteral("kept.dbf"));
    EXPECT_TRUE(Errors.isEmpty());
}

// The text the memo holds after a comparison or after the user typed: Cyrillic, Latin and
// line breaks, saved as code page 1251 with CR LF.
const char* const EditedReport = "[2001234567893] - Шоколад\nЁлка ёж\n";
// The same text as EditedReport: a byte for a Cyrillic letter and CR LF for each line feed, the
// last one included. Ё and ё are A8 and B8, outside the C0 to FF run of the other Russian letters,
// so a conversion by a fixed offset would get them wrong.
const std::string EditedReportBytes
    = "[2001234567893] - \xD8\xEE\xEA\xEE\xEB\xE0\xE4\r\n\xA8\xEB\xEA\xE0 \xB8\xE6\r\n";

TEST_F(WindowFormTest, SaveWritesTheEditedMemoAsAnsiWithCrLf)
{
    const std::string path = Dir.File("report.txt");
    // Replaces the dialog: the hook sets the name as a user would and returns true for a confirmed
    // choice. It holds path by reference, so it may run only while this test's body does.
    Form.SaveDialog1->ExecuteHook = [&](TSaveDialog& dialog) {
        dialog.FileName = QString::fromStdString(path);
        return true;
    };
    Form.Memo1->setPlainText(U(EditedReport));
    Form.Button3->click();
    EXPECT_EQ(ReadBytes(path), EditedReportBytes);
    EXPECT_EQ(Messages, QStringList{U("Файл успешно сохранен!")});
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(Form.SaveDialog1->FileName, QString::fromStdString(path)); // offered next time
}

TEST_F(WindowFormTest, SaveBeforeAnyComparisonWritesAnEmptyFile)
{
    const std::string path = Dir.File("empty.txt");
    // The file exists with other contents beforehand, so an empty result proves that it was
    // replaced; a file merely absent or untouched would not pass for a save.
    WriteBytes(path, "old contents");
    Form.SaveDialog1->ExecuteHook = [&](TSaveDialog& dialog) {
        dialog.FileName = QString::fromStdString(path);
        return true;
    };
    Form.Button3->click();
    EXPECT_EQ(ReadBytes(path), std::string());
    EXPECT_EQ(Messages.size(), 1);
}

TEST_F(WindowFormTest, SaveDialogStartsAtTheLastFileOrTheInitialFolderOrHome)
{
    TSaveDialog& dialog = *Form.SaveDialog1;
    // FileName is still the bare suggestion without a folder, so InitialDir decides, and as that
    // is not found here the home folder is the last resort.
    EXPECT_EQ(dialog.StartDir(), QDir::homePath()); // no C:\VORTA here
    dialog.InitialDir = QString::fromStdString(Dir.Path());
    EXPECT_EQ(dialog.StartDir(), QString::fromStdString(Dir.Path()));
    // InitialDir is set back to the missing folder, so the expected answer can come only from the
    // folder part of FileName. The file itself need not exist.
    dialog.InitialDir = QStringLiteral("C:\\VORTA");
    dialog.FileName = QString::fromStdString(Dir.File("kept.txt")); // after a confirmed save
    EXPECT_EQ(dialog.StartDir(), QString::fromStdString(Dir.Path()));
}

// Answers the next modal file dialog the way a user would, from inside its event loop.
void AnswerFileDialog(std::function<void(QFileDialog&)> answer)
{
    // On the heap because this function returns before the dialog is opened; the timer then
    // removes itself once it has answered.
    auto* timer = new QTimer;
    // The answer is captured by copy, since the parameter is gone by the time the timer fires. The
    // ticks arrive through the event loop that the modal dialog runs while the caller's click is
    // blocked in it.
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Stopped before the answer is given, so that events handled during the answer cannot
            // fire it a second time. deleteLater is used because the timer is still in the middle
            // of its own signal.
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start(10);
}

TEST_F(WindowFormTest, TheRealDialogsAreSetUpAndAnswered)
{
    QString title;
    QStringList filters;
    QString suffix;
    bool confirmsOverwrite = false;
    // Has to be called before the click, which does not return until the dialog is closed. The
    // settings are copied out here because the dialog is to be judged after it has gone.
    AnswerFileDialog([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        filters = dialog.nameFilters();
        suffix = dialog.defaultSuffix();
        confirmsOverwrite = !dialog.testOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectFile(QString::fromStdString(Dir.File("chosen")));
        // QFileDialog makes accept() protected while QDialog has it public. The call is virtual,
        // so through the base it still runs the file dialog's own version, with its handling of
        // the suffix.
        static_cast<QDialog&>(dialog).accept(); // as the dialog's own button does
    });
    Form.Memo1->setPlainText(QStringLiteral("x\n"));
    Form.Button3->click();
    EXPECT_EQ(title, U("Укажите имя файла"));
    EXPECT_EQ(filters, QStringList({U("Текстовый файл (*.txt)"), U("Книга Excel (*.xlsx)"),
                                    U("Все файлы (*.*)")}));
    EXPECT_EQ(suffix, QStringLiteral("txt"));
    EXPECT_TRUE(confirmsOverwrite);
    // The name was chosen without an extension, so finding the file under this one shows that the
    // default suffix was applied.
    EXPECT_EQ(ReadBytes(Dir.File("chosen.txt")), "x\r\n");
    EXPECT_EQ(Messages, QStringList{U("Файл успешно сохранен!")});

    std::filesystem::create_directory(Utf8Path(Dir.File("picked")));
    AnswerFileDialog([&](QFileDialog& dialog) {
        // Inside the folder with nothing typed, as a user who opened it and pressed the button:
        // the answer is the folder itself. (Selecting it from its parent races the model's
        // reading of the parent, which may take the selection back.)
        dialog.setDirectory(QString::fromStdString(Dir.File("picked")));
        dialog.selectFile(QString());
        static_cast<QDialog&>(dialog).accept(); // as the dialog's own button does
    });
    Form.DirectoryEdit1->BrowseAction()->trigger();
    EXPECT_EQ(Form.DirectoryEdit1->text(), QString::fromStdString(Dir.File("picked")));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(WindowFormTest, CancelledSaveWritesAndShowsNothing)
{
    Form.SaveDialog1->ExecuteHook = [](TSaveDialog&) { return false; };
    // The memo is given a text so that a save wrongly carried out would have something to write;
    // the folder is then expected to hold no file.
    Form.Memo1->setPlainText(U(EditedReport));
    Form.Button3->click();
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_TRUE(QDir(QString::fromStdString(Dir.Path())).isEmpty());
}

TEST_F(WindowFormTest, SaveIntoAMissingFolderShowsTheErrorOnly)
{
    const std::string path = Dir.File("missing/report.txt");
    Form.SaveDialog1->ExecuteHook = [&](TSaveDialog& dialog) {
        dialog.FileName = QString::fromStdString(path);
        return true;
    };
    Form.Button3->click();
    ASSERT_EQ(Errors.size(), 1);
    // "Cannot create" is the message for a file that could not be opened at all; a failure after
    // writing has begun reads "Cannot write", as in the next test. The rest is the system's own
    // text for the error.
    EXPECT_EQ(Errors[0], QStringLiteral("Cannot create file \"") + QString::fromStdString(path)
                             + QStringLiteral("\". No such file or directory"));
    EXPECT_TRUE(Messages.isEmpty());
}

// A write that fails halfway (here: past the file size limit, which holds for root too)
// must leave the file that was there as it was.
TEST_F(WindowFormTest, FailedWriteLeavesTheOldFileIntact)
{
    const std::string path = Dir.File("report.txt");
    WriteBytes(path, "the previous report");
    Form.SaveDialog1->ExecuteHook = [&](TSaveDialog& dialog) {
        dialog.FileName = QString::fromStdString(path);
        return true;
    };
    // In code page 1251 this is one byte a character, about 100000 bytes against a cap of 4096, so
    // the write is bound to fail partway.
    Form.Memo1->setPlainText(QString(100000, QLatin1Char('x')));

    {
        // The cap is held in a block of its own around the click, so that it is gone before the
        // results are read and checked.
        const test::TFileSizeCap cap(4096);
        // Without the cap in force the save would succeed and the checks below would fail for a
        // misleading reason, so the test stops here.
        ASSERT_TRUE(cap.Applied());
        Form.Button3->click();
    }

    EXPECT_EQ(ReadBytes(path), "the previous report");
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("Cannot write file \"") + QString::fromStdString(path)
                             + QStringLiteral("\". File too large"));
    EXPECT_TRUE(Messages.isEmpty());
    // The old report must be the one file in the folder: a partly written scratch file left beside
    // it would appear as a second entry.
    EXPECT_EQ(QDir(QString::fromStdString(Dir.Path())).entryList(QDir::Files),
              QStringList{QStringLiteral("report.txt")});
}

TEST_F(WindowFormTest, CopyPutsTheEditedMemoOnTheClipboard)
{
    Form.Memo1->setPlainText(U(EditedReport));
    // Added after the report was set, so the copy must take the memo as it stands at the click.
    // appendPlainText starts a new paragraph, and as the report already ends in a line feed the
    // expected text has two of them before the added word.
    Form.Memo1->appendPlainText(U("дописано"));
    Form.Button2->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), U(EditedReport) + U("\nдописано"));
    EXPECT_TRUE(Errors.isEmpty());
    // A copy that succeeds is silent, unlike a save, which reports its success.
    EXPECT_TRUE(Messages.isEmpty());
}

} // namespace
} // namespace parivox

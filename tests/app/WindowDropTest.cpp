// Folders reach the window by a real drag and drop onto any of its controls, and by names
// that are no UTF-8 (a folder unpacked from a Windows archive) as argument, drop, dialog
// answer or typed text.
#include "app/qt/DirectoryEdit.h"
#include "app/qt/Unit1.h"
#include "compare/Comparison.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/TempDir.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace parivox {
namespace {

using test::Items;
using test::U;

const QStringList Listed{QStringLiteral("shop1.dbf"), QStringLiteral("shop2.dbf")};

class WindowDropTest : public testing::Test {
protected:
    WindowDropTest()
    {
        QSettings().clear();
        test::WriteExport(Dir.File("shop1.dbf"), {{"7", "A"}});
        test::WriteExport(Dir.File("shop2.dbf"), {{"7", "B"}});
    }
    ~WindowDropTest() override { QSettings().clear(); }

    std::unique_ptr<TForm1> OpenForm(const QByteArray& folder)
    {
        auto form = std::make_unique<TForm1>(folder);
        form->ErrorBox = [this](const QString& message) { Errors << message; };
        form->CreateProgress = [] { return std::make_unique<TProgressSink>(); };
        return form;
    }

    test::TTempDir Dir;
    test::TTempDir Other;
    QStringList Errors;
};

// Sees whether a drag has reached a widget of the form, whichever widget takes it there.
class TDragSeen : public QObject {
public:
    TDragSeen(TForm1& form, QWidget& target)
        : FForm(form), FTarget(target.mapTo(&form, QPoint()), target.size())
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    bool Seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == &FForm || FForm.isAncestorOf(widget))
            && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
            const QPoint at = static_cast<QDropEvent*>(event)->position().toPoint();
            Seen = Seen || FTarget.contains(widget->mapTo(&FForm, at));
        }
        return false;
    }

private:
    TForm1& FForm;
    QRect FTarget;
};

// Drags `data` with a real QDrag from a spot of the window that takes no drop onto the
// middle of `target`: the pointer is moved and released inside the drag's own loop, once the
// drag has reached the target and the display has answered, as a hand would on a busy machine.
Qt::DropAction DragOnto(TForm1& form, QWidget& target, QMimeData* data)
{
    QWindow* window = form.windowHandle();
    const QPoint from = form.Label2->geometry().center();
    const QPoint to = target.mapTo(&form, target.rect().center());
    const TDragSeen seen(form, target);
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    QTimer::singleShot(0, &form, [&] {
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, from + (to - from) * step / 4);
        QTest::mouseMove(window, to);
        EXPECT_TRUE(QTest::qWaitFor([&] { return seen.Seen; }, 10000)) << "the drag never came";
        QGuiApplication::sync(); // the target's answer is in before the release
        QCoreApplication::processEvents();
        QTest::mouseRelease(window, Qt::LeftButton, {}, to);
    });
    QDrag drag(&form);
    drag.setMimeData(data);
    return drag.exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

// A file manager offers a folder as its address and as text; a folder alone, or with its
// text, is the window's folder on whichever control it lands; any other drop onto the
// folder edit or the memo is theirs, as text.
TEST_F(WindowDropTest, AFolderDraggedOntoAnyControlIsTheWindowsFolder)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "a real drag needs an X display (run under Xvfb)";
    const QString folder = QString::fromStdString(Dir.Path());
    const QUrl folderUrl = QUrl::fromLocalFile(folder);
    const QUrl fileUrl = QUrl::fromLocalFile(QString::fromStdString(Dir.File("shop1.dbf")));
    const QString before = QString::fromStdString(Other.Path());

    enum TTarget { Edit, Memo, List, Label };
    struct Case {
        const char* What;
        TTarget Target;
        QList<QUrl> Urls;
        QString Text;
        bool FolderDrop;
    };
    const Case cases[] = {
        {"folder onto the edit", Edit, {folderUrl}, {}, true},
        {"folder and its text onto the edit", Edit, {folderUrl}, folderUrl.toString(), true},
        {"folder onto the memo", Memo, {folderUrl}, {}, true},
        {"folder and its text onto the memo", Memo, {folderUrl}, folderUrl.toString(), true},
        {"folder onto the list", List, {folderUrl}, {}, true},
        {"folder and its text onto a label", Label, {folderUrl}, folderUrl.toString(), true},
        {"text onto the edit", Edit, {}, QStringLiteral("typed"), false},
        {"text onto the memo", Memo, {}, QStringLiteral("pasted"), false},
        {"a file and its text onto the memo", Memo, {fileUrl}, fileUrl.toString(), false},
        {"a file and its text onto the edit", Edit, {fileUrl}, QStringLiteral("x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QSettings().clear();
        const auto form = OpenForm(QFile::encodeName(before));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->Memo1->setPlainText(QStringLiteral("report"));
        QWidget* targets[]
            = {form->DirectoryEdit1, form->Memo1->viewport(), form->clbFileList, form->Label6};
        auto* data = new QMimeData;
        if (!c.Urls.isEmpty())
            data->setUrls(c.Urls);
        if (!c.Text.isEmpty())
            data->setText(c.Text);

        const Qt::DropAction action = DragOnto(*form, *targets[c.Target], data);

        // The drop is taken as the drag ends, or just after where the system delivers it late.
        if (c.FolderDrop) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return form->DirectoryEdit1->text() == folder; }))
                << form->DirectoryEdit1->text().toStdString();
            EXPECT_EQ(Qt::CopyAction, action);
            EXPECT_EQ(folder, form->DirectoryEdit1->text());
            EXPECT_EQ(Listed, Items(*form->clbFileList));
            EXPECT_EQ(QStringLiteral("report"), form->Memo1->toPlainText());
            form->Button1->click();
            EXPECT_EQ(folder, StartFolder()) << "the folder remembered";
        } else {
            const auto taken = [&] {
                return c.Target == Edit ? form->DirectoryEdit1->text() : form->Memo1->toPlainText();
            };
            EXPECT_TRUE(QTest::qWaitFor([&] { return taken().contains(c.Text); }))
                << taken().toStdString();
            EXPECT_TRUE(Items(*form->clbFileList).isEmpty());
            if (c.Target == Memo) {
                EXPECT_EQ(before, form->DirectoryEdit1->text());
            }
        }
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    }
}

// "Склад" in code page 1251: Qt decodes such a name with losses, so the folder must travel
// as its bytes. Each way in lists the folder's files, compares them and keeps the folder.
TEST_F(WindowDropTest, AFolderWhoseNameIsNoUtf8IsListedComparedAndKept)
{
    const std::string name = "\xD1\xEA\xEB\xE0\xE4";
    const QByteArray bytes = QByteArray::fromStdString(Dir.File(name));
    std::filesystem::create_directory(bytes.toStdString());
    test::WriteExport(bytes.toStdString() + "/shop1.dbf", {{"7", "A"}});
    test::WriteExport(bytes.toStdString() + "/shop2.dbf", {{"7", "B"}});
    const QString shown = QString::fromStdString(Dir.Path()) + U("/Склад");
    const QString otherFolder = QString::fromStdString(Other.Path());

    enum TWay { Argument, Drop, Dialog, Typed };
    struct Case {
        const char* What;
        TWay Way;
    };
    for (const Case& c : {Case{"argument", Argument}, Case{"drop", Drop}, Case{"dialog", Dialog},
                          Case{"typed as shown", Typed}}) {
        SCOPED_TRACE(c.What);
        QSettings().clear();
        const auto form = OpenForm(c.Way == Argument ? bytes : QFile::encodeName(otherFolder));
        if (c.Way == Drop) {
            QMimeData data;
            data.setUrls({QUrl(QStringLiteral("file://")
                               + QString::fromLatin1(bytes.toPercentEncoding("/")))});
            QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &enter);
            EXPECT_TRUE(enter.isAccepted());
            QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(form.get(), &drop);
            EXPECT_TRUE(drop.isAccepted());
        } else if (c.Way == Dialog) {
            // What Qt's folder dialog answers for it.
            form->DirectoryEdit1->BrowseForFolder
                = [&](QWidget*, const QString&) { return QFile::decodeName(bytes); };
            form->DirectoryEdit1->Browse();
        } else if (c.Way == Typed) {
            form->DirectoryEdit1->setText(shown);
            form->SpeedButton1->click();
        }
        EXPECT_EQ(shown, form->DirectoryEdit1->text());
        EXPECT_EQ(Listed, Items(*form->clbFileList));
        EXPECT_EQ(bytes, form->FolderBytes());

        form->Button1->click();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(form->Memo1->toPlainText().contains(U("Всего замечаний: 1")));
        EXPECT_EQ(bytes, StartFolderBytes());
        EXPECT_EQ(shown, StartFolder());
    }
}

} // namespace
} // namespace parivox

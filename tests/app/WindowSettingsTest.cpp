// The window where people expect it: the folder of the last run at the next start, and a
// folder dropped onto the window.
#include "app/DirectoryEdit.h"
#include "app/Unit1.h"
#include "compare/Comparison.h"
#include "tests/compare/ExportFixtures.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace parivox {
namespace {

QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i)
        items << list.item(i)->text();
    return items;
}

class WindowSettingsTest : public testing::Test {
protected:
    WindowSettingsTest()
    {
        QSettings().clear();
        test::WriteExport(Dir.File("shop1.dbf"), {{"7", "A"}});
        test::WriteExport(Dir.File("shop2.dbf"), {{"7", "B"}});
    }
    ~WindowSettingsTest() override { QSettings().clear(); }

    std::unique_ptr<TForm1> OpenForm(const QString& folder)
    {
        auto form = std::make_unique<TForm1>(folder);
        form->ErrorBox = [this](const QString& message) { Errors << message; };
        form->CreateProgress = [] { return std::make_unique<TProgressSink>(); };
        return form;
    }

    // Sends a drag carrying `urls` and, when it is accepted, the drop; whether it was.
    static bool Drop(TForm1& form, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &drop);
        return drop.isAccepted();
    }

    test::TTempDir Dir;
    test::TTempDir Other;
    QStringList Errors;
};

TEST_F(WindowSettingsTest, TheFolderOfTheLastRunIsShownAtTheNextStart)
{
    EXPECT_EQ(DefaultExportFolder(), StartFolder()) << "no run yet";
    const QString folder = QString::fromStdString(Dir.Path());
    {
        const auto form = OpenForm(QString::fromStdString(Other.Path()));
        form->DirectoryEdit1->setText(folder); // typed, not yet listed
        EXPECT_EQ(DefaultExportFolder(), StartFolder()) << "a folder is kept only by a run";
        form->Button1->click();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(folder, StartFolder());

    const auto next = OpenForm(StartFolder());
    EXPECT_EQ(folder, next->DirectoryEdit1->text());
    EXPECT_EQ((QStringList{QStringLiteral("shop1.dbf"), QStringLiteral("shop2.dbf")}),
              Items(*next->clbFileList));
}

TEST_F(WindowSettingsTest, ADroppedFolderIsShownAndListed)
{
    const auto form = OpenForm(QString::fromStdString(Other.Path()));
    ASSERT_TRUE(Items(*form->clbFileList).isEmpty());
    form->clbFileList->addItem(QStringLiteral("stale.dbf"));

    struct Case {
        const char* What;
        QList<QUrl> Urls;
    };
    const Case refused[] = {
        {"a file", {QUrl::fromLocalFile(QString::fromStdString(Dir.File("shop1.dbf")))}},
        {"two folders",
         {QUrl::fromLocalFile(QString::fromStdString(Dir.Path())),
          QUrl::fromLocalFile(QString::fromStdString(Other.Path()))}},
        {"a remote address", {QUrl(QStringLiteral("https://example.org/exports/"))}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.What);
        EXPECT_FALSE(Drop(*form, c.Urls));
        EXPECT_EQ(QString::fromStdString(Other.Path()), form->DirectoryEdit1->text());
        EXPECT_EQ(QStringList{QStringLiteral("stale.dbf")}, Items(*form->clbFileList));
    }

    EXPECT_TRUE(Drop(*form, {QUrl::fromLocalFile(QString::fromStdString(Dir.Path()))}));
    EXPECT_EQ(QString::fromStdString(Dir.Path()), form->DirectoryEdit1->text());
    EXPECT_EQ((QStringList{QStringLiteral("shop1.dbf"), QStringLiteral("shop2.dbf")}),
              Items(*form->clbFileList));
    EXPECT_TRUE(Errors.isEmpty());
}

} // namespace
} // namespace parivox

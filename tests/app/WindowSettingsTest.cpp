// The window where people expect it: the folder of the last run at the next start, and a
// folder dropped onto the window.
#include "app/qt/DirectoryEdit.h"
#include "app/qt/Unit1.h"
#include "compare/Comparison.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/WaitFor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLockFile>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace parivox {
namespace {

using test::Items;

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

// The run does not wait for the settings file to reach the disk: it starts while another
// holds the file's lock, and the folder is in the file once the run is over.
TEST_F(WindowSettingsTest, TheRunDoesNotWaitForTheSettingsFile)
{
    const QString file = QSettings().fileName();
    const QByteArray folder = QFile::encodeName(QString::fromStdString(Dir.Path()));
    const auto written = [&file, &folder] {
        QFile settings(file);
        return settings.open(QIODevice::ReadOnly) && settings.readAll().contains(folder);
    };
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    // The lock is held until the run has started, or for the wait's deadline: a run that
    // waits for the file is late, not stuck.
    std::atomic<bool> started = false;
    std::promise<bool> locked;
    const std::jthread holder([&] {
        QLockFile lock(file + QStringLiteral(".lock"));
        locked.set_value(lock.tryLock(0));
        test::WaitFor([&] { return started.load(); });
    });
    ASSERT_TRUE(locked.get_future().get());

    struct TStartSink : TProgressSink {
        std::function<void()> OnStep;
        void SetStepText(const std::string&) override
        {
            if (OnStep)
                std::exchange(OnStep, nullptr)();
        }
    };
    std::optional<bool> writtenAtStart;
    const auto form = OpenForm(QString::fromStdString(Dir.Path()));
    form->CreateProgress = [&] {
        auto sink = std::make_unique<TStartSink>();
        sink->OnStep = [&] {
            writtenAtStart = written();
            started = true;
        };
        return sink;
    };
    form->Button1->click();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(writtenAtStart.has_value()) << "the run started";
    EXPECT_FALSE(*writtenAtStart) << "the file was written before the run";
    EXPECT_TRUE(written());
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

// The current folder while a test runs in another one.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const std::string& folder) : FPrevious(QDir::currentPath())
    {
        EXPECT_TRUE(QDir::setCurrent(QString::fromStdString(folder)));
    }
    ~TCurrentFolder() { QDir::setCurrent(FPrevious); }
    TCurrentFolder(const TCurrentFolder&) = delete;
    TCurrentFolder& operator=(const TCurrentFolder&) = delete;

private:
    QString FPrevious;
};

// "parivox samples" from one folder must open samples again when started from another.
TEST_F(WindowSettingsTest, TheFolderIsKeptAbsolute)
{
    const std::filesystem::path dir(Dir.Path());
    {
        const TCurrentFolder current(dir.parent_path().string());
        const auto form = OpenForm(QString::fromStdString(dir.filename().string()));
        ASSERT_EQ(2, form->clbFileList->count());
        form->Button1->click();
    }
    EXPECT_EQ(QString::fromStdString(Dir.Path()), StartFolder());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
}

// A desktop launcher passes a .dbf file it opens with the program: the window opens on the
// file's folder with that file selected; anything else is the folder to open.
TEST_F(WindowSettingsTest, AFileArgumentOpensItsFolderWithTheFileSelected)
{
    const QByteArray folder = QFile::encodeName(QString::fromStdString(Dir.Path()));
    struct Case {
        const char* What;
        QByteArray Argument;
        QByteArray Folder;
        QByteArray File;
    };
    const TCurrentFolder current(Dir.Path());
    const Case cases[] = {
        {"a file", folder + "/shop2.dbf", folder, "shop2.dbf"},
        {"a file in the current folder", "shop2.dbf", folder, "shop2.dbf"},
        {"a folder", folder, folder, {}},
        {"a missing name", "missing.dbf", "missing.dbf", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const TWindowStart start = WindowStartOf(c.Argument);
        EXPECT_EQ(c.Folder, start.Folder);
        EXPECT_EQ(c.File, start.File);
    }

    const auto form = std::make_unique<TForm1>(folder);
    ASSERT_TRUE(form->SelectListedFile("shop2.dbf"));
    ASSERT_NE(nullptr, form->clbFileList->currentItem());
    EXPECT_EQ(QStringLiteral("shop2.dbf"), form->clbFileList->currentItem()->text());
    for (int i = 0; i < form->clbFileList->count(); ++i)
        EXPECT_EQ(Qt::Checked, form->clbFileList->item(i)->checkState());
    EXPECT_FALSE(form->SelectListedFile("notes.dbf"));
}

} // namespace
} // namespace parivox

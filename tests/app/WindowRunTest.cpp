// The window over real export files: the file list a refresh builds, a comparison started
// by its button (with the progress viewer or a recording sink), failures and cancels.

#include "app/form/ViewerProgressSink.h"
#include "app/qt/DirectoryEdit.h"
#include "app/qt/SaveDialog.h"
#include "app/qt/Unit1.h"
#include "platform/CodePage.h"
#include "platform/Utf8Path.h"
#include "progress/ProgressViewer.h"
#include "tests/app/WindowTestSupport.h"
#include "tests/support/ComparisonReport.h"
#include "tests/support/DbfWriter.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/SystemDoor.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace parivox {
namespace {

using test::Items;
using test::ReadBytes;
using test::RunComparison;
using test::TComparisonReport;
using test::U;

// An export with the rows, all in the one category the tests' goods share.
void WriteSweets(const std::string& path, const std::vector<test::TExportRow>& rows,
                 const test::TExportLayout& layout = {})
{
    // The rows come in by const reference, so the category goes into a copy; a Category set by the
    // caller is overwritten.
    std::vector<test::TExportRow> inCategory = rows;
    for (test::TExportRow& row : inCategory)
        row.Category = "Сладости";
    test::WriteExport(path, inCategory, layout);
}

// An empty list passes, so callers compare the items first. The flag is tested as well as the
// state, since an item can hold Qt::Checked without the user being able to change it.
bool AllTicked(const QListWidget& list)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->checkState() != Qt::Checked
            || (list.item(i)->flags() & Qt::ItemIsUserCheckable) == 0)
            return false;
    return true;
}

// What a recording sink saw; it outlives the sink, which the window frees after the run.
struct TProgressRecord {
    std::vector<std::string> Steps; // UTF-8
    // Counted only when a cancel was asked for: without one, the condition in CheckCancel stops
    // before the increment and this stays 0.
    int Checks = 0;
    int Stops = 0;
};

// Records what the comparison reports; cancels at the given CheckCancel call when asked.
class TRecordingSink : public TProgressSink {
public:
    // cancelAt counts from zero, and a negative value means the run is never cancelled.
    explicit TRecordingSink(TProgressRecord& record, int cancelAt = -1)
        : FRecord(record), FCancelAt(cancelAt)
    {
    }
    void SetStepText(const std::string& ansi) override
    {
        // Step texts arrive in the ANSI code page; as UTF-8 they can be compared directly with
        // this source's literals.
        FRecord.Steps.push_back(AnsiToUtf8(ansi));
    }
    void SetPercent(double) override {}
    void CheckCancel() override
    {
        // The old count is compared, then raised. With cancelAt 3 the first three calls see 0, 1
        // and 2 and pass, and the fourth sees 3 and throws. A later call would see 4 and pass, so
        // one sink cancels at most once. The message is turned into ANSI, the encoding the step
        // texts also use.
        if (FCancelAt >= 0 && FRecord.Checks++ == FCancelAt)
            throw EProgressCancelByUser(Utf8ToAnsi("Прервано пользователем!"));
    }
    void Stop() override { ++FRecord.Stops; }

private:
    // A reference, because the window owns the sink and frees it after the run, while the test
    // still has to read what was recorded.
    TProgressRecord& FRecord;
    int FCancelAt;
};

// Two shops share two barcodes. The names for 2001234567893 really differ and make one remark;
// those for 4600000000008 differ only in letter case and make none. The remark counts in the tests
// start from this single remark, so a change to these rows shifts them.
class WindowRunTest : public testing::Test {
protected:
    WindowRunTest()
    {
        // The files are written in the fixture's constructor because the window fills its list as
        // it is constructed; a file added after OpenForm shows up only after a refresh.
        WriteSweets(Dir.File("shop1.dbf"),
                    {{"2001234567893", "Шоколад молочный 100 г"}, {"4600000000008", "Вода"}});
        WriteSweets(Dir.File("shop2.dbf"),
                    {{"2001234567893", "Шоколад горький 100 г"}, {"4600000000008", "ВОДА"}});
    }

    // A window over Dir, with recording boxes.
    std::unique_ptr<TForm1> OpenForm()
    {
        // The boxes are replaced after construction, so Errors holds what is reported from then
        // on, not what happens while the first list is built.
        auto form = std::make_unique<TForm1>(QString::fromStdString(Dir.Path()));
        // The hook captures the fixture, so the window must go before it does; the tests keep the
        // window in a local variable.
        form->ErrorBox = [this](const QString& message) { Errors << message; };
        form->InformationBox = [](const QString&) {};
        return form;
    }

    test::TTempDir Dir;
    QStringList Errors;
};

// A usable export is told by its extension, in either case, and by its columns, not by its row
// count. The names are chosen so that each reason to leave an entry out has one example in the
// folder.
TEST_F(WindowRunTest, RefreshListsTheUsableExportFilesAllTicked)
{
    test::TExportLayout lowerCase;
    lowerCase.LowerCaseNames = true;
    WriteSweets(Dir.File("lower.dbf"), {{"1", "a"}}, lowerCase);
    test::TExportLayout noKey;
    noKey.Without = "KEYNUMBER";
    WriteSweets(Dir.File("nokey.dbf"), {{"1", "a"}}, noKey);
    // A table with no records still has the columns, so it is listed.
    WriteSweets(Dir.File("empty.dbf"), {});
    WriteSweets(Dir.File("UPPER.DBF"), {{"1", "a"}});
    // A readable table, but without the export's columns.
    test::TDbfWriter().Field("X", 'C', 1).Record({"x"}).WriteFile(Dir.File("other.dbf"));
    // A directory whose name alone would pass.
    std::filesystem::create_directory(Utf8Path(Dir.File("x.dbf")));
    // A complete export that is left out for its extension.
    WriteSweets(Dir.File("notes.txt"), {{"1", "a"}});
    {
        // Closed before the window opens, so that the text has reached the disk when the list is
        // built.
        std::FILE* garbage = std::fopen(Dir.File("garbage.dbf").c_str(), "wb");
        std::fputs("this is no table at all", garbage);
        std::fclose(garbage);
    }

    const auto form = OpenForm();
    // The order ignores letter case: by byte value UPPER.DBF would come first, as "U" (0x55) is
    // below "e" (0x65).
    const QStringList expected{QStringLiteral("empty.dbf"), QStringLiteral("lower.dbf"),
                               QStringLiteral("shop1.dbf"), QStringLiteral("shop2.dbf"),
                               QStringLiteral("UPPER.DBF")};
    EXPECT_EQ(Items(*form->clbFileList), expected);
    EXPECT_TRUE(AllTicked(*form->clbFileList));
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_EQ(form->clbFileList->sizeHintForRow(0), 16);

    // Unticks lower.dbf and UPPER.DBF. A refresh builds the list anew and does not carry the old
    // ticks over, so both come back ticked.
    form->clbFileList->item(1)->setCheckState(Qt::Unchecked);
    form->clbFileList->item(4)->setCheckState(Qt::Unchecked);
    form->SpeedButton1->click();
    EXPECT_EQ(Items(*form->clbFileList), expected);
    EXPECT_TRUE(AllTicked(*form->clbFileList));
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(WindowRunTest, TypingDoesNotRefreshButAConfirmedFolderDoes)
{
    test::TTempDir other;
    WriteSweets(other.File("third.dbf"), {{"1", "a"}});
    const auto form = OpenForm();
    const QStringList shops{QStringLiteral("shop1.dbf"), QStringLiteral("shop2.dbf")};

    // Setting the text stands in for typing: the edit now names the other folder while the list
    // still shows the first one.
    form->DirectoryEdit1->setText(QString::fromStdString(other.Path()));
    EXPECT_EQ(Items(*form->clbFileList), shops);

    // The first folder is put back so that the change of text checked below can come only from the
    // browse action.
    form->DirectoryEdit1->setText(QString::fromStdString(Dir.Path()));
    form->DirectoryEdit1->BrowseForFolder
        = [&](QWidget*, const QString&) { return QString::fromStdString(other.Path()); };
    form->DirectoryEdit1->BrowseAction()->trigger();
    EXPECT_EQ(form->DirectoryEdit1->text(), QString::fromStdString(other.Path()));
    EXPECT_EQ(Items(*form->clbFileList), QStringList{QStringLiteral("third.dbf")});
    EXPECT_TRUE(AllTicked(*form->clbFileList));

    // An empty string is what a dismissed folder dialog gives; neither the text nor the list may
    // change.
    form->DirectoryEdit1->BrowseForFolder = [](QWidget*, const QString&) { return QString(); };
    form->DirectoryEdit1->BrowseAction()->trigger();
    EXPECT_EQ(form->DirectoryEdit1->text(), QString::fromStdString(other.Path()));
    EXPECT_EQ(Items(*form->clbFileList), QStringList{QStringLiteral("third.dbf")});
}

TEST_F(WindowRunTest, AFolderThatDoesNotExistGivesAnEmptyListSilently)
{
    auto form = std::make_unique<TForm1>(QString::fromStdString(Dir.File("missing")));
    EXPECT_EQ(form->clbFileList->count(), 0);
    form->ErrorBox = [this](const QString& message) { Errors << message; };
    // The first list was built before ErrorBox was replaced; this refresh repeats the attempt with
    // the recorder in place.
    form->SpeedButton1->click();
    EXPECT_EQ(form->clbFileList->count(), 0);
    EXPECT_TRUE(Errors.isEmpty());
}

// Names from Windows archives keep their code page 1251 bytes ("\xCF\xF0.dbf" is "Пр.dbf"):
// the list, the progress steps and the report show them read as such, in the list's order
// of names as shown, and the comparison opens the file by its own bytes.
TEST_F(WindowRunTest, AFileNameThatIsNoUtf8IsShownAsCp1251AndCompared)
{
    // Not valid UTF-8: 0xCF opens a two-byte sequence, but 0xF0 is not a continuation byte (0x80
    // to 0xBF).
    const std::string cp1251Name = "\xCF\xF0.dbf";
    WriteSweets(Dir.File(cp1251Name), {{"4600000000008", "Минеральная вода"}});
    const auto form = OpenForm();
    EXPECT_EQ(Items(*form->clbFileList),
              QStringList({QStringLiteral("shop1.dbf"), QStringLiteral("shop2.dbf"), U("Пр.dbf")}));
    EXPECT_TRUE(AllTicked(*form->clbFileList));

    TProgressRecord record;
    form->CreateProgress = [&] { return std::make_unique<TRecordingSink>(record); };
    // With the barcode check off, the remarks come from differing names alone: one for
    // 2001234567893 and one for 4600000000008, which gives the 2 below.
    form->cbCheckBarCodes->setChecked(false);
    form->Button1->click();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    // Its row makes the second remark: the name differs from "Вода".
    const QString report = form->Memo1->toPlainText();
    EXPECT_TRUE(report.endsWith(U("Всего замечаний: 2\n"))) << report.toStdString();
    EXPECT_TRUE(report.contains(U("ФАЙЛ: \"Пр.dbf\" ЗАПИСЬ: 1"))) << report.toStdString();
    const std::string step = "Построение списка штрих-кодов для файла: Пр.dbf";
    EXPECT_NE(std::find(record.Steps.begin(), record.Steps.end(), step), record.Steps.end());
}

// A goods name with a no-break space (0xFF in code page 866, 0xA0 in 1251) is saved and
// copied as the comparison wrote it, not with a blank in its place.
TEST_F(WindowRunTest, ANoBreakSpaceInANameSurvivesSaveAndCopy)
{
    // Replaces the fixture's shop1.dbf. Its one barcode is also in shop2.dbf under another name,
    // so the name with the no-break space is sure to be in the report.
    WriteSweets(Dir.File("shop1.dbf"), {{"2001234567893", "Шоколад\u00A0молочный"}});

    const auto form = OpenForm();
    TProgressRecord record;
    form->CreateProgress = [&] { return std::make_unique<TRecordingSink>(record); };
    form->Button1->click();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();

    const std::string path = Dir.File("report.txt");
    // Returning true acts as the user accepting the dialog with this path.
    form->SaveDialog1->ExecuteHook = [&](TSaveDialog& dialog) {
        dialog.FileName = QString::fromStdString(path);
        return true;
    };
    form->Button3->click();
    form->Button2->click();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();

    // The report the command line writes for the same files, with the times of the run.
    TComparisonInput input;
    input.Folder = Dir.Path();
    input.FileNames = {"shop1.dbf", "shop2.dbf"};
    TProgressSink quiet;
    const TComparisonReport report = RunComparison(
        input, [] { return Now(); }, quiet);
    std::vector<std::string> saved;
    std::string bytes = ReadBytes(path);
    // Cuts off one line at a time and erases it with its CR LF. From "a\r\nb\r\n" it takes "a" and
    // "b" and leaves nothing; text after the last CR LF would stay in bytes.
    for (std::size_t end; (end = bytes.find("\r\n")) != std::string::npos; bytes.erase(0, end + 2))
        saved.push_back(bytes.substr(0, end));
    EXPECT_EQ(bytes, std::string()); // every line ends in CR LF
    // Must stop the test on a mismatch, as the loop below uses the same index for both lists.
    ASSERT_EQ(saved.size(), report.Lines.size());
    for (std::size_t i = 1; i + 1 < saved.size(); ++i) // the first and last lines hold times
        EXPECT_EQ(saved[i], report.Lines[i]) << "line " << i;
    // The 0xA0 byte is written out between two converted pieces, so this expectation does not
    // depend on how Utf8ToAnsi maps the no-break space.
    const std::string nameLine = "    \"" + Utf8ToAnsi("Шоколад") + "\xA0" + Utf8ToAnsi("молочный")
                                 + "\".     " + Utf8ToAnsi("ФАЙЛ: \"shop1.dbf\"");
    EXPECT_EQ(saved.at(3).substr(0, nameLine.size()), nameLine);

    const QString clipboard = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(clipboard.contains(U("Шоколад\u00A0молочный"))) << clipboard.toStdString();
    // The clipboard has bare LF where the file has CR LF. Once the breaks are widened and the text
    // converted to ANSI, both must match byte for byte, times included, since they come from the
    // same run. The replacement works on a copy because it changes the string in place.
    EXPECT_EQ(
        Utf8ToAnsi(
            QString(clipboard).replace(QLatin1Char('\n'), QStringLiteral("\r\n")).toStdString()),
        ReadBytes(path));
}

// The workbook comes from the last comparison's findings; with none yet there is nothing to
// make it from, and the text file stays what the memo holds.
TEST_F(WindowRunTest, SaveWritesAWorkbookOfTheLastComparison)
{
    const auto form = OpenForm();
    QStringList information;
    form->InformationBox = [&](const QString& message) { information << message; };
    const std::string workbook = Dir.File("report.xlsx");
    form->SaveDialog1->ExecuteHook = [&](TSaveDialog& dialog) {
        dialog.FileName = QString::fromStdString(workbook);
        return true;
    };
    // No comparison has run in this window yet, so the save must end in one error and leave no
    // file behind.
    form->Button3->click();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors.front().startsWith(U("Книга Excel составляется по результатам сравнения")));
    EXPECT_FALSE(std::filesystem::exists(Utf8Path(workbook)));

    Errors.clear();
    TProgressRecord record;
    form->CreateProgress = [&] { return std::make_unique<TRecordingSink>(record); };
    form->Button1->click();
    form->Button3->click();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadBytes(workbook).substr(0, 4), std::string("PK\x03\x04", 4)); // a zip package
    // One message in total: the refused save above must not have reported success.
    EXPECT_EQ(information, QStringList{U("Файл успешно сохранен!")});
    // It carries what the command line's carries: the block's verdict, majority name (a tie:
    // the first met) and restricted code, as an independent reader finds them.
    const test::TProgramRun sheet = test::RunProgram(
        "/usr/bin/python3", {(test::SourceDir() / "tests" / "app" / "XlsxWithOpenpyxl.py").string(),
                             "--rows", workbook, "По штрих-кодам"});
    // Tested before the exit status, because a failed import ends the script with an error status
    // too and would count as a failure instead of a skip. The checks above have already run by
    // then.
    if (sheet.Err.find("No module named 'openpyxl'") != std::string::npos)
        GTEST_SKIP() << "no openpyxl for /usr/bin/python3 (python3-openpyxl)";
    ASSERT_EQ(sheet.Status, 0) << sheet.Err;
    // The line breaks at both ends pin a whole row, so "1" is the complete first cell and
    // shop2.dbf the last. Both names have one row each, and shop1.dbf is read first, so its name
    // is taken as the majority.
    EXPECT_NE(
        sheet.Out.find("\n1\t2001234567893\tразные товары\tда\t2\tШоколад молочный 100 г\t1\t1\t"
                       "Шоколад горький 100 г (строк: 1, файлов: 1)\tshop2.dbf\n"),
        std::string::npos)
        << sheet.Out;
}

// The default progress display: a real viewer (windowless without a display).
TEST_F(WindowRunTest, ARunWithTheViewerFillsTheMemoWithTheReport)
{
    // CreateProgress is left as the window set it, which is what brings in the default display.
    const auto form = OpenForm();
    form->Memo1->setPlainText(QStringLiteral("old text"));
    form->Button1->click();
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();

    const QStringList lines = form->Memo1->toPlainText().split(QLatin1Char('\n'));
    // Eight pieces: start line, blank, heading, two names, blank, end line and the empty piece
    // after the last break. Had "old text" been kept on a line of its own, there would be more.
    ASSERT_EQ(lines.size(), 8) << form->Memo1->toPlainText().toStdString();
    // The line begins with the time of the run, so only its ending can be compared.
    EXPECT_TRUE(lines[0].endsWith(U(" - начало обработки")));
    EXPECT_EQ(lines[1], QString());
    EXPECT_EQ(
        lines[2],
        U("[2001234567893] - зафиксировано 2 отличающихся наименования товара в следующих dbf-файлах:"));
    EXPECT_EQ(
        lines[3],
        U("    \"Шоколад молочный 100 г\".     ФАЙЛ: \"shop1.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Сладости"));
    EXPECT_EQ(
        lines[4],
        U("    \"Шоколад горький 100 г\".     ФАЙЛ: \"shop2.dbf\" ЗАПИСЬ: 1 КАТЕГОРИЯ: Сладости"));
    EXPECT_EQ(lines[5], QString());
    EXPECT_TRUE(lines[6].endsWith(U(" - обработка завершена. Всего замечаний: 1")));
    EXPECT_EQ(lines[7], QString()); // every line is followed by a line break
}

TEST_F(WindowRunTest, OnlyTickedFilesAndTheCheckOptionCount)
{
    // "123" is not a well-formed barcode, so it costs one remark while the check is on and none
    // while it is off. Its name has nothing to differ from, as no other file holds that code.
    WriteSweets(Dir.File("shop3.dbf"), {{"123", "Вода"}});
    struct Case {
        const char* Name;
        bool Check;
        bool TickShop2;
        int Remarks;
    };
    // The two sources of remarks add up: the differing name needs shop2.dbf ticked, the bad code
    // needs the check on. Hence 1 + 1, 1 + 0, 0 + 1 and 0 + 0.
    const Case cases[] = {
        {"all ticked, check on", true, true, 2},
        {"all ticked, check off", false, true, 1},
        {"shop2 unticked, check on", true, false, 1},
        {"shop2 unticked, check off", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new window for each case starts with every file ticked, so no case inherits the ticks
        // of the one before.
        const auto form = OpenForm();
        TProgressRecord record;
        form->CreateProgress = [&] { return std::make_unique<TRecordingSink>(record); };
        form->cbCheckBarCodes->setChecked(c.Check);
        // Item 1 is shop2.dbf, as the list is sorted by name.
        form->clbFileList->item(1)->setCheckState(c.TickShop2 ? Qt::Checked : Qt::Unchecked);
        form->Button1->click();
        EXPECT_TRUE(Errors.isEmpty());
        EXPECT_TRUE(form->Memo1->toPlainText().endsWith(U("Всего замечаний: %1\n").arg(c.Remarks)))
            << form->Memo1->toPlainText().toStdString();
        ASSERT_FALSE(record.Steps.empty());
        EXPECT_EQ(record.Steps.front(), "Построение списка штрих-кодов для файла: shop1.dbf");
        EXPECT_EQ(record.Stops, 1);
    }
}

// The progress display stays up until the report is in the memo, and is stopped once.
TEST_F(WindowRunTest, TheProgressDisplayStopsOnceTheReportIsInTheMemo)
{
    struct TStopSink : TProgressSink {
        // Must be set before the sink is handed over: calling an empty std::function throws
        // std::bad_function_call.
        std::function<void()> OnStop;
        void Stop() override { OnStop(); }
    };
    const auto form = OpenForm();
    form->Memo1->setPlainText(QStringLiteral("previous report\n"));
    QStringList memoAtStop;
    form->CreateProgress = [&] {
        // Created as the derived type so that OnStop can be reached; it becomes a pointer to the
        // base when the hook returns it.
        auto sink = std::make_unique<TStopSink>();
        sink->OnStop = [&] { memoAtStop << form->Memo1->toPlainText(); };
        return sink;
    };
    form->Button1->click();
    ASSERT_TRUE(Errors.isEmpty());
    ASSERT_EQ(memoAtStop.size(), 1);
    EXPECT_TRUE(memoAtStop[0].contains(U("Всего замечаний: "))) << memoAtStop[0].toStdString();
    // Nothing may be added to the memo after the stop.
    EXPECT_EQ(memoAtStop[0], form->Memo1->toPlainText());
}

TEST_F(WindowRunTest, AFailingRunKeepsTheMemoAndShowsTheMessage)
{
    const auto form = OpenForm();
    form->Memo1->setPlainText(QStringLiteral("previous report\n"));
    // The list still shows the file ticked, so the run tries to open it.
    std::filesystem::remove(Utf8Path(Dir.File("shop2.dbf"))); // gone since the list was refreshed
    form->Button1->click();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("shop2.dbf"))) << Errors[0].toStdString();
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("previous report\n"));
    // A window left disabled by the failed run would take no further clicks.
    EXPECT_TRUE(form->isEnabled());

    // The window stays usable: the next run, over what is left, completes.
    Errors.clear();
    // With shop1.dbf alone no barcode has two names, hence no remarks.
    form->clbFileList->item(1)->setCheckState(Qt::Unchecked);
    form->Button1->click();
    EXPECT_TRUE(Errors.isEmpty());
    EXPECT_TRUE(form->Memo1->toPlainText().endsWith(U("Всего замечаний: 0\n")));
}

TEST_F(WindowRunTest, ACancelKeepsTheMemoAndShowsTheCancelMessage)
{
    const auto form = OpenForm();
    form->Memo1->setPlainText(QStringLiteral("previous report\n"));
    // One window serves both rounds, so the second also shows that a cancelled run does not block
    // the next.
    for (int cancelAt : {0, 3}) { // while reading the files, while reporting the barcodes
        SCOPED_TRACE(cancelAt);
        Errors.clear();
        TProgressRecord record;
        // Set anew in each round, because the hook refers to that round's record and cancelAt,
        // which end with it.
        form->CreateProgress = [&] { return std::make_unique<TRecordingSink>(record, cancelAt); };
        form->Button1->click();
        EXPECT_EQ(Errors, QStringList{U("Прервано пользователем!")});
        // The display is stopped on the cancel path too, and not a second time.
        EXPECT_EQ(record.Stops, 1);
        EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("previous report\n"));
    }
}

TEST_F(WindowRunTest, AProgressDisplayThatCannotBeCreatedStopsTheRunBeforeItStarts)
{
    const auto form = OpenForm();
    form->Memo1->setPlainText(QStringLiteral("previous report\n"));
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which does not fit the hook.
    form->CreateProgress
        = []() -> std::unique_ptr<TProgressSink> { throw EProgressException("no viewer"); };
    form->Button1->click();
    EXPECT_EQ(Errors, QStringList{QStringLiteral("no viewer")});
    EXPECT_EQ(form->Memo1->toPlainText(), QStringLiteral("previous report\n"));
}

TEST(ViewerProgressSink, StepsGoToLineTenInGreenRightJustified)
{
    TViewerProgressSink sink(Utf8ToAnsi("Сравнение справочников товаров"));
    ASSERT_NE(sink.Viewer(), nullptr);
    EXPECT_EQ(sink.Viewer()->Caption(), Utf8ToAnsi("Сравнение справочников товаров"));
    sink.SetStepText(Utf8ToAnsi("Сбор данных для штрих-кода: 1"));
    sink.SetPercent(42.5);
    EXPECT_NO_THROW(sink.CheckCancel());
    EXPECT_DOUBLE_EQ(sink.Viewer()->Percent(), 42.5);

    const std::vector<TStringInfo> lines = sink.Viewer()->Strings();
    // Looked up by line number, so the test does not depend on where the entry stands among the
    // viewer's strings.
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [](const TStringInfo& s) { return s.LineNo == 10; });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->Text, Utf8ToAnsi("Сбор данных для штрих-кода: 1"));
    EXPECT_EQ(line->Alignment, taRightJustify);
    EXPECT_TRUE(line->WordWrap);
    EXPECT_EQ(line->FontColor, clGreen);
    EXPECT_EQ(line->FontStyle, 0);
    EXPECT_EQ(line->FontSize, 12);

    // Steps that follow closely wait; the latest goes over once StepCalls calls have passed.
    const auto shownStep = [&] {
        for (const TStringInfo& s : sink.Viewer()->Strings())
            if (s.LineNo == 10)
                return s.Text;
        return std::string();
    };
    sink.SetStepText("2");
    sink.SetStepText("3");
    // The four calls are SetPercent, CheckCancel and the two SetStepText calls. The loop brings
    // the total to StepCalls exactly: were that 10, it would make 6 more. Adding 4 on the left
    // avoids the unsigned wrap that StepCalls - 4 could give.
    for (unsigned i = 0; i + 4 < TViewerProgressSink::StepCalls; ++i) // four calls since "1"
        sink.CheckCancel();
    EXPECT_EQ(shownStep(), Utf8ToAnsi("Сбор данных для штрих-кода: 1"));
    // One call past StepCalls hands over the waiting text. It is "3"; "2" was replaced while it
    // waited and is never shown.
    sink.SetPercent(50);
    EXPECT_EQ(shownStep(), "3");
    // Enough calls without a new step to use up the wait, so the next text need not be held back.
    for (unsigned i = 0; i < TViewerProgressSink::StepCalls; ++i)
        sink.SetPercent(60);
    sink.SetStepText("4"); // after a quiet spell: at once
    EXPECT_EQ(shownStep(), "4");

    // Taken before Stop, after which Viewer() is null. A weak pointer watches the viewer's life
    // without prolonging it.
    const std::weak_ptr<const void> lifetime = sink.Viewer()->Lifetime();
    sink.Stop();
    EXPECT_EQ(sink.Viewer(), nullptr);
    sink.Stop(); // a second stop is harmless
    // Polled, because the viewer may still exist for a moment after Stop has returned.
    EXPECT_TRUE(test::WaitFor([&] { return lifetime.expired(); }))
        << "the viewer did not delete itself after Stop";
}

} // namespace
} // namespace parivox

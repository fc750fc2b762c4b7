// What the window does, without a window: a recording face stands in for the controls and
// boxes, over export files built in code.

#include "app/form/FormLogic.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Utf8Path.h"
#include "tests/support/ExportFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace parivox {
namespace {

// Binary mode keeps carriage returns as they are on disk, which the byte comparisons of saved
// files rely on. A file that cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The window's controls as plain data; `Log` tells what the logic did, in order.
class TFakeFace : public TFormFace {
public:
    std::string FolderText;
    std::vector<std::string> List;
    // Runs parallel to `List`: entry i is the tick of name i. TickedFiles indexes it by the
    // positions of `List`, so a test that assigns it by hand must give as many entries as there
    // are names.
    std::vector<bool> Ticks;
    bool Check = true;
    std::string Memo;
    std::optional<std::string> Clipboard;
    // While set, PutOnClipboard throws before it assigns, so `Clipboard` keeps what the last
    // successful copy left there.
    bool ClipboardHeld = false;
    std::optional<std::string> SaveAnswer;
    std::vector<std::string> Errors;
    std::vector<std::string> Informations;
    std::optional<std::string> Remembered;
    // Makes the sink for a run. Left empty, the face hands out a plain TProgressSink; a test sets
    // it to log the stop, to cancel the run or to fail before any sink exists.
    std::function<std::unique_ptr<TProgressSink>()> Progress;
    std::vector<std::string> Log;

    std::string Folder() const override { return FolderText; }
    void ShowFolder(const std::string& folder) override { FolderText = folder; }
    void ShowFileList(const std::vector<std::string>& names) override
    {
        List = names;
        // A new list starts fully ticked, whatever was ticked before. This also keeps both vectors
        // the same length.
        Ticks.assign(names.size(), true);
    }
    std::vector<std::string> TickedFiles() const override
    {
        std::vector<std::string> ticked;
        for (std::size_t i = 0; i < List.size(); ++i)
            if (Ticks[i])
                ticked.push_back(List[i]);
        return ticked;
    }
    bool CheckBarCodes() const override { return Check; }
    // Lines arrive in the ANSI code page and are held as UTF-8, each ended by '\n', so tests can
    // search the memo with plain literals. The log entry comes last, once the memo is filled.
    void ShowReport(const std::vector<std::string>& ansiLines) override
    {
        Memo.clear();
        for (const std::string& line : ansiLines)
            Memo += AnsiToUtf8(line) + "\n";
        Log.push_back("report");
    }
    std::string MemoText() const override { return Memo; }
    void PutOnClipboard(const std::string& text) override
    {
        if (ClipboardHeld)
            throw Exception("Cannot open clipboard");
        Clipboard = text;
    }
    std::optional<std::string> AskSaveName() override { return SaveAnswer; }
    void ShowError(const std::string& message) override { Errors.push_back(message); }
    void ShowInformation(const std::string& message) override { Informations.push_back(message); }
    std::unique_ptr<TProgressSink> CreateProgressDisplay() override
    {
        return Progress ? Progress() : std::make_unique<TProgressSink>();
    }
    void RememberFolder(const std::string& folder) override { Remembered = folder; }
};

// Logs when the run stops its display.
class TLoggingSink : public TProgressSink {
public:
    // The sink keeps a reference to the caller's log, not a copy, so the face that owns the log
    // must outlive the sink.
    explicit TLoggingSink(std::vector<std::string>& log) : FLog(log) {}
    void Stop() override { FLog.push_back("stop"); }

private:
    std::vector<std::string>& FLog;
};

class FormLogicTest : public testing::Test {
protected:
    // Both shops carry the same bar code under different names, so comparing them together gives
    // one remark and either one alone gives none. The third export lacks the KEYNUMBER field, and
    // the refresh test expects it to stay out of the list.
    FormLogicTest()
    {
        test::WriteExport(Dir.File("shop1.dbf"), {{"2001234567893", "Milk chocolate", "Sweets"}});
        test::WriteExport(Dir.File("shop2.dbf"), {{"2001234567893", "Dark chocolate", "Sweets"}});
        test::TExportLayout noKey;
        noKey.Without = "KEYNUMBER";
        test::WriteExport(Dir.File("other.dbf"), {}, noKey);
        Face.FolderText = Dir.Path();
    }

    test::TTempDir Dir;
    TFakeFace Face;
    // Built on `Face`, so it has to be declared after it: members are initialised in the order of
    // declaration.
    TFormLogic Logic{Face};
};

TEST_F(FormLogicTest, RefreshListsTheExportFilesAllTickedAgain)
{
    Logic.Refresh();
    ASSERT_EQ((std::vector<std::string>{"shop1.dbf", "shop2.dbf"}), Face.List);
    // Clearing the ticks by hand gives the second Refresh something to restore; without this the
    // check below would pass on the ticks left from the first one.
    Face.Ticks = {false, false};
    Logic.Refresh();
    EXPECT_EQ((std::vector<bool>{true, true}), Face.Ticks);

    // Choosing a folder without exports shows that folder and empties the list, and is not
    // reported as an error.
    const test::TTempDir empty;
    Logic.FolderChosen(empty.Path());
    EXPECT_EQ(empty.Path(), Face.FolderText);
    EXPECT_TRUE(Face.List.empty());
    EXPECT_TRUE(Face.Errors.empty());
}

// The report lands in the memo before the display is stopped, from the ticked files only,
// and the run's folder is kept for the next start.
TEST_F(FormLogicTest, ARunReportsTheTickedFilesAndKeepsItsFolder)
{
    Logic.Refresh();
    Face.Progress = [this] { return std::make_unique<TLoggingSink>(Face.Log); };
    Logic.Compare();
    // The streamed `front()` is evaluated only when the expectation fails, that is, when there is
    // an error to show. It is never called on an empty list.
    EXPECT_TRUE(Face.Errors.empty()) << Face.Errors.front();
    EXPECT_EQ((std::vector<std::string>{"report", "stop"}), Face.Log);
    EXPECT_NE(std::string::npos, Face.Memo.find("Dark chocolate"));
    EXPECT_NE(std::string::npos, Face.Memo.find("Всего замечаний: 1\n"));
    EXPECT_EQ(Dir.Path(), Face.Remembered);

    // With shop1 alone the bar code has just one name, so the total drops from 1 to 0 and the new
    // report replaces the old one in the memo.
    Face.Ticks = {true, false};
    Logic.Compare();
    EXPECT_EQ(std::string::npos, Face.Memo.find("Dark chocolate"));
    EXPECT_NE(std::string::npos, Face.Memo.find("Всего замечаний: 0\n"));
}

TEST_F(FormLogicTest, ARelativeFolderIsKeptAbsolute)
{
    const std::filesystem::path current = std::filesystem::current_path();
    // The working directory becomes the parent of the test folder, so the bare folder name is a
    // valid relative path. The setting belongs to the whole process, so it is put back as soon as
    // the run ends.
    std::filesystem::current_path(Utf8Path(Dir.Path()).parent_path());
    Face.FolderText = Utf8PathText(Utf8Path(Dir.Path()).filename());
    Logic.Compare();
    std::filesystem::current_path(current);
    EXPECT_EQ(Utf8PathText(Utf8Path(Dir.Path()).lexically_normal()), Face.Remembered);
}

// A run that fails or cannot start keeps the memo, shows the message and stops the display
// it had; only a run that started keeps its folder.
TEST_F(FormLogicTest, AFailedRunKeepsTheMemoAndShowsWhy)
{
    struct TCancellingSink : TLoggingSink {
        using TLoggingSink::TLoggingSink;
        // The text is put into the ANSI code page, as the program's own exceptions carry it, while
        // the case expects it shown in UTF-8. Stop is inherited, so the log still tells whether
        // the display was stopped.
        void CheckCancel() override { throw Exception(Utf8ToAnsi("Прервано пользователем!")); }
    };
    struct Case {
        const char* Name;
        std::function<void(TFakeFace&, const test::TTempDir&)> Arrange;
        std::string Message; // its start
        std::vector<std::string> Log;
        bool Remembered;
    };
    const std::vector<Case> cases = {
        {"a ticked file gone",
         [](TFakeFace&, const test::TTempDir& dir) {
             std::filesystem::remove(Utf8Path(dir.File("shop2.dbf")));
         },
         "Cannot open file",
         {"stop"},
         true},
        {"cancelled",
         [](TFakeFace& face, const test::TTempDir&) {
             face.Progress = [&face] { return std::make_unique<TCancellingSink>(face.Log); };
         },
         "Прервано пользователем!",
         {"stop"},
         true},
        {"no display",
         [](TFakeFace& face, const test::TTempDir&) {
             // The factory itself throws, so there is no display to stop: the log stays empty, and
             // the run does not count as started, so no folder is kept.
             face.Progress
                 = []() -> std::unique_ptr<TProgressSink> { throw std::runtime_error("Нет окна"); };
         },
         "Нет окна",
         {},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case works on its own copy of the exports, because one of them deletes a file the
        // others need.
        const test::TTempDir dir;
        for (const char* name : {"shop1.dbf", "shop2.dbf"})
            std::filesystem::copy_file(Utf8Path(Dir.File(name)), Utf8Path(dir.File(name)));
        TFakeFace face;
        face.FolderText = dir.Path();
        face.Progress = [&face] { return std::make_unique<TLoggingSink>(face.Log); };
        TFormLogic logic(face);
        logic.Refresh();
        face.Memo = "previous report\n";
        // Has to come after Refresh: the deleted file must already be listed and ticked for the
        // run to trip over it. It may also replace the logging display set above.
        c.Arrange(face, dir);
        logic.Compare();
        EXPECT_EQ("previous report\n", face.Memo);
        ASSERT_EQ(1u, face.Errors.size());
        // `rfind(text, 0)` can match only at position 0, so this checks how the message begins and
        // leaves its tail, such as a path, free. The ASSERT before it guards `front()`.
        EXPECT_EQ(0u, face.Errors.front().rfind(c.Message, 0)) << face.Errors.front();
        EXPECT_EQ(c.Log, face.Log);
        EXPECT_EQ(c.Remembered, face.Remembered.has_value());
    }
}

TEST_F(FormLogicTest, SaveWritesTheMemoOrTheWorkbook)
{
    struct Case {
        const char* Name;
        bool RunFirst;
        std::optional<std::string> File; // relative to the folder; nothing for a cancel
        std::string Bytes;               // the file's start; empty: no file
        const char* Error;               // the start of the message, or null
    };
    // In the text case "Аб" becomes C0 E1 in code page 1251, the no-break space A0, and each '\n'
    // a CR LF pair. "PK" is how any zip container, and so an xlsx workbook, begins; the upper-case
    // extension shows that its case does not matter.
    const std::vector<Case> cases = {
        {"cancelled", false, std::nullopt, "", nullptr},
        {"text", false, "report.txt", "\xC0\xE1\r\nb\xA0\r\n", nullptr},
        {"workbook", true, "report.XLSX", "PK", nullptr},
        {"workbook before a run", false, "report.xlsx", "",
         "Книга Excel составляется по результатам сравнения"},
        {"no such folder", false, "missing/report.txt", "", "Cannot create file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const test::TTempDir out;
        TFakeFace face;
        face.FolderText = Dir.Path();
        TFormLogic logic(face);
        logic.Refresh();
        if (c.RunFirst)
            logic.Compare();
        // Set after the optional run, which would otherwise overwrite it with its report.
        face.Memo = "Аб\nb\u00A0\n";
        if (c.File)
            face.SaveAnswer = out.File(*c.File);
        logic.Save();
        if (c.Error) {
            ASSERT_EQ(1u, face.Errors.size());
            EXPECT_EQ(0u, face.Errors.front().rfind(c.Error, 0)) << face.Errors.front();
            EXPECT_TRUE(face.Informations.empty());
        } else {
            EXPECT_TRUE(face.Errors.empty()) << face.Errors.front();
            EXPECT_EQ(c.File ? std::vector<std::string>{"Файл успешно сохранен!"}
                             : std::vector<std::string>{},
                      face.Informations);
        }
        // Checks the whole folder, not just the chosen name, so a cancelled or failed save may not
        // leave even a partial file behind.
        if (c.Bytes.empty())
            EXPECT_TRUE(std::filesystem::is_empty(Utf8Path(out.Path())));
        else
            EXPECT_EQ(0u, ReadBytes(out.File(*c.File)).rfind(c.Bytes, 0));
    }
}

TEST_F(FormLogicTest, CopyPutsTheMemoOnTheClipboardOrShowsWhyNot)
{
    Face.Memo = "edited by hand\n";
    Logic.Copy();
    EXPECT_EQ("edited by hand\n", Face.Clipboard);
    Face.ClipboardHeld = true;
    Face.Memo = "other";
    // The failed copy leaves the earlier text on the clipboard and ends as one shown error instead
    // of an exception.
    Logic.Copy();
    EXPECT_EQ("edited by hand\n", Face.Clipboard);
    EXPECT_EQ(std::vector<std::string>{"Cannot open clipboard"}, Face.Errors);
}

TEST(FormLogic, ReportFileBytesAreCp1251WithCrLf)
{
    struct Case {
        std::string Text;
        std::string Bytes;
    };
    // A lone '\n' gains a '\r', an existing "\r\n" is not doubled to "\r\r\n", and a lone '\r'
    // stays as it is. A character that code page 1251 lacks is written as '?'.
    const std::vector<Case> cases = {
        {"", ""},         {"a\nb\n", "a\r\nb\r\n"},     {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\rb"}, {"Ёж\u00A0", "\xA8\xE6\xA0"}, {"\u4E2D", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.Bytes, ReportFileBytes(c.Text));
    }
}

// Whatever a handler raises ends as one message in UTF-8, and nothing escapes.
TEST(FormLogic, GuardedShowsEveryFailureOnce)
{
    struct Case {
        const char* Name;
        std::function<void()> Body;
        std::string Message;
    };
    // The program's own exception carries ANSI text that must be converted, while a standard one
    // is expected to pass through as UTF-8. A thrown value that is no exception object has no
    // text, so a fixed message stands for it.
    const std::vector<Case> cases = {
        {"own", [] { throw Exception(Utf8ToAnsi("Файл занят")); }, "Файл занят"},
        {"standard", [] { throw std::runtime_error("Нет места"); }, "Нет места"},
        {"other", [] { throw 42; }, "Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> shown;
        RunGuarded([&](const std::string& message) { shown.push_back(message); }, c.Body);
        EXPECT_EQ(std::vector<std::string>{c.Message}, shown);
        // Here showing the message fails too, and even that second throw must not get out.
        EXPECT_NO_THROW(RunGuarded([](const std::string&) { throw 1; }, c.Body));
    }
}

TEST(FormLogic, StartTargetOfAFileIsItsFolderAndName)
{
    const test::TTempDir dir;
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before its path is examined.
    std::ofstream(Utf8Path(dir.File("shop1.dbf"))) << "x";
    // Paths are UTF-8 whatever the system: a Cyrillic one must not pass through a code page.
    std::filesystem::create_directory(Utf8Path(dir.File("Выгрузка")));
    std::ofstream(Utf8Path(dir.File("Выгрузка/магазин.dbf"))) << "x";
    const std::filesystem::path folder = Utf8Path(dir.Path());
    struct Case {
        std::string Argument;
        std::string Folder;
        std::string File;
    };
    // Only an existing file is split into folder and name. A directory is taken whole, and so is a
    // path where nothing exists: "missing.dbf" ends up as the folder with no file name.
    const std::vector<Case> cases = {
        {dir.Path(), dir.Path(), ""},
        {dir.File("shop1.dbf"), folder.string(), "shop1.dbf"},
        {dir.File("missing.dbf"), dir.File("missing.dbf"), ""},
        {dir.File("Выгрузка/магазин.dbf"), dir.File("Выгрузка"), "магазин.dbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Argument);
        const TStartTarget start = StartTargetOf(c.Argument);
        EXPECT_EQ(c.Folder, start.Folder);
        EXPECT_EQ(c.File, start.File);
    }
}

// Both faces open on the argument, else the folder they kept, else the designed one.
TEST(FormLogic, TheWindowStartsOnItsArgumentElseTheKeptFolderElseTheDesignedOne)
{
    const std::string designed = "C:\\VORTA\\Export";
    EXPECT_EQ(designed, WindowStartOf(std::nullopt, std::nullopt).Folder);
    // A kept folder that is present but empty counts as none kept, so the designed one is used.
    EXPECT_EQ(designed, WindowStartOf(std::nullopt, std::string()).Folder);
    EXPECT_EQ("/kept", WindowStartOf(std::nullopt, std::string("/kept")).Folder);
    EXPECT_EQ("/given", WindowStartOf(std::string("/given"), std::string("/kept")).Folder);
}

} // namespace
} // namespace parivox

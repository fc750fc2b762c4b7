#pragma once
// The main window's Qt face: the folder and the export files to compare, the comparison's
// button, the report and its export. What they do lives in the widget-free TFormLogic.

#include "app/form/FormLogic.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QIcon;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace parivox {

class TDirectoryEdit;
class TProgressSink;
class TSaveDialog;

// The folder shown when no comparison has run yet.
QString DefaultExportFolder();

// The folder shown at a start without a folder argument: the folder of the last comparison
// run (kept, absolute, in the user's QSettings of the application), else
// DefaultExportFolder(). StartFolder() is its text as shown, StartFolderBytes() its bytes.
QString StartFolder();
QByteArray StartFolderBytes();

// What the window opens on for the argument it was given (the system's bytes): a folder
// as given; a file (a desktop launcher's %f) by its folder, with the file to select.
struct TWindowStart {
    QByteArray Folder;
    QByteArray File; // a bare name, or empty
};
TWindowStart WindowStartOf(const QByteArray& argument);

// The window's icon: the installed theme's, else the one built into the program.
QIcon ProgramIcon();

class TForm1 : public QWidget, private TFormFace {
    Q_OBJECT
public:
    // `folder` is the folder edit's text at start; the file list is filled from it before
    // the window is first shown. Given as bytes, it may be a name that is no UTF-8.
    explicit TForm1(const QString& folder = DefaultExportFolder(), QWidget* parent = nullptr);
    explicit TForm1(const QByteArray& folder, QWidget* parent = nullptr);
    ~TForm1() override;

    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label3;
    QLabel* Label7;
    QLabel* Label8;
    TDirectoryEdit* DirectoryEdit1;
    QListWidget* clbFileList;
    QToolButton* SpeedButton1;
    QLabel* Label6;
    QPushButton* Button1;
    QCheckBox* cbCheckBarCodes;
    QLabel* Label4;
    QPlainTextEdit* Memo1;
    QPushButton* Button2;
    QPushButton* Button3;
    std::unique_ptr<TSaveDialog> SaveDialog1;

    // Modal boxes, replaceable so tests can drive the handlers without a modal loop.
    std::function<void(const QString& message)> ErrorBox;
    std::function<void(const QString& message)> InformationBox;
    // The comparison's progress display: by default a progress viewer. Raising here means
    // the run does not start.
    std::function<std::unique_ptr<TProgressSink>()> CreateProgress;

    // Event handlers. Each runs guarded: a failure shows ErrorBox and goes no further.
    void FormCreate();
    void SpeedButton1Click();
    void DirectoryEdit1AfterDialog(QString& name, bool& action);
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // A folder dropped onto the window: shown and listed, as when chosen in the dialog.
    void FolderDropped(const QByteArray& folder);

    // The folder the comparison and the refresh read: the bytes the folder was given as
    // while the edit shows it unchanged, else the folder the edit's text names.
    QByteArray FolderBytes() const;
    // Makes the listed file of that name the current item (all stay ticked); false when
    // it is not listed.
    bool SelectListedFile(const QByteArray& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Only a single local folder is taken; files and other data are refused. The folder
    // edit and the memo, which take drops of text themselves, pass a folder on to the window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetFolder(const QByteArray& folder);
    void CreateControls();

    // TFormFace
    std::string Folder() const override;
    void ShowFolder(const std::string& folder) override;
    void ShowFileList(const std::vector<std::string>& names) override;
    std::vector<std::string> TickedFiles() const override;
    bool CheckBarCodes() const override;
    void ShowReport(const std::vector<std::string>& ansiLines) override;
    std::string MemoText() const override;
    void PutOnClipboard(const std::string& text) override;
    std::optional<std::string> AskSaveName() override;
    void ShowError(const std::string& message) override;
    void ShowInformation(const std::string& message) override;
    std::unique_ptr<TProgressSink> CreateProgressDisplay() override;
    void RememberFolder(const std::string& folder) override;

    QByteArray FFolder;   // the folder's bytes, as last set
    QString FFolderShown; // the edit's text for them
    TFormLogic FLogic{*this};
};

// The program's window mode: names the application (for its settings), loads Qt's Russian
// texts, creates the window, runs the message loop. `folder` (or file, WindowStartOf) is shown
// at start, kept out of Qt's options; without it the first argument Qt leaves, when given,
// otherwise StartFolder().
int RunWindow(int argc, char** argv, const std::optional<std::string>& folder);

} // namespace parivox

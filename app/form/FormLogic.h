#pragma once
// What the main window does, once for all its faces: the file list's refresh, the comparison
// with its progress display and the report into the memo, copy and save, the folder kept for
// the next start, a folder chosen or dropped, and the boxes telling of a failure or a save. A
// face creates the controls, lays them out and forwards its events here; it answers through
// TFormFace. Texts cross as UTF-8, file and folder names as the system's bytes, the report as
// ANSI lines.

#include "compare/Comparison.h"
#include "compare/ComparisonResult.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

// The window's controls and boxes as the logic sees them.
class TFormFace {
public:
    virtual ~TFormFace() = default;

    // The folder the refresh and the comparison read: what the folder edit names.
    virtual std::string Folder() const = 0;
    // Shows a folder in the folder edit.
    virtual void ShowFolder(const std::string& folder) = 0;
    // Replaces the file list by these bare names, each ticked.
    virtual void ShowFileList(const std::vector<std::string>& names) = 0;
    // The ticked names, in list order.
    virtual std::vector<std::string> TickedFiles() const = 0;
    virtual bool CheckBarCodes() const = 0;
    // Replaces the memo's text by these lines, each ended by a line break.
    virtual void ShowReport(const std::vector<std::string>& ansiLines) = 0;
    // The memo's whole text as it stands, edits included.
    virtual std::string MemoText() const = 0;
    // Replaces the clipboard's text; raises when the clipboard cannot be taken.
    virtual void PutOnClipboard(const std::string& text) = 0;
    // The modal save dialog: the chosen file, or nothing when the user cancelled.
    virtual std::optional<std::string> AskSaveName() = 0;
    // Modal boxes with an OK button.
    virtual void ShowError(const std::string& message) = 0;
    virtual void ShowInformation(const std::string& message) = 0;
    // The comparison's progress display. Raising here means the run does not start.
    virtual std::unique_ptr<TProgressSink> CreateProgressDisplay() = 0;
    // Keeps the folder of a run (absolute) for the next start. Runs on a thread of its own
    // beside the run; the run does not wait for it to reach the disk.
    virtual void RememberFolder(const std::string& folder) = 0;
};

class TFormLogic {
public:
    explicit TFormLogic(TFormFace& face) : FFace(face) {}

    // The window's events. Each runs guarded: a failure goes to ShowError and no further.
    void Refresh(); // at creation, and "Обновить список файлов"
    void FolderChosen(const std::string& folder); // confirmed in the dialog, or dropped
    void Compare();                               // "Начать сравнение"
    void Copy();                                  // "Копировать"
    void Save();                                  // "Сохранить..."

    // Runs a face's own work guarded the same way.
    void Guarded(const std::function<void()>& body) noexcept;

private:
    void RefreshFileList();
    void CompareFiles();
    void SaveReport();

    TFormFace& FFace;
    // What the last completed comparison found and where (UTF-8), for the workbook a save
    // may ask for; the memo holds its text form.
    std::optional<TComparisonResult> FLastResult;
    std::string FLastFolder;
};

// A caught exception's message in UTF-8: the program's own exceptions carry ANSI bytes,
// anything else is taken as UTF-8.
std::string ExceptionText(const std::exception& e);

// Runs `body`; a failure it raises goes to `showError` (UTF-8) and is not propagated.
void RunGuarded(const std::function<void(const std::string&)>& showError,
                const std::function<void()>& body) noexcept;

// The bytes a memo's text (UTF-8) is saved as: every line break CR LF, every character its
// code page 1251 byte ('?' where the page has none), no byte-order mark.
std::string ReportFileBytes(std::string_view text);

// What the window opens on for its argument: a folder as given; a file (a desktop
// launcher's %f) by its folder, with the file to select.
struct TStartTarget {
    std::string Folder;
    std::string File; // a bare name, or empty
};
TStartTarget StartTargetOf(const std::string& argument);

// The folder the window opens on without an argument: the folder of the last comparison run,
// as the face kept it (empty or absent when none was kept), else the designed one.
std::string StartFolderOf(const std::optional<std::string>& keptFolder);
// What the window opens on: its argument when given (StartTargetOf), else StartFolderOf.
TStartTarget WindowStartOf(const std::optional<std::string>& argument,
                           const std::optional<std::string>& keptFolder);

// `folder` as an absolute path when it is a relative one that exists, else as it is: a
// folder kept for a later start must not depend on the current folder.
std::string AbsoluteFolder(const std::string& folder);

} // namespace parivox

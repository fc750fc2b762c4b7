#pragma once
// The main window's Win32 face: the controls at the designed places, scaled to the window's
// monitor, forwarding their events to TFormLogic and answering it as TFormFace.

#include "app/form/FormLogic.h"

#include <string>
#include <vector>
#include <windows.h>

namespace parivox::win32 {

class TMainWindow final : private TFormFace {
public:
    // Creates the window over `folder` (UTF-8) and lists that folder; not yet shown.
    explicit TMainWindow(const std::string& folder);
    ~TMainWindow() override;
    TMainWindow(const TMainWindow&) = delete;
    TMainWindow& operator=(const TMainWindow&) = delete;

    // Makes the listed file of that name the selected item; false when it is not listed.
    bool SelectListedFile(const std::string& name);
    void Show(int showCommand);
    // The message loop until the window is closed; the program's exit code.
    int Run();
    // One message through the window's keyboard handling (Tab, Enter, Esc as in a dialog), as
    // Run takes it; false when it is the caller's to dispatch.
    bool TakeKeys(MSG& message);
    // The top-level window, for a program driving it as a user would.
    HWND Handle() const { return FWindow; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void MakeFonts();
    void Layout();
    void Command(int id);
    void Browse();
    void Dropped(HDROP drop);
    int Scale(int pixels) const;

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

    HWND FWindow = nullptr;
    UINT FDpi = USER_DEFAULT_SCREEN_DPI;
    HFONT FFont = nullptr;
    HFONT FBoldFont = nullptr;
    HFONT FButtonFont = nullptr;
    struct TControl {
        HWND Handle;
        int Id;
    };
    std::vector<TControl> FControls;
    HWND FFolderEdit = nullptr;
    HWND FFileList = nullptr;
    HWND FCheckBarCodes = nullptr;
    HWND FMemo = nullptr;
    HWND FHint = nullptr;
    std::vector<std::string> FNames;       // the listed files, as the folder gave them
    std::wstring FSaveFileName;            // offered by the next save
    TProgressSink* FRunProgress = nullptr; // the run's progress display while it lives
    TFormLogic FLogic{*this};
};

} // namespace parivox::win32

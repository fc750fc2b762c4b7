// Items dropped on the Windows window from Explorer: WM_DROPFILES with the DROPFILES block the
// shell builds (wide names, each ended by a null, the list by another). One folder is taken,
// listed and shown; a file or several items leave the window as it was. And a file given to
// the window's program ("Open with"): its folder listed, the file selected. And the keyboard
// alone: Tab walks every control that takes the focus, Space ticks a file, Enter presses the
// button that has the focus, whether Tab or the mouse put it there.

#include "app/form/FormDesign.h"
#include "app/form/FormLogic.h"
#include "app/win32/MainWindow.h"
#include "platform/Utf8Path.h"
#include "platform/win32/Wide.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <commctrl.h>
#include <cstring>
#include <dlgs.h>
#include <filesystem>
#include <shlobj.h>
#include <string>
#include <vector>
#include <windows.h>

namespace parivox::win32 {
namespace {

// The block the shell hands over: DROPFILES, then the wide names.
HGLOBAL ShellDrop(const std::vector<std::wstring>& paths)
{
    std::wstring names;
    for (const std::wstring& path : paths)
        names += path + L'\0';
    names += L'\0';
    const std::size_t bytes = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = POINT{40, 40};
    drop->fNC = FALSE;
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    ::GlobalUnlock(memory);
    return memory;
}

void Drain()
{
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

HWND ChildOfClass(HWND window, const wchar_t* windowClass, DWORD withoutStyle = 0)
{
    for (HWND child = ::FindWindowExW(window, nullptr, windowClass, nullptr); child;
         child = ::FindWindowExW(window, child, windowClass, nullptr))
        if ((static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE)) & withoutStyle) == 0)
            return child;
    return nullptr;
}

std::wstring TextOf(HWND control)
{
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

TEST(Win32DropTest, OneFolderDroppedIsListedAndShownOtherDropsChangeNothing)
{
    test::TTempDir dir;
    const std::filesystem::path start = Utf8Path(dir.File("Пусто"));
    const std::filesystem::path folder = Utf8Path(dir.File("Выгрузка АЗС 7"));
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(folder);
    // The start folder holds one export, the dropped one the three samples.
    std::filesystem::copy_file(test::SourceDir() / "samples" / "shop001.dbf",
                               start / "shop001.dbf");
    for (const char* name : {"shop001.dbf", "shop002.dbf", "shop003.dbf"})
        std::filesystem::copy_file(test::SourceDir() / "samples" / name, folder / name);

    TMainWindow window(Utf8PathText(start));
    window.Show(SW_SHOWNOACTIVATE);
    Drain();
    const HWND edit = ChildOfClass(window.Handle(), L"EDIT", ES_MULTILINE);
    const HWND list = ChildOfClass(window.Handle(), WC_LISTVIEWW);
    ASSERT_TRUE(edit && list);
    ASSERT_EQ(1, ListView_GetItemCount(list));

    struct Case {
        const char* What;
        std::vector<std::wstring> Paths;
        std::wstring Shown; // the folder edit afterwards
        int Listed;
    };
    const std::wstring startText = TextOf(edit);
    const std::wstring folderText = folder.wstring();
    const Case cases[] = {
        {"a file", {(folder / "shop002.dbf").wstring()}, startText, 1},
        {"two folders", {folderText, start.wstring()}, startText, 1},
        {"one folder", {folderText}, folderText, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ::PostMessageW(window.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(ShellDrop(c.Paths)),
                       0);
        Drain();
        EXPECT_EQ(c.Shown, TextOf(edit));
        EXPECT_EQ(c.Listed, ListView_GetItemCount(list));
    }
}

TEST(Win32OpenWith, AFileGivenOpensItsFolderWithTheFileSelected)
{
    test::TTempDir dir;
    const std::filesystem::path folder = Utf8Path(dir.File("Выгрузка АЗС 7"));
    std::filesystem::create_directories(folder);
    for (const char* name : {"shop001.dbf", "shop002.dbf", "shop003.dbf"})
        std::filesystem::copy_file(test::SourceDir() / "samples" / name, folder / name);

    // As Explorer gives it: the full path with backslashes.
    const TStartTarget start = StartTargetOf(Utf8PathText(folder / "shop002.dbf"));
    EXPECT_EQ("shop002.dbf", start.File);
    TMainWindow window(start.Folder);
    EXPECT_TRUE(window.SelectListedFile(start.File));
    window.Show(SW_SHOWNOACTIVATE);
    Drain();
    const HWND edit = ChildOfClass(window.Handle(), L"EDIT", ES_MULTILINE);
    const HWND list = ChildOfClass(window.Handle(), WC_LISTVIEWW);
    ASSERT_TRUE(edit && list);
    EXPECT_EQ(folder.wstring(), std::filesystem::path(TextOf(edit)).wstring());
    EXPECT_EQ(3, ListView_GetItemCount(list));
    EXPECT_EQ(1, ListView_GetNextItem(list, -1, LVNI_SELECTED));
    EXPECT_FALSE(window.SelectListedFile("shop004.dbf"));
}

TEST(Win32Keyboard, TabWalksEveryControlAndSpaceTicksAFile)
{
    test::TTempDir dir;
    const std::filesystem::path folder = Utf8Path(dir.File("Выгрузка"));
    std::filesystem::create_directories(folder);
    for (const char* name : {"shop001.dbf", "shop002.dbf"})
        std::filesystem::copy_file(test::SourceDir() / "samples" / name, folder / name);
    TMainWindow window(Utf8PathText(folder));
    window.Show(SW_SHOWNORMAL);
    Drain();
    const HWND frame = window.Handle();
    const HWND edit = ChildOfClass(frame, L"EDIT", ES_MULTILINE);
    const HWND list = ChildOfClass(frame, WC_LISTVIEWW);
    ASSERT_TRUE(edit && list);

    // The order Tab takes (the dialog manager's), from the folder edit round to it again.
    const auto name = [](HWND control) {
        wchar_t windowClass[64]{};
        ::GetClassNameW(control, windowClass, 64);
        const std::wstring kind = windowClass;
        return kind == L"Edit" || kind == L"EDIT"
                   ? ((::GetWindowLongPtrW(control, GWL_STYLE) & ES_MULTILINE)
                          ? std::string("memo")
                          : std::string("folder"))
               : kind == WC_LISTVIEWW ? std::string("files")
                                      : Narrow(TextOf(control));
    };
    std::vector<std::string> order;
    HWND control = edit;
    do {
        order.push_back(name(control));
        control = ::GetNextDlgTabItem(frame, control, FALSE);
    } while (control && control != edit && order.size() < 20);
    const std::vector<std::string> expected{"folder",
                                            "files",
                                            design::Button1Text,
                                            "memo",
                                            design::CheckBarCodesText,
                                            design::Button2Text,
                                            design::Button3Text};
    EXPECT_EQ(expected, order);

    // Space on the list's focused file unticks it, and again ticks it.
    ::SetFocus(list);
    ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    ASSERT_TRUE(ListView_GetCheckState(list, 0));
    for (const bool ticked : {false, true}) {
        ::SendMessageW(list, WM_KEYDOWN, VK_SPACE, 0);
        ::SendMessageW(list, WM_KEYUP, VK_SPACE, 0);
        Drain();
        EXPECT_EQ(ticked, ListView_GetCheckState(list, 0) != 0);
    }
}

// A key pressed on the control that has the focus, taken as the window's message loop takes
// it: through the window's keyboard handling first.
void PressKey(TMainWindow& window, WPARAM key)
{
    const HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    MSG message{};
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (window.TakeKeys(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// The dialogs a button opens, answered as a user would: the save dialog given the name in
// SaveAs and OK, the box after it OK. Their titles, in the order they came.
std::vector<std::wstring> Answered;
std::wstring SaveAs;

LRESULT CALLBACK AnswerDialogs(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        const HWND dialog = reinterpret_cast<HWND>(wParam);
        wchar_t windowClass[16]{};
        ::GetClassNameW(dialog, windowClass, 16);
        if (std::wstring(windowClass) == L"#32770") {
            // Each answered once: a dialog seen again is cancelled, and the test fails.
            const std::wstring title = TextOf(dialog);
            const bool again = std::find(Answered.begin(), Answered.end(), title) != Answered.end();
            Answered.push_back(title);
            if (!again && title == Widen(design::SaveTitle)) {
                ::SetDlgItemTextW(dialog, cmb13, SaveAs.c_str());
                ::SetDlgItemTextW(dialog, edt1, SaveAs.c_str());
            }
            ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(again ? IDCANCEL : IDOK, BN_CLICKED), 0);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

std::wstring ClipboardText()
{
    std::wstring text;
    if (!::OpenClipboard(nullptr))
        return text;
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = chars;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

TEST(Win32Keyboard, EnterPressesTheButtonTabbedTo)
{
    test::TTempDir dir;
    const std::filesystem::path folder = Utf8Path(dir.File("Выгрузка АЗС 7"));
    std::filesystem::create_directories(folder);
    for (const char* name : {"shop001.dbf", "shop002.dbf", "shop003.dbf"})
        std::filesystem::copy_file(test::SourceDir() / "samples" / name, folder / name);
    const std::filesystem::path saved = Utf8Path(dir.File("Отчёт по клавишам.txt"));
    SaveAs = std::filesystem::path(saved).make_preferred().wstring();
    Answered.clear();
    if (::OpenClipboard(nullptr)) {
        ::EmptyClipboard();
        ::CloseClipboard();
    }

    TMainWindow window(Utf8PathText(folder));
    window.Show(SW_SHOWNORMAL);
    Drain();
    const HWND frame = window.Handle();
    const HWND edit = ChildOfClass(frame, L"EDIT", ES_MULTILINE);
    HWND memo = nullptr;
    for (HWND child = ::FindWindowExW(frame, nullptr, L"EDIT", nullptr); child;
         child = ::FindWindowExW(frame, child, L"EDIT", nullptr))
        if (::GetWindowLongPtrW(child, GWL_STYLE) & ES_MULTILINE)
            memo = child;
    ASSERT_TRUE(edit && memo);
    const HHOOK hook = ::SetWindowsHookExW(WH_CBT, &AnswerDialogs, nullptr, ::GetCurrentThreadId());
    ASSERT_TRUE(hook);

    // A button focused by the mouse, first, before Tab has made any the default: pressed on
    // it and let go at `release` (off it: focused, not clicked), `undo` takes back what a click
    // did, then Enter on it.
    const auto enterAfterMouse = [&](const char* text, LPARAM release, const auto& undo) {
        HWND button = nullptr;
        for (HWND child = ::FindWindowExW(frame, nullptr, L"BUTTON", nullptr); child && !button;
             child = ::FindWindowExW(frame, child, L"BUTTON", nullptr))
            if (TextOf(child) == Widen(text))
                button = child;
        ASSERT_TRUE(button);
        ::SetFocus(edit);
        ::PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        ::PostMessageW(button, WM_LBUTTONUP, 0, release);
        Drain();
        ASSERT_EQ(button, ::GetFocus());
        undo();
        PressKey(window, VK_RETURN);
    };
    const auto emptyClipboard = [] {
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
    };
    {
        SCOPED_TRACE("compare, pressed and let go off it");
        enterAfterMouse(design::Button1Text, MAKELPARAM(-200, -200), [] {});
        EXPECT_NE(std::wstring::npos, TextOf(memo).find(L"shop002.dbf"));
    }
    {
        SCOPED_TRACE("copy, clicked");
        enterAfterMouse(design::Button2Text, MAKELPARAM(4, 4), emptyClipboard);
        EXPECT_FALSE(TextOf(memo).empty());
        EXPECT_EQ(TextOf(memo), ClipboardText());
    }
    ::SetWindowTextW(memo, L"");
    emptyClipboard();
    // Tab from the folder edit to the button, then Enter on it.
    const auto enterOn = [&](const char* text) {
        ::SetFocus(edit);
        for (int tabs = 0; tabs < 10 && TextOf(::GetFocus()) != Widen(text); ++tabs)
            PressKey(window, VK_TAB);
        ASSERT_EQ(Widen(text), TextOf(::GetFocus()));
        PressKey(window, VK_RETURN);
    };
    {
        SCOPED_TRACE("compare");
        enterOn(design::Button1Text);
        EXPECT_NE(std::wstring::npos, TextOf(memo).find(L"shop002.dbf"));
    }
    {
        SCOPED_TRACE("copy");
        enterOn(design::Button2Text);
        EXPECT_FALSE(TextOf(memo).empty());
        EXPECT_EQ(TextOf(memo), ClipboardText());
    }
    {
        SCOPED_TRACE("save");
        enterOn(design::Button3Text);
        EXPECT_EQ((std::vector<std::wstring>{Widen(design::SaveTitle), L"Parivox"}), Answered);
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(saved, error), 0u);
    }
    ::UnhookWindowsHookEx(hook);
}

} // namespace
} // namespace parivox::win32

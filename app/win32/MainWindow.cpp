/*
 * Builds the main window from a table of control designs, runs its message loop and stands between
 * Win32 and FLogic: clicks and dropped folders become calls on FLogic, and other methods read or
 * fill the controls. The constructor makes the frame, then fonts and controls, then sizes and lays
 * them out, and last shows the folder and refreshes the list. Designed measures are for 96 pixels
 * per inch and go through Scale with FDpi, so a DPI change rebuilds fonts and layout. FNames runs
 * parallel to the list's rows, and FRunProgress names the progress sink while one lives.
 */
#include "app/win32/MainWindow.h"

#include "app/form/FormDesign.h"
#include "app/form/ViewerProgressSink.h"
#include "app/win32/BusyCursor.h"
#include "app/win32/Clipboard.h"
#include "app/win32/EscapeForward.h"
#include "app/win32/FolderMemory.h"
#include "app/win32/MemoFill.h"
#include "app/win32/SaveChoice.h"
#include "app/win32/ShellDialogs.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <array>
#include <commctrl.h>
#include <commdlg.h>
#include <cstring>
#include <shellapi.h>
#include <shobjidl.h>

namespace parivox::win32 {

namespace {

constexpr const wchar_t* WindowClass = L"ParivoxMainWindow";
constexpr const wchar_t* BoxTitle = L"Parivox";

// Numbered from 100 to stay clear of IDOK (1) and IDCANCEL (2), which IsDialogMessage sends as
// commands for Enter and Esc.
enum TControlId : int {
    IdLabel2 = 100,
    IdLabel1,
    IdLabel3,
    IdLabel7,
    IdLabel8,
    IdFolderEdit,
    IdBrowse,
    IdFileList,
    IdRefresh,
    IdLabel6,
    IdCompare,
    IdCheckBarCodes,
    IdLabel4,
    IdMemo,
    IdCopy,
    IdSave,
};

// How a control follows the window's size: fixed, or with the designed distance to the
// bottom (and right) edge kept.
enum class TAnchor { Fixed, Bottom, AllSides };

// One row of the control table. Place is in unscaled design pixels; Text may hold bare line feeds,
// which ControlText turns into CR LF when the control is created.
struct TControlDesign {
    int Id;
    const wchar_t* Class;
    const char* Text;
    DWORD Style;
    DWORD ExStyle;
    design::TRect Place;
    TAnchor Anchor;
};

// The browse button sits at the folder edit's right end, as wide as the edit is high.
constexpr design::TRect FolderEditPlace{
    design::DirectoryEdit1.Left, design::DirectoryEdit1.Top,
    design::DirectoryEdit1.Width - design::DirectoryEdit1.Height, design::DirectoryEdit1.Height};
// Edit and button together cover the designed edit exactly: one designed 200 wide and 21 high
// would give an edit 179 wide and a button 21 square beside it.
constexpr design::TRect BrowsePlace{FolderEditPlace.Left + FolderEditPlace.Width,
                                    design::DirectoryEdit1.Top, design::DirectoryEdit1.Height,
                                    design::DirectoryEdit1.Height};

constexpr DWORD LabelStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD ButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// In tab order: the creation order is the order Tab walks.
const std::array<TControlDesign, 16> Controls{{
    {IdFolderEdit, L"EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
     WS_EX_CLIENTEDGE, FolderEditPlace, TAnchor::Fixed},
    {IdFileList, WC_LISTVIEWW, "",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL
         | LVS_SHOWSELALWAYS,
     WS_EX_CLIENTEDGE, design::FileList, TAnchor::Fixed},
    {IdCompare, L"BUTTON", design::Button1Text, ButtonStyle, 0, design::Button1, TAnchor::Fixed},
    {IdMemo, L"EDIT", "",
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL
         | ES_AUTOVSCROLL | ES_WANTRETURN | ES_NOHIDESEL,
     WS_EX_CLIENTEDGE, design::Memo1, TAnchor::AllSides},
    {IdCheckBarCodes, L"BUTTON", design::CheckBarCodesText,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, design::CheckBarCodes,
     TAnchor::Fixed},
    {IdCopy, L"BUTTON", design::Button2Text, ButtonStyle, 0, design::Button2, TAnchor::Bottom},
    {IdSave, L"BUTTON", design::Button3Text, ButtonStyle, 0, design::Button3, TAnchor::Bottom},
    // Neither the browse button nor the speed button takes the focus.
    {IdBrowse, L"BUTTON", "...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, BrowsePlace,
     TAnchor::Fixed},
    {IdRefresh, L"BUTTON", design::SpeedButton1Text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0,
     design::SpeedButton1, TAnchor::Fixed},
    {IdLabel2, L"STATIC", design::Label2Text, LabelStyle, 0, design::Label2, TAnchor::Fixed},
    {IdLabel1, L"STATIC", design::Label1Text, LabelStyle, 0, design::Label1, TAnchor::Fixed},
    {IdLabel3, L"STATIC", design::Label3Text, LabelStyle, 0, design::Label3, TAnchor::Fixed},
    {IdLabel7, L"STATIC", design::Label7Text, LabelStyle, 0, design::Label7, TAnchor::Fixed},
    {IdLabel8, L"STATIC", design::Label8Text, LabelStyle, 0, design::Label8, TAnchor::Fixed},
    {IdLabel6, L"STATIC", design::Label6Text, LabelStyle, 0, design::Label6, TAnchor::Fixed},
    {IdLabel4, L"STATIC", design::Label4Text, LabelStyle, 0, design::Label4, TAnchor::Fixed},
}};

// A text of the window as its controls take it: line breaks as CR LF.
std::wstring ControlText(std::string_view utf8)
{
    std::wstring text;
    for (const wchar_t c : Widen(utf8)) {
        // Puts a CR before each LF, so "a\nb" grows from 3 to 4 characters. The input must have
        // bare line feeds: a CR LF in it would come out as CR CR LF.
        if (c == L'\n')
            text += L'\r';
        text += c;
    }
    return text;
}

std::wstring WindowText(HWND window)
{
    // The length leaves out the terminator, so room for it is added, and the count really copied
    // then cuts it off: "abc" takes 4 characters and is trimmed to 3, an empty window 1 and 0.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

} // namespace

TMainWindow::TMainWindow(const std::string& folder)
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &TMainWindow::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hIconSm = static_cast<HICON>(
        ::LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, ::GetSystemMetrics(SM_CXSMICON),
                     ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    ::RegisterClassExW(&windowClass);

    const std::wstring caption = Widen(design::Caption);
    // Passes this object along for WM_NCCREATE to pick up. The size given is provisional and
    // unscaled, since the window's DPI can be asked for only once the window exists; the frame is
    // resized below, before it is shown.
    FWindow = ::CreateWindowExW(WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, WindowClass,
                                caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                design::Width, design::Height, nullptr, nullptr, instance, this);
    if (!FWindow)
        throw Exception("Cannot create the window");
    FDpi = ::GetDpiForWindow(FWindow);
    MakeFonts();
    CreateControls();

    // The client area as designed, at the top-left corner of the screen.
    RECT frame{0, 0, Scale(design::Width), Scale(design::Height)};
    ::AdjustWindowRectExForDpi(&frame, WS_OVERLAPPEDWINDOW, FALSE,
                               WS_EX_CONTROLPARENT | WS_EX_ACCEPTFILES, FDpi);
    ::SetWindowPos(FWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // Called outright because WM_SIZE comes only when the size really changes, and the controls
    // were created with no size at all.
    Layout();

    // These come last because they need the folder edit and the file list to exist.
    ShowFolder(folder);
    FLogic.Refresh();
}

TMainWindow::~TMainWindow()
{
    // A window the user has closed is already gone, and WM_DESTROY has cleared FWindow. Otherwise
    // it is destroyed here, before the fonts, so that no control is left using a deleted font.
    if (FWindow)
        ::DestroyWindow(FWindow);
    for (HFONT font : {FFont, FBoldFont, FButtonFont})
        if (font)
            ::DeleteObject(font);
}

int TMainWindow::Scale(int pixels) const
{
    // MulDiv rounds to the nearest pixel instead of truncating: 13 at 144 DPI is 19.5 and gives
    // 20.
    return ::MulDiv(pixels, static_cast<int>(FDpi), USER_DEFAULT_SCREEN_DPI);
}

// Runs first from the constructor, when there are no controls yet, again at the end of
// CreateControls to hand the fonts out, and then at each DPI change. The old fonts are deleted on
// each run, so a font handle must not be kept elsewhere across a call.
void TMainWindow::MakeFonts()
{
    // Character cell heights at 96 pixels per inch: 13 is Tahoma 8 pt.
    const auto make = [this](int cellHeight, int weight) {
        // A positive height asks for the whole character cell; a negative one would mean the
        // character height without internal leading and give larger text.
        return ::CreateFontW(Scale(cellHeight), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    };
    for (HFONT font : {FFont, FBoldFont, FButtonFont})
        if (font)
            ::DeleteObject(font);
    FFont = make(design::FontHeight, FW_NORMAL);
    FBoldFont = make(design::FontHeight, FW_BOLD);
    FButtonFont = make(design::Button1FontHeight, FW_BOLD);
    for (const TControl& control : FControls) {
        const HFONT font = control.Id == IdLabel2    ? FBoldFont
                           : control.Id == IdCompare ? FButtonFont
                                                     : FFont;
        ::SendMessageW(control.Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    }
    if (FFileList) {
        // Rows as high as designed: the row height follows the small images' height.
        const HIMAGELIST rows
            = ::ImageList_Create(1, Scale(design::FileListItemHeight), ILC_COLOR, 1, 0);
        // The list view owns the image list it holds and destroys it with itself, but one that is
        // replaced comes back to the caller, who must destroy it.
        const HIMAGELIST old = ListView_SetImageList(FFileList, rows, LVSIL_SMALL);
        if (old)
            ::ImageList_Destroy(old);
    }
}

void TMainWindow::CreateControls()
{
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    for (const TControlDesign& design : Controls) {
        const HWND control = ::CreateWindowExW(
            design.ExStyle, design.Class, ControlText(design.Text).c_str(), design.Style, 0, 0, 0,
            0, FWindow, reinterpret_cast<HMENU>(static_cast<INT_PTR>(design.Id)), instance,
            nullptr);
        // Stored in the order of the table, because Layout pairs the two arrays by index.
        FControls.push_back({control, design.Id});
        switch (design.Id) {
        case IdFolderEdit:
            FFolderEdit = control;
            break;
        case IdFileList:
            FFileList = control;
            break;
        case IdCheckBarCodes:
            FCheckBarCodes = control;
            break;
        case IdMemo:
            FMemo = control;
            break;
        default:
            break;
        }
    }
    ::SendMessageW(FCheckBarCodes, BM_SETCHECK, BST_CHECKED, 0);
    // No 64 KB limit on the report.
    ::SendMessageW(FMemo, EM_SETLIMITTEXT, 0, 0);

    // The check boxes come from this extended style, not from the window style, and must be on
    // before ShowFileList ticks its rows.
    ListView_SetExtendedListViewStyle(FFileList, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = Scale(design::FileList.Width);
    ListView_InsertColumn(FFileList, 0, &column);

    // The copy button's hint, two lines.
    FHint = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FWindow,
                              nullptr, instance, nullptr);
    std::wstring hint = ControlText(design::Button2Hint); // copied by the tooltip
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND says that uId is a window handle, not a number; TTF_SUBCLASS lets the tooltip
    // watch the button's mouse messages itself, with no relaying from the message loop. The
    // maximum width set below is what makes a tooltip honour line breaks.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = FWindow;
    tool.uId = reinterpret_cast<UINT_PTR>(::GetDlgItem(FWindow, IdCopy));
    tool.lpszText = hint.data();
    ::SendMessageW(FHint, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(FHint, TTM_SETMAXTIPWIDTH, 0, Scale(400));

    MakeFonts();
}

void TMainWindow::Layout()
{
    RECT client{};
    ::GetClientRect(FWindow, &client);
    // How far the client area is from its scaled design. With 50 more pixels in height, the copy
    // and save buttons move down 50 and the memo grows by 50, so their distances to the bottom
    // stay; fixed controls ignore both values. In a smaller window the values are negative, hence
    // the clamps at zero.
    const int dw = client.right - Scale(design::Width);
    const int dh = client.bottom - Scale(design::Height);
    for (std::size_t i = 0; i < Controls.size(); ++i) {
        const design::TRect& r = Controls[i].Place;
        int left = Scale(r.Left);
        int top = Scale(r.Top);
        int width = Scale(r.Width);
        int height = Scale(r.Height);
        if (Controls[i].Anchor == TAnchor::Bottom)
            top += dh;
        if (Controls[i].Anchor == TAnchor::AllSides) {
            width = std::max(0, width + dw);
            height = std::max(0, height + dh);
        }
        // A frame held narrower than designed (a screen too small for the scaled window) keeps
        // every control inside: a label then breaks its lines earlier, none runs past the edge.
        width = std::max(0, std::min(width, static_cast<int>(client.right) - left));
        ::SetWindowPos(FControls[i].Handle, nullptr, left, top, width, height,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT list{};
    ::GetClientRect(FFileList, &list);
    // The client width excludes the border and a visible scroll bar, so the one column fills the
    // list without needing a horizontal scroll bar.
    ListView_SetColumnWidth(FFileList, 0, list.right);
}

void TMainWindow::Show(int showCommand)
{
    ::ShowWindow(FWindow, showCommand);
    ::UpdateWindow(FWindow);
}

int TMainWindow::Run()
{
    MSG message{};
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (TakeKeys(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

// Returns true when the message has been dealt with and must not be dispatched again. Ctrl+Tab is
// left out of the special case, and Shift+Tab goes backwards. The test of FWindow matters after
// WM_DESTROY, when the loop may still draw messages before the quit.
bool TMainWindow::TakeKeys(MSG& message)
{
    // Tab leaves the memo for the next control, as in any form; the memo is no code editor.
    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && message.hwnd == FMemo
        && ::GetKeyState(VK_CONTROL) >= 0) {
        ::SetFocus(::GetNextDlgTabItem(FWindow, FMemo, ::GetKeyState(VK_SHIFT) < 0));
        return true;
    }
    return FWindow && ::IsDialogMessageW(FWindow, &message);
}

LRESULT CALLBACK TMainWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // FWindow is set here because messages arrive before CreateWindowExW returns its handle. Those
    // sent even earlier find a null pointer below and get the default handling.
    if (message == WM_NCCREATE) {
        auto* self
            = static_cast<TMainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->FWindow = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TMainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    // Until CreateControls has made the memo, messages get the default handling; the WM_SIZE of
    // the window's creation would otherwise reach Layout with no controls to place.
    if (self && self->FMemo)
        return self->Handle(window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TMainWindow::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        // Edits report through WM_COMMAND too, with their own codes such as EN_CHANGE in the high
        // word, and those are ignored here.
        if (HIWORD(wParam) == BN_CLICKED)
            Command(LOWORD(wParam));
        return 0;
    case WM_SIZE:
        Layout();
        return 0;
    case WM_DPICHANGED: {
        // Must be set before the window is resized: SetWindowPos sends WM_SIZE, whose Layout
        // already scales by the new value.
        FDpi = HIWORD(wParam);
        MakeFonts();
        const RECT* suggested = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(FWindow, nullptr, suggested->left, suggested->top,
                       suggested->right - suggested->left, suggested->bottom - suggested->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        Layout();
        return 0;
    }
    case WM_DROPFILES:
        Dropped(reinterpret_cast<HDROP>(wParam));
        return 0;
    case DM_GETDEFID: {
        // Enter (IsDialogMessage) presses the default button; the window has none, so it is the
        // push button with the focus. Tab makes the button it reaches a default one, but a
        // click does not, and Enter on a clicked button would do nothing.
        const HWND focus = ::GetFocus();
        // Push buttons answer with one of these two flags, the check box and the edits with
        // neither. For them the result is 0, and Enter arrives as IDOK, which Command ignores.
        if (focus && ::GetParent(focus) == window
            && (::SendMessageW(focus, WM_GETDLGCODE, 0, 0)
                & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            return MAKELRESULT(::GetDlgCtrlID(focus), DC_HASDEFID);
        return 0;
    }
    case WM_DESTROY:
        // Keeps the destructor from destroying the window a second time and TakeKeys from using a
        // dead handle.
        FWindow = nullptr;
        ::PostQuitMessage(0);
        return 0;
    default:
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

void TMainWindow::Command(int id)
{
    switch (id) {
    case IdBrowse:
        // Browse runs inside Guarded, unlike the other cases, which call FLogic's operations
        // directly.
        FLogic.Guarded([this] { Browse(); });
        break;
    case IdRefresh: {
        const TBusyCursor busy(FWindow);
        FLogic.Refresh();
        break;
    }
    case IdCompare:
        FLogic.Compare();
        break;
    case IdCopy:
        FLogic.Copy();
        break;
    case IdSave:
        FLogic.Save();
        break;
    default:
        break;
    }
}

void TMainWindow::Browse()
{
    // Where it starts: the designed folder when the edit is empty, else the edit's folder,
    // else the root folder when that one does not exist.
    std::wstring start = WindowText(FFolderEdit);
    if (start.empty())
        start = Widen(design::DefaultExportFolder);
    else if (!FolderExists(Narrow(start)))
        start = L"C:\\";
    const std::optional<std::string> folder = AskFolder(FWindow, start);
    if (!folder)
        return; // cancelled: nothing changes
    // Put up only after the dialog has closed, so the hourglass covers the work on the new folder
    // and not the user's choosing.
    const TBusyCursor busy(FWindow);
    FLogic.FolderChosen(*folder);
}

void TMainWindow::Dropped(HDROP drop)
{
    // Only a single folder is taken; files and several items are refused.
    std::wstring path;
    // The index 0xFFFFFFFF asks for the number of items. For one item, the first call below gives
    // the length without the terminator and the second copies the path. With several items the
    // path stays empty and nothing happens. The path must be copied before DragFinish frees the
    // drop.
    if (::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        path.resize(::DragQueryFileW(drop, 0, nullptr, 0) + 1);
        path.resize(::DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size())));
    }
    ::DragFinish(drop);
    if (!path.empty() && FolderExists(Narrow(path))) {
        const TBusyCursor busy(FWindow);
        FLogic.FolderChosen(Narrow(path));
    }
}

bool TMainWindow::SelectListedFile(const std::string& name)
{
    // The list is not sorted, so an index in FNames is also the row's index. The comparison is
    // exact, case included, and the first match wins.
    for (std::size_t i = 0; i < FNames.size(); ++i) {
        if (FNames[i] == name) {
            const int item = static_cast<int>(i);
            ListView_SetItemState(FFileList, item, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(FFileList, item, FALSE);
            return true;
        }
    }
    return false;
}

std::string TMainWindow::Folder() const
{
    return Narrow(WindowText(FFolderEdit));
}

void TMainWindow::ShowFolder(const std::string& folder)
{
    ::SetWindowTextW(FFolderEdit, Widen(folder).c_str());
}

void TMainWindow::ShowFileList(const std::vector<std::string>& names)
{
    // Drawn once, filled: not once an item.
    ::SendMessageW(FFileList, WM_SETREDRAW, FALSE, 0);
    ListView_DeleteAllItems(FFileList);
    // Replaced together with the rows, so that the other methods can go from a row to its name
    // without reading text back from the control.
    FNames = names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::wstring text = Widen(names[i]);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = text.data();
        const int index = ListView_InsertItem(FFileList, &item);
        // Each filling ticks every row, so ticks the user had cleared do not survive a refresh.
        ListView_SetCheckState(FFileList, index, TRUE);
    }
    ::SendMessageW(FFileList, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(FFileList, nullptr, TRUE);
}

std::vector<std::string> TMainWindow::TickedFiles() const
{
    std::vector<std::string> ticked;
    // The names come out in list order, as they were given to ShowFileList, without a round trip
    // through wide text.
    for (std::size_t i = 0; i < FNames.size(); ++i)
        if (ListView_GetCheckState(FFileList, static_cast<int>(i)))
            ticked.push_back(FNames[i]);
    return ticked;
}

bool TMainWindow::CheckBarCodes() const
{
    return ::SendMessageW(FCheckBarCodes, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TMainWindow::ShowReport(const std::vector<std::string>& ansiLines)
{
    // FRunProgress is the run's sink while that lives and null otherwise, so filling the memo can
    // still report to the progress display.
    FillMemo(FMemo, ansiLines, FRunProgress);
}

std::string TMainWindow::MemoText() const
{
    std::wstring text = WindowText(FMemo);
    std::wstring lines;
    lines.reserve(text.size());
    // Undoes ControlText: a CR goes only when an LF follows, so "a\r\nb" becomes "a\nb" while a
    // lone CR stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n'))
            lines += text[i];
    return Narrow(lines);
}

void TMainWindow::PutOnClipboard(const std::string& text)
{
    PutTextOnClipboard(FWindow, ControlText(text));
}

std::optional<std::string> TMainWindow::AskSaveName()
{
    // The designed name is offered the first time, later the last name accepted. Cancelling leaves
    // that name as it was, and it lasts as long as this object.
    if (FSaveFileName.empty())
        FSaveFileName = Widen(design::SaveFileName);
    const std::optional<std::wstring> chosen = AskSaveFileName(FWindow, FSaveFileName);
    if (!chosen)
        return std::nullopt;
    FSaveFileName = *chosen;
    return Narrow(FSaveFileName);
}

void TMainWindow::ShowError(const std::string& message)
{
    ::MessageBoxW(FWindow, ControlText(message).c_str(), BoxTitle, MB_OK | MB_ICONERROR);
}

void TMainWindow::ShowInformation(const std::string& message)
{
    ::MessageBoxW(FWindow, ControlText(message).c_str(), BoxTitle, MB_OK | MB_ICONINFORMATION);
}

std::unique_ptr<TProgressSink> TMainWindow::CreateProgressDisplay()
{
    // The sink puts itself into FRunProgress when constructed and clears it when destroyed. It
    // holds a reference to that field, so it must be gone before this window object is, and two
    // must not overlap: the end of the first would clear the entry of the second.
    return std::make_unique<TEscapeForwardingSink>(
        std::make_unique<TViewerProgressSink>(Utf8ToAnsi(design::ProgressCaption)), FRunProgress);
}

void TMainWindow::RememberFolder(const std::string& folder)
{
    SaveLastFolder(folder);
}

} // namespace parivox::win32

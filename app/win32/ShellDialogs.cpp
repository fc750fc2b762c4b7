/*
 * Runs the two modal dialogs and turns their answers into plain strings, nothing standing for no
 * choice. The folder dialog is a COM object, so the calling thread must have COM initialised. The
 * save dialog is a single call on a filled structure, whose chosen filter then decides the
 * extension.
 */
#include "app/win32/ShellDialogs.h"

#include "app/form/FormDesign.h"
#include "app/win32/SaveChoice.h"
#include "platform/Exception.h"
#include "platform/win32/Wide.h"

#include <commdlg.h>
#include <shobjidl.h>

namespace parivox::win32 {

namespace {

// Releases a COM interface when it goes.
template <class TInterface>
struct TComPtr {
    TInterface* Pointer = nullptr;
    ~TComPtr()
    {
        if (Pointer)
            Pointer->Release();
    }
    // Hands out the inner pointer's address for COM calls to fill; a pointer already held is not
    // released first, so use it only while empty.
    TInterface** operator&() { return &Pointer; }
    TInterface* operator->() const { return Pointer; }
};

} // namespace

std::optional<std::string> AskFolder(HWND owner, const std::wstring& start)
{
    TComPtr<IFileOpenDialog> dialog;
    if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_IFileOpenDialog, reinterpret_cast<void**>(&dialog))))
        throw Exception("Cannot open the folder dialog");
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Added to the dialog's default options; the file system flag ensures the chosen item has a
    // path for SIGDN_FILESYSPATH.
    dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
    TComPtr<IShellItem> startItem;
    if (SUCCEEDED(::SHCreateItemFromParsingName(start.c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(&startItem))))
        dialog->SetFolder(startItem.Pointer);
    if (dialog->Show(owner) != S_OK)
        return std::nullopt; // cancelled
    TComPtr<IShellItem> chosen;
    wchar_t* path = nullptr;
    if (FAILED(dialog->GetResult(&chosen))
        || FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path)))
        return std::nullopt;
    const std::string folder = Narrow(path);
    ::CoTaskMemFree(path);
    return folder;
}

std::optional<std::wstring> AskSaveFileName(HWND owner, const std::wstring& offered)
{
    std::wstring buffer = offered;
    // The dialog reads the offered name from this buffer and writes the full path back into it,
    // hence the room for long paths.
    buffer.resize(32768, L'\0');
    std::wstring filter;
    for (const char* text :
         {design::TextFileFilter, design::WorkbookFilter, design::AllFilesFilter}) {
        const std::string name = text;
        const std::size_t open = name.rfind('(');
        // Each filter is a label and its pattern, both NUL-ended; "Text (*.txt)" gives "*.txt", so
        // the closing bracket must come last. The string's own terminator ends the list.
        filter
            += Widen(name) + L'\0' + Widen(name.substr(open + 1, name.size() - open - 2)) + L'\0';
    }
    const std::wstring title = Widen(design::SaveTitle);
    const std::wstring initialDir = SaveStartFolder();
    // Holds bare pointers, so the strings above must outlive the call.
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.c_str();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = buffer.data();
    dialog.nMaxFile = static_cast<DWORD>(buffer.size());
    dialog.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = L"txt";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_ENABLESIZING
                   | OFN_EXPLORER | OFN_PATHMUSTEXIST;
    if (!::GetSaveFileNameW(&dialog))
        return std::nullopt;
    // The filter index counts from 1 in the order added above, which must match TSaveType.
    return SaveNameForType(buffer.c_str(), static_cast<TSaveType>(dialog.nFilterIndex));
}

} // namespace parivox::win32

// The window program on Windows: a GUI-subsystem program beside the console one. Its
// argument, when given, is the folder (or a file in it, selected) shown at start; otherwise
// the folder of the last run, else the designed one.

#include "app/form/FormLogic.h"
#include "app/win32/FolderMemory.h"
#include "app/win32/MainWindow.h"
#include "platform/AllocatorTuning.h"
#include "platform/ProgramArguments.h"
#include "platform/win32/Wide.h"

#include <commctrl.h>
#include <exception>
#include <objbase.h>
#include <string>
#include <vector>
#include <windows.h>

int main(int argc, char** argv)
{
    using namespace parivox;
    // The window's run is the command line's run: the same allocator settings.
    KeepFreedMemoryForReuse();
    int code = 1;
    const HRESULT com
        = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    try {
        INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
        ::InitCommonControlsEx(&controls);
        const std::vector<std::string> arguments = ProgramArguments(argc, argv);
        const TStartTarget start = WindowStartOf(
            arguments.empty() ? std::nullopt : std::optional<std::string>(arguments.front()),
            win32::LoadLastFolder());
        win32::TMainWindow window(start.Folder);
        if (!start.File.empty())
            window.SelectListedFile(start.File);
        window.Show(SW_SHOWDEFAULT);
        code = window.Run();
    } catch (const std::exception& e) {
        ::MessageBoxW(nullptr, win32::Widen(ExceptionText(e)).c_str(), L"Parivox",
                      MB_OK | MB_ICONERROR);
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return code;
}

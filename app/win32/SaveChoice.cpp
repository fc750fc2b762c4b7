#include "app/win32/SaveChoice.h"

#include "app/form/FormDesign.h"
#include "platform/win32/Wide.h"

#include <cwctype>
#include <shlobj.h>
#include <windows.h>

namespace parivox::win32 {

namespace {

bool EndsWithNoCase(const std::wstring& name, std::wstring_view suffix)
{
    if (name.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i)
        if (std::towlower(name[name.size() - suffix.size() + i]) != std::towlower(suffix[i]))
            return false;
    return true;
}

} // namespace

std::wstring SaveStartFolder()
{
    const std::wstring designed = Widen(design::SaveInitialDir);
    const DWORD attributes = ::GetFileAttributesW(designed.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return designed;
    wchar_t* documents = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents)))
        folder = documents;
    ::CoTaskMemFree(documents);
    return folder; // empty: the dialog's own choice
}

std::wstring SaveNameForType(std::wstring name, TSaveType type)
{
    constexpr std::wstring_view text = L".txt";
    constexpr std::wstring_view workbook = L".xlsx";
    const auto swapped = [&name](std::wstring_view from, std::wstring_view to) {
        if (EndsWithNoCase(name, from))
            name.resize(name.size() - from.size());
        return name + std::wstring(to);
    };
    switch (type) {
    case TSaveType::Text:
        return EndsWithNoCase(name, text) ? name : swapped(workbook, text);
    case TSaveType::Workbook:
        return EndsWithNoCase(name, workbook) ? name : swapped(text, workbook);
    case TSaveType::AllFiles:
        break;
    }
    return name;
}

} // namespace parivox::win32

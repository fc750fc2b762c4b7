/*
 * Keeps one folder path in the current user's registry, converted between the program's narrow
 * text and the registry's wide text; an absent or unreadable value loads as no folder, while a
 * failed save throws.
 */
#include "app/win32/FolderMemory.h"

#include "platform/Exception.h"
#include "platform/win32/Wide.h"

#include <windows.h>

namespace parivox::win32 {

namespace {

constexpr const wchar_t* KeyName = L"Software\\Parivox";
constexpr const wchar_t* ValueName = L"LastFolder";

} // namespace

std::optional<std::string> LoadLastFolder()
{
    DWORD bytes = 0;
    if (::RegGetValueW(HKEY_CURRENT_USER, KeyName, ValueName, RRF_RT_REG_SZ, nullptr, nullptr,
                       &bytes)
            != ERROR_SUCCESS
        || bytes < sizeof(wchar_t))
        return std::nullopt;
    // The first call gave the size in bytes, terminator included: "C:\A" takes 10 bytes, so 5
    // characters.
    std::wstring folder(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, KeyName, ValueName, RRF_RT_REG_SZ, nullptr, folder.data(),
                       &bytes)
        != ERROR_SUCCESS)
        return std::nullopt;
    // Cut to what the second call read, then strip the terminator, which would otherwise stay
    // inside the path.
    folder.resize(bytes / sizeof(wchar_t));
    while (!folder.empty() && folder.back() == L'\0')
        folder.pop_back();
    if (folder.empty())
        return std::nullopt;
    return Narrow(folder);
}

void SaveLastFolder(const std::string& folder)
{
    const std::wstring wide = Widen(folder);
    const LSTATUS status
        = ::RegSetKeyValueW(HKEY_CURRENT_USER, KeyName, ValueName, REG_SZ, wide.c_str(),
                            static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        throw Exception("Cannot keep the folder in the registry");
}

} // namespace parivox::win32

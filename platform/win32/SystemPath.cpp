#include "platform/win32/SystemPath.h"

#include "platform/win32/Wide.h"

namespace parivox::win32 {

namespace {

bool BeginsWithText(std::wstring_view text, std::wstring_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::wstring ExtendedPath(std::wstring_view full)
{
    // Extended already, a device, or the object manager's own form.
    if (BeginsWithText(full, L"\\\\?\\") || BeginsWithText(full, L"\\\\.\\")
        || BeginsWithText(full, L"\\??\\"))
        return std::wstring(full);
    if (BeginsWithText(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + std::wstring(full.substr(2));
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + std::wstring(full);
    return std::wstring(full);
}

std::wstring SystemPath(std::string_view utf8)
{
    const std::wstring wide = Widen(utf8);
    // "\\?\" is taken by the system as it stands, so it is not made full again.
    if (wide.empty() || BeginsWithText(wide, L"\\\\?\\"))
        return wide;
    std::wstring full(wide.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()),
                                                full.data(), nullptr);
        if (length == 0)
            return wide;
        if (length < full.size()) {
            full.resize(length);
            return ExtendedPath(full);
        }
        full.resize(length);
    }
}

} // namespace parivox::win32

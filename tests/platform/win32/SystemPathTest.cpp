// The paths handed to the system: full, in the extended form that knows no 260-character
// limit, devices as the system names them.

#include "platform/win32/SystemPath.h"

#include "platform/win32/Wide.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace parivox {
namespace {

std::wstring CurrentFolder()
{
    std::wstring folder(MAX_PATH * 4, L'\0');
    folder.resize(::GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    return folder;
}

// `folder` extended, with `tail` after it.
std::wstring Extended(const std::wstring& folder, std::wstring_view tail)
{
    std::wstring path = L"\\\\?\\";
    path.append(folder).append(tail);
    return path;
}

TEST(SystemPath, FullAndExtended)
{
    const std::wstring here = CurrentFolder();
    ASSERT_GE(here.size(), 3u);
    ASSERT_EQ(L':', here[1]) << "the tests run on a drive";
    const std::wstring parent = here.substr(0, std::max<std::size_t>(here.rfind(L'\\'), 3));
    struct Case {
        const char* Given;
        std::wstring Expected;
    };
    const Case cases[] = {
        {"C:\\Выгрузки\\АЗС 12\\shop001.dbf", L"\\\\?\\C:\\Выгрузки\\АЗС 12\\shop001.dbf"},
        {"C:/Выгрузки/АЗС 12", L"\\\\?\\C:\\Выгрузки\\АЗС 12"},
        {"C:\\a\\b\\..\\.\\c", L"\\\\?\\C:\\a\\c"},
        {"C:\\a\\b\\", L"\\\\?\\C:\\a\\b\\"},
        {"C:\\", L"\\\\?\\C:\\"},
        {"\\\\server\\share\\АЗС\\shop.dbf", L"\\\\?\\UNC\\server\\share\\АЗС\\shop.dbf"},
        {"//server/share/a/../b", L"\\\\?\\UNC\\server\\share\\b"},
        {"shop001.dbf", Extended(here, L"\\shop001.dbf")},
        {"a/b\\c", Extended(here, L"\\a\\b\\c")},
        {".", Extended(here, {})},
        {"..\\x", Extended(parent, parent.back() == L'\\' ? L"x" : L"\\x")},
        // Extended already: the system takes it as it stands, ".." and all.
        {"\\\\?\\C:\\a\\..\\b", L"\\\\?\\C:\\a\\..\\b"},
        {"\\\\?\\UNC\\server\\share\\a", L"\\\\?\\UNC\\server\\share\\a"},
        // Devices, by the system's name for them.
        {"NUL", L"\\\\.\\NUL"},
        {"CON", L"\\\\.\\CON"},
        {"\\\\.\\NUL", L"\\\\.\\NUL"},
        {"\\\\.\\pipe\\parivox", L"\\\\.\\pipe\\parivox"},
        {"", std::wstring()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Given);
        EXPECT_EQ(c.Expected, win32::SystemPath(c.Given));
    }
}

} // namespace
} // namespace parivox

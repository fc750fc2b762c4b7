/*
 * Picks the save dialog's start folder by probing the disk and then the shell, and fits the
 * extension of the name that dialog returns to the chosen type.
 */
#include "app/win32/SaveChoice.h"

#include "app/form/FormDesign.h"
#include "app/reports/ReportFormats.h"
#include "platform/Directory.h"
#include "platform/win32/Wide.h"

#include <shlobj.h>
#include <windows.h>

namespace parivox::win32 {

std::wstring SaveStartFolder()
{
    if (FolderExists(design::SaveInitialDir))
        return Widen(design::SaveInitialDir);
    // Stays null when the shell gives no path, which CoTaskMemFree accepts, so one free serves
    // both outcomes.
    wchar_t* documents = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &documents)))
        folder = documents;
    ::CoTaskMemFree(documents);
    return folder; // empty: the dialog's own choice
}

std::wstring SaveNameForType(std::wstring name, TSaveType type)
{
    if (type == TSaveType::AllFiles)
        return name;
    // The extensions are the forms table's: the memo's text, or the workbook.
    const TReportFormat* wanted = FindReportFormat(type == TSaveType::Text ? "text" : "xlsx");
    const TReportFormat* other = FindReportFormat(type == TSaveType::Text ? "xlsx" : "text");
    std::string utf8 = Narrow(name);
    const TReportFormat* has = FormatOfFileName(utf8);
    if (has == wanted)
        return name;
    if (has == other)
        utf8.resize(utf8.size() - other->Extension.size());
    // A name recognised as neither format is only extended: "report" as Text becomes "report.txt",
    // whereas "report.txt" as Workbook was first cut to "report".
    return Widen(utf8 + std::string(wanted->Extension));
}

} // namespace parivox::win32

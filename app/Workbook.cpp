#include "app/Workbook.h"

#include "platform/Exception.h"
#include "platform/FileRead.h"
#include "platform/TempFile.h"

namespace parivox {

void CheckWorkbook(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw Exception(FormatStr("Cannot write the workbook. %s", lxw_strerror(error)));
}

TWorkbook::TWorkbook(const std::string& path)
{
    // Rows go to disk as they are written, so a report of a million rows does not sit in
    // memory as cells.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    FBook = workbook_new_opt(path.c_str(), &options);
    if (!FBook)
        CheckWorkbook(LXW_ERROR_MEMORY_MALLOC_FAILED);
    FHeading = workbook_add_format(FBook);
    format_set_bold(FHeading);
    FDateTime = workbook_add_format(FBook);
    format_set_num_format(FDateTime, "dd.mm.yyyy hh:mm:ss");
    format_set_align(FDateTime, LXW_ALIGN_LEFT);
}

TWorkbook::~TWorkbook()
{
    if (FBook)
        workbook_close(FBook); // after a failure: frees it; the scratch file is thrown away
}

lxw_worksheet* TWorkbook::AddSheet(const std::string& name)
{
    lxw_worksheet* sheet = workbook_add_worksheet(FBook, name.c_str());
    if (!sheet)
        CheckWorkbook(LXW_ERROR_MEMORY_MALLOC_FAILED);
    return sheet;
}

void TWorkbook::Close()
{
    lxw_workbook* book = FBook;
    FBook = nullptr;
    CheckWorkbook(workbook_close(book));
}

std::string WorkbookBytes(const std::function<void(TWorkbook&)>& fill)
{
    const TTempFile scratch(".xlsx");
    {
        TWorkbook book(scratch.Path());
        fill(book);
        book.Close();
    }
    TFileBytes bytes = ReadWholeFile(scratch.Path());
    return std::string(bytes.Data(), bytes.Size());
}

} // namespace parivox

#pragma once
// An Office Open XML workbook written with libxlsxwriter, for the report and `rows`: the
// library's errors become exceptions, and the workbook comes back as bytes, so that it is
// saved, piped or refused like every other form.

#include "app/reports/ByteSink.h"

#include <functional>
#include <string>
#include <xlsxwriter.h>

namespace parivox {

// Raises Exception "Cannot write the workbook. REASON" unless `error` is LXW_NO_ERROR.
void CheckWorkbook(lxw_error error);

class TWorkbook {
public:
    explicit TWorkbook(const std::string& path);
    ~TWorkbook();
    TWorkbook(const TWorkbook&) = delete;
    TWorkbook& operator=(const TWorkbook&) = delete;

    lxw_worksheet* AddSheet(const std::string& name);
    // Writes the file; the workbook is done with then. A signal held back meanwhile
    // (TInterruptScope) ends the writing at once with EInterrupted, the file removed.
    void Close();

    lxw_format* Heading() const noexcept { return FHeading; }   // bold
    lxw_format* DateTime() const noexcept { return FDateTime; } // dd.mm.yyyy hh:mm:ss

private:
    std::string FPath;
    lxw_workbook* FBook = nullptr;
    lxw_format* FHeading = nullptr;
    lxw_format* FDateTime = nullptr;
};

// The bytes of the workbook `fill` writes, made in a private scratch file.
std::string WorkbookBytes(const std::function<void(TWorkbook&)>& fill);
// The same, handed to `sink` in pieces read from the scratch file, which is never held whole.
void WriteWorkbook(const std::function<void(TWorkbook&)>& fill, TByteSink& sink);

} // namespace parivox

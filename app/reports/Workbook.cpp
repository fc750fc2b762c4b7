#include "app/reports/Workbook.h"

#include "platform/Exception.h"
#include "platform/FileHandle.h"
#include "platform/Signals.h"
#include "platform/TempFile.h"
#include "platform/Utf8Path.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace parivox {

void CheckWorkbook(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        throw Exception(FormatStr("Cannot write the workbook. %s", lxw_strerror(error)));
}

TWorkbook::TWorkbook(const std::string& path) : FPath(path)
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
    if (!FBook)
        return;
    // After a failure: frees it; the scratch file is thrown away. Interrupted, it is freed
    // unpacked, since packing it would take seconds.
    if (InterruptSignal() != 0)
        lxw_workbook_free(FBook);
    else
        workbook_close(FBook);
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
    CheckInterrupt();
    lxw_workbook* book = FBook;
    FBook = nullptr;
    // The library packs the sheets at the close, seconds for a million rows, and cannot be
    // stopped: it packs on a thread of its own while this one watches for a held-back signal.
    // One that comes leaves the packing behind: the thread owns the workbook, removes the
    // file it packs into, and the process ends with the signal meanwhile.
    struct TPacking {
        lxw_workbook* Book;
        std::string Path;
        std::promise<lxw_error> Done;
        std::atomic<bool> Abandoned = false;
    };
    auto packing = std::make_shared<TPacking>();
    packing->Book = book;
    packing->Path = FPath;
    std::future<lxw_error> done = packing->Done.get_future();
    std::thread packer;
    try {
        packer = std::thread([packing] {
            const lxw_error error = workbook_close(packing->Book);
            // By its UTF-8 name: a temporary folder under a Cyrillic user name is no ANSI path.
            std::error_code ignored;
            if (packing->Abandoned)
                std::filesystem::remove(Utf8Path(packing->Path), ignored);
            packing->Done.set_value(error);
        });
    } catch (const std::system_error&) {
        CheckWorkbook(workbook_close(book)); // no thread to be had: packed here, unwatched
        return;
    }
    while (done.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (InterruptSignal() != 0) {
            packing->Abandoned = true;
            packer.detach();
            CheckInterrupt();
        }
    }
    packer.join();
    CheckWorkbook(done.get());
}

std::string WorkbookBytes(const std::function<void(TWorkbook&)>& fill)
{
    TStringSink sink;
    WriteWorkbook(fill, sink);
    return std::move(sink.Bytes);
}

void WriteWorkbook(const std::function<void(TWorkbook&)>& fill, TByteSink& sink)
{
    const TTempFile scratch(".xlsx");
    {
        TWorkbook book(scratch.Path());
        fill(book);
        book.Close();
    }
    TFileHandle file = TFileHandle::OpenForReading(scratch.Path());
    std::string piece(TPieceOutput::PieceSize, '\0');
    while (const std::size_t size = file.Read(piece.data(), piece.size())) {
        CheckInterrupt();
        sink.Write(std::string_view(piece.data(), size));
    }
}

} // namespace parivox

#include "compare/ExportReader.h"

#include "compare/ExportFormat.h"
#include "compare/index/BlockMemory.h"
#include "dbf/MemDBFTable.h"
#include "platform/AnsiText.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileError.h"

#include <new>
#include <system_error>
#include <utility>

namespace parivox {

namespace {

// Rows a batch holds: enough that handing one over costs nothing next to filing it, few
// enough that the batch being filled stays in the reader's cache.
constexpr std::size_t BatchRows = 8192;
// Index blocks kept ready: a batch needs a tenth of one or less.
constexpr std::size_t PreparedBlocks = 3;

// The failure of a file whose rows do not fit into memory, in the words of the file's read.
std::exception_ptr NotEnoughMemory(const std::string& path) noexcept
{
    try {
        RaiseNotEnoughMemory(path);
    } catch (...) {
        return std::current_exception(); // std::bad_alloc itself when even the message fails
    }
}

} // namespace

void OpenExport(TMemDBFTable& table, const std::string& path, const std::stop_token& stop)
{
    table.SetReadStop(stop);
    table.SetMapFile(true);          // the exports are not written while they are compared
    table.SetBlankNulsAtLoad(false); // TExportRows blanks what it reads
    table.SetFileName(path);
    table.OpenDataset();
}

namespace {

std::vector<std::string> JoinedPaths(const std::string& folder,
                                     const std::vector<std::string>& names)
{
    const std::string joined = IncludeTrailingPathDelimiter(folder);
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const std::string& name : names)
        paths.push_back(joined + name);
    return paths;
}

} // namespace

TExportReader::TExportReader(const std::string& folder, const std::vector<std::string>& names,
                             TBlockSupply& blocks, TExportOpener open)
    : FPaths(JoinedPaths(folder, names)), FBlocks(blocks), FOpen(std::move(open)),
      FFolder(std::make_shared<const TFolderEntries>(IncludeTrailingPathDelimiter(folder)))
{
    FReady.reserve(MaxBatches);
    FSpare.reserve(MaxBatches);
    try {
        FThread = std::jthread([this](std::stop_token stop) { ReadAll(stop); });
    } catch (const std::system_error& e) {
        throw Exception(FormatStr("Cannot start the reading thread. %s",
                                  Utf8ToAnsi(e.code().message()).c_str()));
    }
}

TExportReader::~TExportReader()
{
    FThread.request_stop();
    if (FThread.joinable())
        FThread.join();
    FBlocks.ReleasePrepared();
}

TRowBatch* TExportReader::Next(const std::function<void()>& whileWaiting)
{
    std::unique_lock lock(FLock);
    if (FCurrent)
        FSpare.push_back(std::move(FCurrent)); // the reader never waits for a spare
    while (FReady.empty() && !FDone) {
        if (FChanged.wait_for(lock, WaitSlice, [this] { return !FReady.empty() || FDone; }))
            break;
        lock.unlock();
        whileWaiting();
        lock.lock();
    }
    if (FReady.empty()) {
        if (FFailure)
            std::rethrow_exception(FFailure);
        return nullptr;
    }
    FCurrent = std::move(FReady.front());
    FReady.erase(FReady.begin());
    FChanged.notify_all();
    return FCurrent.get();
}

std::unique_ptr<TRowBatch> TExportReader::NewBatch(std::uint32_t fileNo, double recordTotal)
{
    std::unique_ptr<TRowBatch> batch;
    {
        const std::lock_guard lock(FLock);
        if (!FSpare.empty()) {
            batch = std::move(FSpare.back());
            FSpare.pop_back();
        }
    }
    if (!batch) {
        batch = std::make_unique<TRowBatch>();
        batch->Rows.reserve(BatchRows);
    }
    // A handed-back batch keeps its memory: the rows and texts of the next one go there.
    batch->FileNo = fileNo;
    batch->OemTexts = false;
    batch->Hashed = true;
    batch->Opened = false;
    batch->RecordTotal = recordTotal;
    batch->Rows.clear();
    batch->Texts.Clear();
    batch->FileEnd = false;
    return batch;
}

bool TExportReader::Hand(const std::stop_token& stop, std::unique_ptr<TRowBatch> batch)
{
    std::unique_lock lock(FLock);
    if (!FChanged.wait(lock, stop, [this] { return FReady.size() < MaxReady; }))
        return false;
    FReady.push_back(std::move(batch)); // within the reserved room
    FChanged.notify_all();
    return true;
}

bool TExportReader::Ahead()
{
    const std::lock_guard lock(FLock);
    return FReady.size() >= MaxReady / 2;
}

void TExportReader::ReadAll(const std::stop_token& stop)
{
    // The first failure ends the reading: the files after it are never opened, just as when
    // they are read one by one.
    std::exception_ptr failure;
    std::uint32_t fileNo = 0;
    try {
        for (; fileNo < FPaths.size(); ++fileNo)
            if (!ReadFile(stop, fileNo, failure))
                break;
    } catch (const std::bad_alloc&) {
        failure = NotEnoughMemory(FPaths[fileNo]); // no memory for a table or a batch
    } catch (...) {
        failure = std::current_exception();
    }
    const std::lock_guard lock(FLock);
    FFailure = failure;
    FDone = true;
    FChanged.notify_all();
}

bool TExportReader::ReadFile(const std::stop_token& stop, std::uint32_t fileNo,
                             std::exception_ptr& failure)
{
    // The table lives only while its rows are read: a run holds one file at a time however
    // many it compares.
    TMemDBFTable table;
    table.SetFolderEntries(FFolder);
    try {
        FOpen(table, FPaths[fileNo], stop);
        if (table.FileChanged())
            RaiseFileChanged(FPaths[fileNo]);
    } catch (...) {
        failure = std::current_exception();
        return false;
    }

    const double recordTotal = table.RecordTotal();
    std::unique_ptr<TRowBatch> batch = NewBatch(fileNo, recordTotal);
    batch->Opened = true;
    try {
        TExportRows rows(table);
        for (;;) {
            if (batch->Rows.size() == BatchRows) {
                // A file cut short under the reader reads as zero bytes past its new end: its
                // rows are refused before they reach the comparison.
                if (table.FileChanged())
                    RaiseFileChanged(FPaths[fileNo]);
                if (!Hand(stop, std::move(batch)))
                    return false;
                // While the reader is ahead, the comparison is the slower thread: the pages
                // of the index's next blocks (it grows by one every few batches) are faulted
                // in here rather than there. While it is behind, the comparison takes the
                // barcodes' hashes itself (TRowBatch::Hashed).
                const bool ahead = Ahead();
                if (ahead)
                    FBlocks.Prepare(PreparedBlocks);
                batch = NewBatch(fileNo, recordTotal);
                batch->Hashed = ahead;
            }
            if (rows.ReadRows(*batch, BatchRows - batch->Rows.size()) == 0)
                break;
        }
        if (table.FileChanged())
            RaiseFileChanged(FPaths[fileNo]);
        batch->FileEnd = true;
    } catch (const std::bad_alloc&) {
        failure = NotEnoughMemory(FPaths[fileNo]);
    } catch (...) {
        // The rows read before it (and, for the file's first batch, that it opened) are
        // handed over first; none of a file found cut short.
        failure = std::current_exception();
        if (batch && table.FileChanged())
            batch->Rows.clear();
    }
    return Hand(stop, std::move(batch)) && !failure;
}

} // namespace parivox

#pragma once
// The export files of a comparison, read on a thread of their own: while the comparison files
// the rows read so far into its index, the reader goes on reading, opening and walking the
// files (the same one or the next). The rows come back in batches, in reading order; a failure
// comes back after the rows read before it, so a run ends with the error it would meet reading
// the files one by one, at the same place.

#include "compare/RowBatch.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace parivox {

class TBlockSupply;
class TFolderEntries;
class TMemDBFTable;

// Opens `table` on the file `path`, mapping it, or reading it in pieces where it cannot be
// mapped: a read still going when `stop` is requested ends with EReadStopped.
void OpenExport(TMemDBFTable& table, const std::string& path, const std::stop_token& stop);
using TExportOpener
    = std::function<void(TMemDBFTable&, const std::string&, const std::stop_token&)>;

class TExportReader {
public:
    // Starts reading the files `names` of `folder` (as TComparisonInput has them; file
    // number = index) at once, opening each with `open`. The reader owns each table from its
    // opening to its end; the comparison only sees batches. While it is ahead of the
    // comparison, it prepares blocks of `blocks` for the index.
    TExportReader(const std::string& folder, const std::vector<std::string>& names,
                  TBlockSupply& blocks, TExportOpener open = OpenExport);
    // Stops the reading (a file half read is given up) and waits for the thread to end
    // before anything else is freed; then frees the index blocks it kept ready.
    ~TExportReader();
    TExportReader(const TExportReader&) = delete;
    TExportReader& operator=(const TExportReader&) = delete;

    // The next batch, or null after the last file's last batch. A failure of the reading is
    // raised here once every batch read before it has been returned. While nothing is ready
    // it calls `whileWaiting` every WaitSlice, so that the caller can see a cancel; what that
    // raises ends the wait. The batch stays valid, and the caller's to change, until the next call.
    TRowBatch* Next(const std::function<void()>& whileWaiting);

    static constexpr auto WaitSlice = std::chrono::milliseconds(20);

    // The path file `fileNo` is opened by, as messages name it.
    const std::string& Path(std::uint32_t fileNo) const noexcept { return FPaths[fileNo]; }

private:
    void ReadAll(const std::stop_token& stop);
    // False when the reading is to end: the file failed (its rows before the failure handed
    // over, the failure in `failure`) or a stop was requested.
    bool ReadFile(const std::stop_token& stop, std::uint32_t fileNo, std::exception_ptr& failure);
    std::unique_ptr<TRowBatch> NewBatch(std::uint32_t fileNo, double recordTotal);
    // Whether batches wait for the comparison: the reader has time to spare.
    bool Ahead();
    // Queues `batch`; waits while the queue is full. False once a stop is requested.
    bool Hand(const std::stop_token& stop, std::unique_ptr<TRowBatch> batch);

    // Batches in circulation: the queue, the one the comparison holds, the one being filled.
    static constexpr std::size_t MaxReady = 32;
    static constexpr std::size_t MaxBatches = MaxReady + 2;

    const std::vector<std::string> FPaths; // the folder joined with each name
    TBlockSupply& FBlocks;
    const TExportOpener FOpen;
    // The folder's entries, read once for all its files (when a memo file is looked for),
    // not once per file.
    const std::shared_ptr<const TFolderEntries> FFolder;
    std::mutex FLock;
    std::condition_variable_any FChanged;
    // Both hold at most MaxBatches and reserve that much at once, so that handing a batch
    // over never allocates, and never fails, after a failure.
    std::vector<std::unique_ptr<TRowBatch>> FReady; // oldest first, under FLock
    std::vector<std::unique_ptr<TRowBatch>> FSpare; // batches handed back, under FLock
    bool FDone = false;                             // under FLock: nothing more will come
    std::exception_ptr FFailure;                    // under FLock: what ended the reading
    std::unique_ptr<TRowBatch> FCurrent;            // the batch Next returned last
    std::jthread FThread;                           // last: started once the rest is built
};

} // namespace parivox

#include "dbf/RecordWindow.h"

#include "platform/FileError.h"

#include <algorithm>
#include <utility>

namespace parivox {

TRecordWindow::TRecordWindow(TFileHandle file, std::string path, std::int64_t offset,
                             std::size_t count, std::size_t recordSize, std::size_t windowBytes)
    : FFile(std::move(file)), FPath(std::move(path)), FOffset(offset), FCount(count),
      FRecordSize(recordSize),
      FWindowRecords(std::max<std::size_t>(1, std::min(windowBytes / recordSize, count)))
{
}

std::size_t TRecordWindow::Bring(std::size_t index, TRecordStore& store)
{
    if (index - FFirst < FHeld && store.Count() == FHeld)
        return index - FFirst;
    // Windows start at multiples of their size, so a walk back and forth over a boundary reads
    // the same two windows, and the file is read in equal pieces.
    const std::size_t first = index / FWindowRecords * FWindowRecords;
    const std::size_t held = std::min(FWindowRecords, FCount - first);
    if (!FBytes)
        FBytes.reset(new char[FWindowRecords * FRecordSize]);
    // The store's rows point into the bytes about to be overwritten.
    store.ViewRecords(nullptr, 0, FRecordSize);
    FHeld = 0;
    const auto at = FOffset + static_cast<std::int64_t>(first * FRecordSize);
    if (!FFile.ReadAt(at, FBytes.get(), held * FRecordSize))
        RaiseFileChanged(FPath);
    store.ViewRecords(FBytes.get(), held, FRecordSize);
    for (std::size_t i = 0; i < held; ++i)
        store.SetRecordNumber(i, static_cast<std::int32_t>(first + i + 1));
    FFirst = first;
    FHeld = held;
    return index - first;
}

} // namespace parivox

#pragma once
// A DBF file's records read a window at a time, for a table walked without holding its file
// (TMemDBFTable::SetRowWindow): the window holding the row asked for is read into the record
// store in place of the one before, so a walk holds one window's bytes and index entries
// whatever the file's size. Row i (from 0) carries record number i + 1, as in a whole load.

#include "dbf/RecordStore.h"
#include "platform/FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace parivox {

class TRecordWindow {
public:
    // `file` is open on `path` (named in the messages); its `count` records of `recordSize`
    // bytes start at `offset`. A window holds as many records as fit into `windowBytes`, one
    // at least.
    TRecordWindow(TFileHandle file, std::string path, std::int64_t offset, std::size_t count,
                  std::size_t recordSize, std::size_t windowBytes);
    TRecordWindow(const TRecordWindow&) = delete;
    TRecordWindow& operator=(const TRecordWindow&) = delete;

    std::size_t Count() const noexcept { return FCount; }
    // Records a window holds.
    std::size_t WindowRecords() const noexcept { return FWindowRecords; }

    // The index in `store` of row `index` (below Count()). When the row is not in the store,
    // its window replaces the store's rows (NUL bytes blanked, as a load does); the store's
    // rows stay valid until the next call that reads a window, or until the store or this
    // object is cleared or gone. Raises "File \"%s\" changed while it was read" when the file
    // no longer holds the window.
    std::size_t Bring(std::size_t index, TRecordStore& store);

private:
    TFileHandle FFile;
    std::string FPath;
    std::int64_t FOffset;
    std::size_t FCount;
    std::size_t FRecordSize;
    std::size_t FWindowRecords;
    std::unique_ptr<char[]> FBytes; // the window's records, made at the first read
    std::size_t FFirst = 0;         // the first row in the store
    std::size_t FHeld = 0;          // rows in the store; 0 before the first read
};

} // namespace parivox

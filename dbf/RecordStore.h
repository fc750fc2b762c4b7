#pragma once
// The rows of a loaded DBF file: each row a text (the record's bytes, deletion flag first)
// and a 32-bit record number that identifies the row and serves as its bookmark.
//
// The texts of a load lie back to back in one block: either the file's own bytes (read or
// mapped), taken over from the reader so that a file is held once, not twice, or one copy of
// the record area. An index of (text, length, record number) gives the row order; a load
// allocates no memory per row. Texts added or replaced by editing go to separate blocks that
// are never moved, so an insert moves index entries, not texts, and every pointer handed out
// stays valid until Clear (a replaced text's old bytes stay unused until then).
//
// Texts are not NUL-terminated: use Text(i), or Data(i) with the row's length. Row indexes
// passed to the getters must be below Count().

#include "platform/FileRead.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace parivox {

class TRecordStore {
public:
    TRecordStore() = default;
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;

    std::size_t Count() const noexcept { return FRows.size(); }
    bool Empty() const noexcept { return FRows.empty(); }

    std::string_view Text(std::size_t index) const noexcept
    {
        return {FRows[index].Text, FRows[index].Length};
    }
    const char* Data(std::size_t index) const noexcept { return FRows[index].Text; }
    std::size_t Length(std::size_t index) const noexcept { return FRows[index].Length; }
    // For changes in place that keep the length, such as setting the deletion flag.
    char* MutableData(std::size_t index) noexcept { return FRows[index].Text; }

    std::int32_t RecordNumber(std::size_t index) const noexcept
    {
        return FRows[index].RecordNumber;
    }
    void SetRecordNumber(std::size_t index, std::int32_t number) noexcept
    {
        FRows[index].RecordNumber = number;
    }
    // Index of the row carrying `number` (a table's record numbers are unique), or Count()
    // when none does. Row i of a loaded file carries i + 1 until rows are added or removed
    // before it, so that place is tried first; only then are the rows searched.
    std::size_t IndexOfRecordNumber(std::int32_t number) const noexcept;

    // Drops every row and releases the memory.
    void Clear() noexcept;
    // Room in the index for `rows` more rows, so that a load grows it once.
    void Reserve(std::size_t rows);

    // Loading. Each adds `count` records of `recordSize` bytes, stored back to back, as new
    // rows with record number 0, every NUL byte turned into a space.
    // AppendRecords copies them from `records`; AdoptRecords takes over `block` (or a file's
    // bytes, read or mapped), in which they start at `offset`, and changes it in place.
    void AppendRecords(const char* records, std::size_t count, std::size_t recordSize);
    void AdoptRecords(std::unique_ptr<char[]> block, std::size_t offset, std::size_t count,
                      std::size_t recordSize);
    // `blankNuls` false leaves the NUL bytes to BlankNuls.
    void AdoptRecords(TFileBytes bytes, std::size_t offset, std::size_t count,
                      std::size_t recordSize, bool blankNuls = true);
    // A window of a file's records (TRecordWindow): every row is dropped, the index keeping its
    // room, and `count` records of `recordSize` bytes at `records` become the rows, with record
    // number 0 and every NUL byte turned into a space in place. The bytes stay the caller's,
    // unchanged until the next ViewRecords or Clear.
    void ViewRecords(char* records, std::size_t count, std::size_t recordSize);
    // Turns every NUL byte of the rows into a space, as a load does: for rows adopted without
    // it, before anything reads or edits them.
    void BlankNuls() noexcept;

    // Editing. Texts are stored as given, of any length. Insert raises "Access out of
    // range" unless index <= Count(); ReplaceText unless index < Count().
    void Append(std::string_view text, std::int32_t recordNumber);
    void Insert(std::size_t index, std::string_view text, std::int32_t recordNumber);
    void ReplaceText(std::size_t index, std::string_view text);

    // Rows loaded (by AppendRecords or AdoptRecords) whose first byte is the deletion flag
    // '*', counted as they were indexed; edits do not change it.
    std::size_t FlaggedAtLoad() const noexcept { return FFlaggedAtLoad; }

    // A mapped file adopted here was found cut short while its rows were read: rows past its
    // new end read as zero bytes (TFileBytes::Changed).
    bool SourceChanged() const noexcept;

    // Bytes held in blocks of texts (loaded and edited), for measurements.
    std::size_t BlockBytes() const noexcept { return FBlockBytes; }

private:
    struct TRow {
        char* Text;
        std::uint32_t Length;
        std::int32_t RecordNumber;
    };

    // Indexes `count` records starting at `first`, turning NUL into spaces where `blankNuls`.
    void IndexRecords(char* first, std::size_t count, std::size_t recordSize, bool blankNuls);
    // Frees the blocks of texts; the index is the caller's to drop.
    void DropTexts() noexcept;
    // A copy of `text` in the edit blocks.
    char* Put(std::string_view text);

    std::vector<TFileBytes> FFiles;               // adopted blocks
    std::vector<std::unique_ptr<char[]>> FBlocks; // edit blocks
    std::size_t FBlockBytes = 0;
    std::size_t FFlaggedAtLoad = 0;
    char* FEditPos = nullptr; // free space at the end of the newest edit block
    std::size_t FEditFree = 0;
    std::size_t FEditBlockSize = 0;
    std::vector<TRow> FRows;
};

} // namespace parivox

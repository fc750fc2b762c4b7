#pragma once
// The rows of a loaded DBF file: each row a text (the record's bytes, deletion flag first)
// and a 32-bit record number that identifies the row and serves as its bookmark.
//
// All texts live in one contiguous byte store, each followed by a NUL so that Data(i) is
// also a C string; an index of (offset, length, record number) gives the row order. A file
// loads in one pass with no allocation per row. Texts added or replaced later go to the end
// of the byte store; the index alone orders the rows, so an insert moves index entries, not
// texts. A replaced text's old bytes stay unused until Clear.
//
// Pointers and views handed out stay valid until the next call that adds or replaces a
// text, or Clear. Row indexes passed to the getters must be below Count().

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
        const TRow& row = FRows[index];
        return {FBytes.get() + row.Offset, row.Length};
    }
    // The row's text, NUL-terminated (the loader keeps NUL out of the text itself).
    const char* Data(std::size_t index) const noexcept { return FBytes.get() + FRows[index].Offset; }
    // For changes in place that keep the length, such as the deletion flag.
    char* MutableData(std::size_t index) noexcept { return FBytes.get() + FRows[index].Offset; }

    std::int32_t RecordNumber(std::size_t index) const noexcept { return FRows[index].RecordNumber; }
    void SetRecordNumber(std::size_t index, std::int32_t number) noexcept
    {
        FRows[index].RecordNumber = number;
    }
    // Index of the first row carrying `number`, or Count() when none does (a linear search).
    std::size_t IndexOfRecordNumber(std::int32_t number) const noexcept;

    // Drops every row and releases the memory.
    void Clear() noexcept;
    // Makes room for `rows` rows of `textLength` bytes so a load allocates once.
    void Reserve(std::size_t rows, std::size_t textLength);

    // Loads `count` records of `recordSize` bytes each, stored back to back at `records`, as
    // new rows with record number 0. Every NUL byte becomes a space.
    void AppendRecords(const char* records, std::size_t count, std::size_t recordSize);

    // Editing. Texts are stored as given. Insert raises "Access out of range" unless
    // index <= Count(); ReplaceText unless index < Count().
    void Append(std::string_view text, std::int32_t recordNumber);
    void Insert(std::size_t index, std::string_view text, std::int32_t recordNumber);
    void ReplaceText(std::size_t index, std::string_view text);

    // Bytes of the byte store in use (texts and their terminators, replaced ones included).
    std::size_t ByteSize() const noexcept { return FUsed; }

private:
    struct TRow {
        std::uint64_t Offset;
        std::uint32_t Length;
        std::int32_t RecordNumber;
    };

    // Room for `bytes` more bytes at the end of the byte store; returns where they go.
    char* Grow(std::size_t bytes);
    // Copies `text` plus a terminator to the end of the byte store; returns its offset.
    std::uint64_t Put(std::string_view text);

    std::unique_ptr<char[]> FBytes;
    std::size_t FCapacity = 0;
    std::size_t FUsed = 0;
    std::vector<TRow> FRows;
};

} // namespace parivox

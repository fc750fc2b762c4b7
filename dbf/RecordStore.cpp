#include "dbf/RecordStore.h"

#include "dbf/DBFMessages.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

namespace parivox {

namespace {

// Edit blocks start small and double, up to a size that keeps waste low in a large table.
constexpr std::size_t MinEditBlock = 4096;
constexpr std::size_t MaxEditBlock = std::size_t{1} << 24;
// Bytes of records a load scans and indexes in one go: well inside the second-level cache.
constexpr std::size_t IndexPiece = std::size_t{64} << 10;

// NUL is rare in a record; memchr finds the few there are at memory speed.
void BlankNulsIn(char* p, char* end) noexcept
{
    while ((p = static_cast<char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p))))
           != nullptr)
        *p++ = ' ';
}

std::uint32_t TextLength(std::size_t size)
{
    // A row is a record text; nothing near 4 GB is one.
    if (size > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("record text too long");
    return static_cast<std::uint32_t>(size);
}

} // namespace

std::size_t TRecordStore::IndexOfRecordNumber(std::int32_t number) const noexcept
{
    // A bookmark per row visited would otherwise make a walk quadratic in the rows.
    const std::size_t likely = static_cast<std::size_t>(number) - 1;
    if (number > 0 && likely < FRows.size() && FRows[likely].RecordNumber == number)
        return likely;
    const auto it = std::find_if(FRows.begin(), FRows.end(),
                                 [number](const TRow& row) { return row.RecordNumber == number; });
    return static_cast<std::size_t>(it - FRows.begin());
}

void TRecordStore::Clear() noexcept
{
    std::vector<TRow>().swap(FRows);
    DropTexts();
}

void TRecordStore::DropTexts() noexcept
{
    std::vector<std::unique_ptr<char[]>>().swap(FBlocks);
    std::vector<TFileBytes>().swap(FFiles);
    FBlockBytes = 0;
    FFlaggedAtLoad = 0;
    FEditPos = nullptr;
    FEditFree = 0;
    FEditBlockSize = 0;
}

void TRecordStore::Reserve(std::size_t rows)
{
    if (rows > FRows.max_size() - FRows.size())
        throw std::bad_alloc();
    FRows.reserve(FRows.size() + rows);
}

void TRecordStore::IndexRecords(char* first, std::size_t count, std::size_t recordSize,
                                bool blankNuls)
{
    const std::uint32_t length = TextLength(recordSize);
    if (FRows.capacity() - FRows.size() < count)
        FRows.reserve(std::max(FRows.size() + count, FRows.capacity() * 2));
    // A piece at a time, so that its records are still in the cache when they are indexed
    // and their flags counted after the NUL scan: a large file is passed over once, not twice.
    const std::size_t perPiece = std::max<std::size_t>(1, IndexPiece / recordSize);
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(perPiece, count - done);
        char* const start = first + done * recordSize;
        char* const end = start + n * recordSize;
        if (blankNuls)
            BlankNulsIn(start, end);
        for (char* text = start; text != end; text += recordSize) {
            FRows.push_back(TRow{text, length, 0});
            FFlaggedAtLoad += *text == '*';
        }
        done += n;
    }
}

void TRecordStore::AppendRecords(const char* records, std::size_t count, std::size_t recordSize)
{
    if (count == 0 || recordSize == 0)
        return;
    if (count > std::numeric_limits<std::size_t>::max() / recordSize)
        throw std::bad_alloc();
    const std::size_t bytes = count * recordSize;
    // Not zero-filled: the copy writes every byte.
    std::unique_ptr<char[]> block(new char[bytes]);
    std::memcpy(block.get(), records, bytes);
    AdoptRecords(std::move(block), 0, count, recordSize);
}

void TRecordStore::AdoptRecords(std::unique_ptr<char[]> block, std::size_t offset,
                                std::size_t count, std::size_t recordSize)
{
    AdoptRecords(TFileBytes(std::move(block), offset + count * recordSize), offset, count,
                 recordSize);
}

void TRecordStore::AdoptRecords(TFileBytes bytes, std::size_t offset, std::size_t count,
                                std::size_t recordSize, bool blankNuls)
{
    if (count == 0 || recordSize == 0)
        return;
    char* const first = bytes.Data() + offset;
    FFiles.push_back(std::move(bytes));
    FBlockBytes += offset + count * recordSize;
    IndexRecords(first, count, recordSize, blankNuls);
}

void TRecordStore::ViewRecords(char* records, std::size_t count, std::size_t recordSize)
{
    FRows.clear();
    DropTexts();
    if (count != 0 && recordSize != 0)
        IndexRecords(records, count, recordSize, true);
}

void TRecordStore::BlankNuls() noexcept
{
    for (const TRow& row : FRows)
        BlankNulsIn(row.Text, row.Text + row.Length);
}

char* TRecordStore::Put(std::string_view text)
{
    if (text.size() > FEditFree) {
        // A new block; the old ones stay where they are, so every text handed out (and the
        // one being copied, which may be another row's) stays valid.
        FEditBlockSize = std::clamp(FEditBlockSize * 2, MinEditBlock, MaxEditBlock);
        const std::size_t size = std::max(text.size(), FEditBlockSize);
        FBlocks.push_back(std::unique_ptr<char[]>(new char[size]));
        FBlockBytes += size;
        FEditPos = FBlocks.back().get();
        FEditFree = size;
    }
    char* const dst = FEditPos;
    if (!text.empty())
        std::memcpy(dst, text.data(), text.size());
    FEditPos += text.size();
    FEditFree -= text.size();
    return dst;
}

void TRecordStore::Append(std::string_view text, std::int32_t recordNumber)
{
    const std::uint32_t length = TextLength(text.size());
    FRows.push_back(TRow{Put(text), length, recordNumber});
}

void TRecordStore::Insert(std::size_t index, std::string_view text, std::int32_t recordNumber)
{
    if (index > FRows.size())
        throw Exception(DBFErrorText(dbfOutOfRange));
    const std::uint32_t length = TextLength(text.size());
    FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(index),
                 TRow{Put(text), length, recordNumber});
}

void TRecordStore::ReplaceText(std::size_t index, std::string_view text)
{
    if (index >= FRows.size())
        throw Exception(DBFErrorText(dbfOutOfRange));
    TRow& row = FRows[index];
    const std::uint32_t length = TextLength(text.size());
    if (length == row.Length) {
        if (length != 0)
            std::memmove(row.Text, text.data(), length);
        return;
    }
    row.Text = Put(text);
    row.Length = length;
}

bool TRecordStore::SourceChanged() const noexcept
{
    for (const TFileBytes& file : FFiles)
        if (file.Changed())
            return true;
    return false;
}

} // namespace parivox

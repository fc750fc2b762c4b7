#include "RecordStore.h"

#include "dbf/DBFAccess.h"
#include "platform/Exception.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>

namespace parivox {

namespace {

std::uint32_t TextLength(std::string_view text)
{
    // A row is a record text; nothing near 4 GB is one.
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("record text too long");
    return static_cast<std::uint32_t>(text.size());
}

} // namespace

std::size_t TRecordStore::IndexOfRecordNumber(std::int32_t number) const noexcept
{
    const auto it = std::find_if(FRows.begin(), FRows.end(),
                                 [number](const TRow& row) { return row.RecordNumber == number; });
    return static_cast<std::size_t>(it - FRows.begin());
}

void TRecordStore::Clear() noexcept
{
    FRows = {};
    FBytes.reset();
    FCapacity = 0;
    FUsed = 0;
}

void TRecordStore::Reserve(std::size_t rows, std::size_t textLength)
{
    FRows.reserve(FRows.size() + rows);
    const std::size_t perRow = textLength + 1;
    if (rows > (std::numeric_limits<std::size_t>::max() - FUsed) / perRow)
        throw std::bad_alloc();
    const std::size_t wanted = FUsed + rows * perRow;
    if (wanted > FCapacity) {
        // Not zero-filled: every byte handed out is written before it is read.
        std::unique_ptr<char[]> bytes(new char[wanted]);
        if (FUsed != 0)
            std::memcpy(bytes.get(), FBytes.get(), FUsed);
        FBytes = std::move(bytes);
        FCapacity = wanted;
    }
}

char* TRecordStore::Grow(std::size_t bytes)
{
    if (bytes > FCapacity - FUsed) {
        if (bytes > std::numeric_limits<std::size_t>::max() / 2 - FUsed)
            throw std::bad_alloc();
        const std::size_t wanted = std::max(FUsed + bytes, std::max<std::size_t>(FCapacity * 2, 4096));
        std::unique_ptr<char[]> grown(new char[wanted]);
        if (FUsed != 0)
            std::memcpy(grown.get(), FBytes.get(), FUsed);
        FBytes = std::move(grown);
        FCapacity = wanted;
    }
    return FBytes.get() + FUsed;
}

std::uint64_t TRecordStore::Put(std::string_view text)
{
    // The text may be another row's (a copy of a row); growing moves the byte store.
    const char* base = FBytes.get();
    const bool inside = base != nullptr && !std::less<const char*>()(text.data(), base)
        && std::less<const char*>()(text.data(), base + FUsed);
    const std::size_t sourceOffset = inside ? static_cast<std::size_t>(text.data() - base) : 0;
    char* dst = Grow(text.size() + 1);
    const char* src = inside ? FBytes.get() + sourceOffset : text.data();
    if (!text.empty())
        std::memcpy(dst, src, text.size());
    dst[text.size()] = '\0';
    const std::uint64_t offset = FUsed;
    FUsed += text.size() + 1;
    return offset;
}

void TRecordStore::AppendRecords(const char* records, std::size_t count, std::size_t recordSize)
{
    if (count == 0)
        return;
    const std::uint32_t length = TextLength(std::string_view(records, recordSize));
    const std::size_t perRow = recordSize + 1;
    if (count > (std::numeric_limits<std::size_t>::max() / 2) / perRow)
        throw std::bad_alloc();
    char* dst = Grow(count * perRow);
    FRows.reserve(FRows.size() + count);
    std::uint64_t offset = FUsed;
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(dst, records, recordSize);
        // NUL is rare in a record; memchr finds the few there are at memory speed.
        char* const end = dst + recordSize;
        for (char* p = dst; (p = static_cast<char*>(std::memchr(p, 0, static_cast<std::size_t>(end - p)))) != nullptr;)
            *p++ = ' ';
        dst[recordSize] = '\0';
        FRows.push_back(TRow{offset, length, 0});
        records += recordSize;
        dst += perRow;
        offset += perRow;
    }
    FUsed += count * perRow;
}

void TRecordStore::Append(std::string_view text, std::int32_t recordNumber)
{
    const std::uint32_t length = TextLength(text);
    FRows.push_back(TRow{Put(text), length, recordNumber});
}

void TRecordStore::Insert(std::size_t index, std::string_view text, std::int32_t recordNumber)
{
    if (index > FRows.size())
        throw Exception(DBFErrorText(dbfOutOfRange));
    const std::uint32_t length = TextLength(text);
    const std::uint64_t offset = Put(text);
    FRows.insert(FRows.begin() + static_cast<std::ptrdiff_t>(index), TRow{offset, length, recordNumber});
}

void TRecordStore::ReplaceText(std::size_t index, std::string_view text)
{
    if (index >= FRows.size())
        throw Exception(DBFErrorText(dbfOutOfRange));
    TRow& row = FRows[index];
    const std::uint32_t length = TextLength(text);
    if (length == row.Length) {
        if (length != 0)
            std::memmove(FBytes.get() + row.Offset, text.data(), length);
        return;
    }
    const std::uint64_t offset = Put(text);
    FRows[index].Offset = offset;
    FRows[index].Length = length;
}

} // namespace parivox

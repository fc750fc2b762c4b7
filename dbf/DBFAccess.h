#pragma once
// The DBF file reader: checks the header of a whole file held in a stream, turns the field
// descriptors into field records and copies every complete record, as text, into the
// record store. It only reads; nothing here writes a DBF file.
//
// dBase III form (version byte 3 or 0x83) and dBase IV form (every other byte from 4 to
// 245) differ in which header bytes are read and where a descriptor keeps its flag.

#include "dataset/FieldType.h"
#include "dbf/DBFMessages.h"
#include "dbf/RecordStore.h"
#include "platform/FileRead.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace parivox {

class TByteStream;

// One field descriptor as read.
struct TDBFFieldInfo {
    std::string Name; // at most 10 characters
    TFieldType FieldType = ftUnknown;
    std::uint16_t Width = 0;
    std::uint8_t Decimals = 0;
    std::uint16_t Offset = 0; // first byte within the record text; the first field has 1
    bool FieldFlag = false;   // nothing reads it
};

using TDBFFieldList = std::vector<TDBFFieldInfo>;

// What the reader knows of the loaded file. Records and Fields point at the store and the
// field list owned by the TDBFAccess; a copy of the structure shares them.
struct TDBFStructure {
    std::string StructText; // always empty
    std::uint8_t Year = 0;  // the header's date bytes as stored
    std::uint8_t Month = 0;
    std::uint8_t Day = 0;
    // The stored year as a full one: 0 to 50 are 2000 to 2050, anything above counts from 1900.
    int FullYear() const noexcept { return Year <= 50 ? Year + 2000 : Year + 1900; }
    std::uint8_t Version = 0; // 3 (dBase III form), 4 or 5 (dBase IV form)
    std::int32_t HeaderRecordCount = 0;
    std::int32_t DeletedCount = 0; // counted by the table into its own copy
    std::uint16_t HeaderSize = 0;
    std::uint16_t RecordSize = 0;
    bool HasMdx = false;
    bool Encrypted = false;
    bool PendingTransaction = false;
    bool HasMemo = false;
    bool Dbase4Memo = false;
    std::uint16_t CodePage = 0;   // from the language driver byte; informational
    std::uint16_t FieldCount = 0; // from the header length: ((HeaderSize - 1) div 32) - 1
    TRecordStore* Records = nullptr;
    TDBFFieldList* Fields = nullptr;
};

// Every failure is a parivox::Exception carrying the message; see LoadTable for what
// stays set afterwards.
class TDBFAccess {
public:
    // Called with a message text; the owner installs it together with whatever context it
    // captures. No operation of the reader calls it.
    using TErrorReporter = std::function<void(const std::string& message)>;

    TDBFAccess();
    ~TDBFAccess();
    // Structure points into this object, so it stays where it was made.
    TDBFAccess(const TDBFAccess&) = delete;
    TDBFAccess& operator=(const TDBFAccess&) = delete;

    // ClearFields, empty the store, then ReadHeader, ReadDescriptors, ReadRecords on the
    // same stream (positioned anywhere). A failure ends the load at once: Structure keeps
    // what was set before it, Fields the descriptors accepted so far, and the store is empty.
    void LoadTable(TByteStream& stream);
    // The same load from a whole file's bytes, which the record store then keeps as the
    // block its rows live in: the file is held in memory once, not twice.
    void LoadTable(TFileBytes bytes);
    // The checks of a load that need no record, in the load's order: ReadHeader with the
    // file's real length, ReadDescriptors and the record length. `head` holds the file's
    // first CheckedHeadSize bytes, or all of them when it is shorter; the store stays empty.
    void CheckTable(TByteStream& head, std::int64_t fileLength);
    // How much of a file's start CheckTable reads: the header and the most descriptors.
    static const std::size_t CheckedHeadSize;

    // Reads the 32-byte header into Structure, then CheckSizes with the stream's length.
    // "Incorrect DBF file" for a version byte outside 3..245.
    void ReadHeader(TByteStream& stream);
    // "Incorrect DBF file" when the file is shorter than the header and the records it
    // announces; "Access out of range" past 1,000,000,000 records, 4000-byte records or
    // 128 fields.
    void CheckSizes(std::int64_t fileLength) const;
    // Reads FieldCount descriptors from offset 32 into Fields, checking each.
    void ReadDescriptors(TByteStream& stream);
    // "Access out of range" when the width or decimals break the rule of the field's type;
    // "Wrong field definition - NAME: 0" for a type the reader does not know.
    void CheckDescriptor(const TDBFFieldInfo& field) const;
    // Copies every complete record behind the header into the store ("Wrong record size"
    // when the record length is 0). The row count follows the file's length, not the
    // header's record count; a tail shorter than a record (the 0x1A end byte) is ignored.
    void ReadRecords(TByteStream& stream);
    void ClearFields() noexcept;

    const TDBFStructure& Structure() const noexcept { return FStructure; }
    TRecordStore& Records() noexcept { return FRecords; }
    const TRecordStore& Records() const noexcept { return FRecords; }
    TDBFFieldList& Fields() noexcept { return FFields; }
    const TDBFFieldList& Fields() const noexcept { return FFields; }
    // True when the header was last read in the dBase III form; true after creation.
    bool ShortForm() const noexcept { return FShortForm; }

    TErrorReporter ErrorReporter;
    bool PackFlag = false; // behind the table's PackOnSave; nothing reads it
    // Whether a load of a file's own bytes turns their NUL bytes into spaces at once, or
    // leaves that to TRecordStore::BlankNuls (behind the table's SetBlankNulsAtLoad).
    bool BlankNulsAtLoad = true;

private:
    static constexpr std::size_t ImageSize = 32;

    void Load(TByteStream& stream, bool adoptBytes);
    void ReadHeader(TByteStream& stream, std::int64_t fileLength);
    void CheckRecordSize() const;
    void ReadRecords(TByteStream& stream, bool adoptBytes);

    std::array<std::uint8_t, ImageSize> FHeader{};     // the header as last read
    std::array<std::uint8_t, ImageSize> FDescriptor{}; // the descriptor being read
    TDBFStructure FStructure;
    bool FShortForm = true;
    TRecordStore FRecords;
    TDBFFieldList FFields;
};

} // namespace parivox

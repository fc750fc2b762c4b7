#pragma once
// A DBF builder for test fixtures: every byte of a crafted file is set in the test that
// needs it.
//
// Layout of what Bytes() returns, always in this order:
//   32-byte header | 32 bytes per field | 0x0D (Terminator) | HeaderPadding zero bytes
//   | records | 0x1A (EndByte) | Tail bytes
// then every PatchByte applied. Defaults give a well-formed dBase III file: version 3, date
// bytes 24-01-15, and header length, record length and record count matching what is laid
// out. HeaderLength, RecordLength and RecordCount override only the number stored in the
// header; the layout stays as above, so a test can make a header lie.
//
// Texts are bytes as they go into the file: the engine reads text fields in the OEM code
// page, so a Cyrillic value is written as AnsiToOem(Utf8ToAnsi("...")).
//
//   const std::string bytes = TDbfWriter()
//       .Field("KOD", 'C', 13)
//       .Field("PRICE", 'N', 10, 2)
//       .Record({"4601234567890", "12.50"})
//       .Record({"0000000000000", "1.00"}, /*deleted=*/true)
//       .Bytes();

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace parivox::test {

class TDbfWriter {
public:
    // Header byte 0. 3 (the default) and 0x83 are the dBase III form, 4..245 otherwise dBase IV.
    TDbfWriter& Version(std::uint8_t value);
    // Header bytes 1..3 as stored (year byte: <= 50 means 20yy, else 19yy).
    TDbfWriter& Date(std::uint8_t year, std::uint8_t month, std::uint8_t day);

    // A field descriptor. The name is written NUL-padded into bytes 0..10 (cut to 11 bytes,
    // so an 11-byte name fills the area with no NUL); `type` goes to byte 11, width to 16,
    // decimals to 17. Widths above 255 are cut to their low byte, as the format stores them.
    TDbfWriter& Field(std::string name, char type, int width, int decimals = 0);

    // A record from field values: flag "*" when deleted, else " ", then each value fitted
    // to its field's width (numeric "N"/"F" right-aligned, others left-aligned, padded with
    // blanks, cut when too long). Missing values are blanks.
    TDbfWriter& Record(const std::vector<std::string>& values, bool deleted = false);
    // A record given as its exact bytes, deletion flag included; any length.
    TDbfWriter& RawRecord(std::string bytes);

    // Header numbers to store instead of the ones that match the layout.
    TDbfWriter& RecordCount(std::int32_t value);   // bytes 4..7
    TDbfWriter& HeaderLength(std::uint16_t value); // bytes 8..9
    TDbfWriter& RecordLength(std::uint16_t value); // bytes 10..11

    TDbfWriter& Terminator(bool on);              // the 0x0D after the descriptors; on by default
    TDbfWriter& HeaderPadding(std::size_t bytes); // zero bytes between terminator and records
    TDbfWriter& EndByte(bool on);                 // the 0x1A after the records; on by default
    TDbfWriter& Tail(std::string bytes);          // bytes after everything else

    // Sets header byte `offset` (0..31) after the header is built.
    TDbfWriter& HeaderByte(std::size_t offset, std::uint8_t value);
    // Sets byte `offset` of the finished file (growing it with zero bytes when needed).
    TDbfWriter& PatchByte(std::size_t offset, std::uint8_t value);

    // Lengths the default header numbers use.
    std::uint16_t DefaultHeaderLength() const;
    std::uint16_t DefaultRecordLength() const;

    std::string Bytes() const;
    // Writes Bytes() to `path`; throws std::runtime_error when it cannot.
    void WriteFile(const std::string& path) const;

private:
    struct TField {
        std::string Name;
        char Type;
        int Width;
        int Decimals;
    };

    std::uint8_t FVersion = 3;
    std::uint8_t FYear = 24, FMonth = 1, FDay = 15;
    std::vector<TField> FFields;
    std::vector<std::string> FRecords;
    std::optional<std::int32_t> FRecordCount;
    std::optional<std::uint16_t> FHeaderLength;
    std::optional<std::uint16_t> FRecordLength;
    bool FTerminator = true;
    std::size_t FHeaderPadding = 0;
    bool FEndByte = true;
    std::string FTail;
    std::vector<std::pair<std::size_t, std::uint8_t>> FHeaderBytes;
    std::vector<std::pair<std::size_t, std::uint8_t>> FPatches;
};

} // namespace parivox::test

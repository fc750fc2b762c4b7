/*
 * Collects the parts of a DBF file through chained setters and lays them out as bytes only when
 * Bytes() runs. Most setters can therefore come in any order, but Record() formats its values at
 * once from the fields declared so far, so Field() calls must precede it. Header numbers are
 * derived from the collected parts unless a test stored its own. Single-byte overrides are kept in
 * lists and applied late, so they win over the computed bytes.
 */
#include "tests/support/DbfWriter.h"

#include "platform/Utf8Path.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace parivox::test {

namespace {

// Low byte first, as DBF stores its numbers: 97 (0x0061) becomes 61 00.
void PutU16(std::string& out, std::size_t offset, std::uint16_t value)
{
    out[offset] = static_cast<char>(value & 0xFF);
    out[offset + 1] = static_cast<char>(value >> 8);
}

void PutU32(std::string& out, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

TDbfWriter& TDbfWriter::Version(std::uint8_t value)
{
    FVersion = value;
    return *this;
}

TDbfWriter& TDbfWriter::Date(std::uint8_t year, std::uint8_t month, std::uint8_t day)
{
    FYear = year;
    FMonth = month;
    FDay = day;
    return *this;
}

TDbfWriter& TDbfWriter::Field(std::string name, char type, int width, int decimals)
{
    FFields.push_back(TField{std::move(name), type, width, decimals});
    return *this;
}

// With fields C 13 and N 10, the values "4601234567890" and "12.50" give the flag, the 13 digits,
// five blanks and "12.50": 24 bytes. Values beyond the last field are ignored.
TDbfWriter& TDbfWriter::Record(const std::vector<std::string>& values, bool deleted)
{
    std::string text(1, deleted ? '*' : ' ');
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        const std::size_t width = static_cast<std::size_t>(FFields[i].Width & 0xFF);
        std::string value = i < values.size() ? values[i] : std::string();
        // Cutting comes before padding, since width - value.size() is unsigned and would wrap for
        // a longer value. The first bytes are kept.
        if (value.size() > width)
            value.resize(width);
        const std::string pad(width - value.size(), ' ');
        const bool numeric = FFields[i].Type == 'N' || FFields[i].Type == 'F';
        text += numeric ? pad + value : value + pad;
    }
    FRecords.push_back(std::move(text));
    return *this;
}

// Adds one to the default record count, but the default record length still follows the fields,
// whatever the size of these bytes.
TDbfWriter& TDbfWriter::RawRecord(std::string bytes)
{
    FRecords.push_back(std::move(bytes));
    return *this;
}

// The override is optional rather than a plain number, so a stored 0 differs from no override.
TDbfWriter& TDbfWriter::RecordCount(std::int32_t value)
{
    FRecordCount = value;
    return *this;
}

TDbfWriter& TDbfWriter::HeaderLength(std::uint16_t value)
{
    FHeaderLength = value;
    return *this;
}

TDbfWriter& TDbfWriter::RecordLength(std::uint16_t value)
{
    FRecordLength = value;
    return *this;
}

TDbfWriter& TDbfWriter::Terminator(bool on)
{
    FTerminator = on;
    return *this;
}

TDbfWriter& TDbfWriter::HeaderPadding(std::size_t bytes)
{
    FHeaderPadding = bytes;
    return *this;
}

TDbfWriter& TDbfWriter::EndByte(bool on)
{
    FEndByte = on;
    return *this;
}

TDbfWriter& TDbfWriter::Tail(std::string bytes)
{
    FTail = std::move(bytes);
    return *this;
}

TDbfWriter& TDbfWriter::HeaderByte(std::size_t offset, std::uint8_t value)
{
    // Checked here so that Bytes() can index its 32-byte header directly.
    if (offset >= 32)
        throw std::out_of_range("header byte offset");
    FHeaderBytes.emplace_back(offset, value);
    return *this;
}

TDbfWriter& TDbfWriter::PatchByte(std::size_t offset, std::uint8_t value)
{
    FPatches.emplace_back(offset, value);
    return *this;
}

// Two fields with the terminator and no padding give 32 + 64 + 1 = 97, the offset of the first
// record. The result keeps only the low 16 bits.
std::uint16_t TDbfWriter::DefaultHeaderLength() const
{
    return static_cast<std::uint16_t>(32 + 32 * FFields.size() + (FTerminator ? 1 : 0)
                                      + FHeaderPadding);
}

std::uint16_t TDbfWriter::DefaultRecordLength() const
{
    // Starts at 1 for the deletion flag. Widths are masked as in Record() and the descriptors, so
    // a width of 300 counts as 44 in all three places.
    std::size_t length = 1;
    for (const TField& field : FFields)
        length += static_cast<std::size_t>(field.Width & 0xFF);
    return static_cast<std::uint16_t>(length);
}

std::string TDbfWriter::Bytes() const
{
    std::string out(32, '\0');
    out[0] = static_cast<char>(FVersion);
    out[1] = static_cast<char>(FYear);
    out[2] = static_cast<char>(FMonth);
    out[3] = static_cast<char>(FDay);
    PutU32(out, 4,
           static_cast<std::uint32_t>(
               FRecordCount.value_or(static_cast<std::int32_t>(FRecords.size()))));
    PutU16(out, 8, FHeaderLength.value_or(DefaultHeaderLength()));
    PutU16(out, 10, FRecordLength.value_or(DefaultRecordLength()));
    // Runs after the computed numbers, so a header byte set by a test replaces them. For a
    // repeated offset the last call wins.
    for (const auto& [offset, value] : FHeaderBytes)
        out[offset] = static_cast<char>(value);

    for (const TField& field : FFields) {
        std::string descriptor(32, '\0');
        // Removes exactly as many bytes as it inserts, which keeps the descriptor at 32 bytes and
        // the type, width and decimals at their offsets.
        descriptor.replace(0, std::min<std::size_t>(field.Name.size(), 11), field.Name, 0, 11);
        descriptor[11] = field.Type;
        descriptor[16] = static_cast<char>(field.Width & 0xFF);
        descriptor[17] = static_cast<char>(field.Decimals & 0xFF);
        out += descriptor;
    }
    if (FTerminator)
        out += '\x0D';
    out.append(FHeaderPadding, '\0');
    for (const std::string& record : FRecords)
        out += record;
    if (FEndByte)
        out += '\x1A';
    out += FTail;

    // Offsets count from the start of the file and may reach into the tail. In a 150-byte file,
    // offset 200 grows it to 201 bytes, and later patches see the new size.
    for (const auto& [offset, value] : FPatches) {
        if (offset >= out.size())
            out.resize(offset + 1, '\0');
        out[offset] = static_cast<char>(value);
    }
    return out;
}

void TDbfWriter::WriteFile(const std::string& path) const
{
    const std::string bytes = Bytes();
    // Binary mode keeps bytes such as 0x0A from being translated on platforms that convert line
    // ends.
    std::ofstream file(Utf8Path(path), std::ios::binary | std::ios::trunc);
    if (!file)
        throw std::runtime_error("cannot create " + path);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing here brings out write errors that the stream's destructor would swallow.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path);
}

} // namespace parivox::test

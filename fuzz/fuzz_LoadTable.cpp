// Feeds arbitrary bytes to the DBF reader through the in-memory path the table uses. A
// refusal (parivox::Exception) is a correct answer; a crash, any other exception, a hang or
// a huge allocation is a finding.

#include "dbf/DBFAccess.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

// What a load produced, to compare two loads of the same bytes.
struct TOutcome {
    std::optional<std::string> Error;
    std::size_t Rows = 0;
    std::size_t Fields = 0;
};

// Loads from a stream viewing the bytes, or from a copy the store takes over.
TOutcome LoadOnce(parivox::TDBFAccess& access, const std::uint8_t* data, std::size_t size, bool adopt)
{
    TOutcome outcome;
    try {
        if (adopt) {
            std::unique_ptr<char[]> copy(new char[size]);
            if (size != 0)
                std::memcpy(copy.get(), data, size);
            access.LoadTable(parivox::TFileBytes(std::move(copy), size));
        } else {
            parivox::TByteStream stream(data, size);
            access.LoadTable(stream);
        }
    } catch (const parivox::Exception& e) {
        outcome.Error = e.Message();
    }
    const parivox::TRecordStore& rows = access.Records();
    outcome.Rows = rows.Count();
    outcome.Fields = access.Fields().size();
    // Every row is exactly one record of text with no NUL inside.
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        const std::string_view text = rows.Text(i);
        if (text.size() != access.Structure().RecordSize || std::memchr(text.data(), 0, text.size()))
            __builtin_trap();
    }
    if (outcome.Error && rows.Count() != 0) // records are read last
        __builtin_trap();
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    parivox::TDBFAccess access;
    const TOutcome first = LoadOnce(access, data, size, false);
    // A second load into the same object, the other way, must not depend on what the first
    // one left, nor on which way the bytes came.
    const TOutcome second = LoadOnce(access, data, size, true);
    if (first.Error != second.Error || first.Rows != second.Rows || first.Fields != second.Fields)
        __builtin_trap();
    return 0;
}

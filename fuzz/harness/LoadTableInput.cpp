// LoadTable: the input is a DBF file's bytes, loaded twice into one reader, once viewed in
// place and once handed over as the block the store keeps.

#include "dbf/DBFAccess.h"
#include "fuzz/harness/Harness.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"

#include <cstring>
#include <memory>
#include <optional>

namespace parivox::fuzz {

namespace {

// What a load produced, to compare two loads of the same bytes.
struct TOutcome {
    std::optional<std::string> Error;
    std::size_t Rows = 0;
    std::size_t Fields = 0;
};

TOutcome LoadOnce(TDBFAccess& access, std::string_view input, bool adopt)
{
    TOutcome outcome;
    try {
        if (adopt) {
            std::unique_ptr<char[]> copy(new char[input.size()]);
            if (!input.empty())
                std::memcpy(copy.get(), input.data(), input.size());
            access.LoadTable(TFileBytes(std::move(copy), input.size()));
        } else {
            TByteStream stream(input.data(), input.size());
            access.LoadTable(stream);
        }
    } catch (const Exception& e) {
        Require(IsLoadRefusal(e.Message()), "unknown refusal: " + e.Message());
        outcome.Error = e.Message();
    }
    const TRecordStore& rows = access.Records();
    outcome.Rows = rows.Count();
    outcome.Fields = access.Fields().size();
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        const std::string_view text = rows.Text(i);
        Require(text.size() == access.Structure().RecordSize, "a row is not one record long");
        Require(text.find('\0') == std::string_view::npos, "a row holds NUL");
    }
    Require(!outcome.Error || rows.Count() == 0, "a refused load kept rows");
    return outcome;
}

} // namespace

void LoadTableInput(std::string_view input)
{
    TDBFAccess access;
    const TOutcome first = LoadOnce(access, input, false);
    // A second load into the same object, the other way, must not depend on what the first
    // one left, nor on which way the bytes came.
    const TOutcome second = LoadOnce(access, input, true);
    Require(first.Error == second.Error && first.Rows == second.Rows
                && first.Fields == second.Fields,
            "the two ways of loading disagree");
}

} // namespace parivox::fuzz

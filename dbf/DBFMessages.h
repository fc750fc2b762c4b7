#pragma once
// The DBF engine's message texts, shared by the reader and its record store.

#include <iterator>

namespace parivox {

// The engine's DBF error texts by code. 1 and 2 are raised as they stand, 3 begins the
// message of a field with an unknown type letter; 0, 4 and 5 are never raised.
enum TDBFErrorCode : int {
    dbfOk = 0,
    dbfIncorrectFile = 1,
    dbfOutOfRange = 2,
    dbfWrongFieldDefinition = 3,
    dbfInvalidValue = 4,
    dbfFileNotOpen = 5,
};

// The text of a TDBFErrorCode; an empty text for any other code.
constexpr const char* DBFErrorText(int code) noexcept
{
    constexpr const char* texts[] = {
        "OK",
        "Incorrect DBF file",
        "Access out of range",
        "Wrong field definition",
        "Invalid value",
        "File not open",
    };
    if (code < 0 || code >= static_cast<int>(std::size(texts)))
        return "";
    return texts[code];
}

// Raised when the record length is 0; not in the numbered table.
inline constexpr const char* WrongRecordSizeText = "Wrong record size";

} // namespace parivox

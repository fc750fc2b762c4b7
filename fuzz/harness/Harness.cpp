/*
 * Turns failed checks into TFinding exceptions and tells expected refusals from other errors by
 * message text. The predicates compare a whole message or its fixed head and tail, so rewording
 * one where it is raised makes that refusal unrecognised here.
 */
#include "fuzz/harness/Harness.h"

namespace parivox::fuzz {

namespace {

bool Surrounds(std::string_view text, std::string_view head, std::string_view tail)
{
    // The length test keeps head and tail from sharing characters: "Duplicate field name '" has
    // 22, and its one quote would match both, but 23 are needed.
    return text.size() >= head.size() + tail.size() && text.starts_with(head)
           && text.ends_with(tail);
}

} // namespace

void Require(bool condition, const char* what)
{
    if (!condition)
        throw TFinding(what);
}

void Require(bool condition, const std::string& what)
{
    if (!condition)
        throw TFinding(what);
}

bool IsLoadRefusal(std::string_view message)
{
    return message == "Incorrect DBF file" || message == "Access out of range"
           || message == "Wrong record size"
           || Surrounds(message, "Wrong field definition - ", ": 0");
}

bool IsOpenRefusal(std::string_view message)
{
    // Two fields of one name (letter case aside) are refused by the framework as it makes
    // the default fields.
    return IsLoadRefusal(message) || message == "Invalid argument to date encode"
           || message == "Stream read error" || Surrounds(message, "Duplicate field name '", "'");
}

bool IsLocateRefusal(std::string_view message)
{
    return Surrounds(message, "Field '", "' not found")
           || Surrounds(message, "'", "' is not a valid integer value")
           || Surrounds(message, "Could not convert variant of type (", ")");
}

} // namespace parivox::fuzz

#include "app/reports/JsonWriter.h"

#include <nlohmann/json.hpp>

namespace parivox {

std::string JsonString(std::string_view utf8)
{
    return nlohmann::json(utf8).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TJsonWriter::TJsonWriter(std::string& out, int indent) : FOut(out), FIndent(indent) {}

void TJsonWriter::NewLine()
{
    if (FIndent < 0)
        return;
    FOut += '\n';
    FOut.append(FHasMember.size() * static_cast<std::size_t>(FIndent), ' ');
}

void TJsonWriter::BeforeValue()
{
    if (FAfterKey) {
        FAfterKey = false;
        return;
    }
    if (FHasMember.empty())
        return;
    if (FHasMember.back())
        FOut += ',';
    FHasMember.back() = true;
    NewLine();
}

void TJsonWriter::BeginObject()
{
    BeforeValue();
    FOut += '{';
    FHasMember.push_back(false);
}

void TJsonWriter::Close(char bracket)
{
    const bool hadMember = FHasMember.back();
    FHasMember.pop_back();
    if (hadMember)
        NewLine();
    FOut += bracket;
}

void TJsonWriter::EndObject()
{
    Close('}');
}

void TJsonWriter::BeginArray()
{
    BeforeValue();
    FOut += '[';
    FHasMember.push_back(false);
}

void TJsonWriter::EndArray()
{
    Close(']');
}

void TJsonWriter::Key(std::string_view utf8)
{
    BeforeValue();
    FOut += JsonString(utf8);
    FOut += FIndent < 0 ? ":" : ": ";
    FAfterKey = true;
}

void TJsonWriter::String(std::string_view utf8)
{
    BeforeValue();
    FOut += JsonString(utf8);
}

void TJsonWriter::Number(std::int64_t value)
{
    BeforeValue();
    FOut += std::to_string(value);
}

void TJsonWriter::Bool(bool value)
{
    BeforeValue();
    FOut += value ? "true" : "false";
}

void TJsonWriter::Null()
{
    BeforeValue();
    FOut += "null";
}

} // namespace parivox

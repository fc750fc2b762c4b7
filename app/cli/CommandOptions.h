#pragma once
// The commands' options: what a command takes, the parsing of its arguments (each value checked
// where it is met, so that of two faults the first one given is reported), and the values'
// meanings.

#include "app/reports/ReportFormats.h"
#include "compare/NameVerdict.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace parivox {

// An option a command takes: its long and short spelling and whether a value follows it,
// as the next argument or after "=". A value is checked where it is met, so that of two
// faults the first one given is reported.
struct TOptionSpec {
    std::string_view Long;
    std::string_view Short; // empty: none
    bool TakesValue = false;
    void (*Check)(const std::string& value) = nullptr; // raises EUsage for a bad value
};

struct TCommandSpec {
    std::string_view Name;
    std::span<const TOptionSpec> Options;
    bool LoneDashIsOperand = false; // "-" is an operand (compare's folder), not an option
};

// The options met, in the order given, and the operands.
struct TParsedCommand {
    std::vector<std::pair<std::string_view, std::string>> Options; // long name, value
    std::vector<std::string> Operands;

    bool Has(std::string_view name) const
    {
        for (const auto& option : Options)
            if (option.first == name)
                return true;
        return false;
    }
    // The last value given for `name`, if any.
    std::optional<std::string> Value(std::string_view name) const
    {
        std::optional<std::string> value;
        for (const auto& option : Options)
            if (option.first == name)
                value = option.second;
        return value;
    }
};

// The arguments after the command's name (args[0]). --help and -h are every command's; "--"
// ends the options.
TParsedCommand ParseCommand(const std::vector<std::string>& args, const TCommandSpec& command);

// The values' meanings; each raises EUsage, naming the value, for one it does not know.
// Whether --encoding names UTF-8 (true) or the window's code page (false).
bool EncodingIsUtf8(const std::string& name);
TNewline NewlineOf(const std::string& value);
TNameVerdict VerdictOf(const std::string& value);

// The checks the options tables name (TOptionSpec::Check).
void CheckOutput(const std::string& value);
void CheckEncoding(const std::string& value);
void CheckFormat(const std::string& value);
void CheckNewline(const std::string& value);
void CheckVerdict(const std::string& value);

} // namespace parivox

/*
 * Sorts a command's arguments into options and operands by the table the command supplies, and
 * gives option values their meaning. ParseCommand walks the arguments once; TakeValue picks up a
 * value and the option's own check runs on the spot. The encoding, newline and verdict checks call
 * the converter and drop its result, so a value that passed parsing converts later without
 * raising.
 */
#include "app/cli/CommandOptions.h"

#include "app/cli/CommandErrors.h"
#include "platform/Exception.h"

namespace parivox {

namespace {

// "--name VALUE" or "--name=VALUE" at args[i] for `spelling`; true when it matched.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view spelling,
               std::string& value)
{
    const std::string& arg = args[i];
    if (arg == spelling) {
        if (i + 1 >= args.size())
            throw EUsage(FormatStr("option %s needs a value", arg.c_str()));
        // Moves the caller's index as well, so the loop in ParseCommand does not meet the value
        // again. The next argument is taken whatever it looks like: "--output --quiet" names a
        // file "--quiet".
        value = args[++i];
        return true;
    }
    // The "=" must follow the spelling directly, so "--formats=csv" does not match "--format".
    // "--format=" matches with an empty value, which is left to the option's check.
    if (arg.size() > spelling.size() && arg.starts_with(spelling) && arg[spelling.size()] == '=') {
        value = arg.substr(spelling.size() + 1);
        return true;
    }
    return false;
}

} // namespace

TParsedCommand ParseCommand(const std::vector<std::string>& args, const TCommandSpec& command)
{
    TParsedCommand parsed;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The empty test must come before arg[0] is looked at. A lone "-" that the command does
        // not take as an operand goes on to the table and is refused there unless listed.
        if (optionsEnded || arg.empty() || arg[0] != '-'
            || (arg == "-" && command.LoneDashIsOperand)) {
            parsed.Operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Arguments are taken in order, so an unknown option before --help is reported instead of
        // the help, and after "--" the word is an operand.
        if (arg == "--help" || arg == "-h")
            throw THelpRequest{};
        const TOptionSpec* matched = nullptr;
        std::string value;
        for (const TOptionSpec& option : command.Options) {
            // An option without a value must match whole: "--quiet=1" is refused as unknown.
            const bool found
                = option.TakesValue
                      ? TakeValue(args, i, option.Long, value)
                            || (!option.Short.empty() && TakeValue(args, i, option.Short, value))
                      : arg == option.Long || (!option.Short.empty() && arg == option.Short);
            if (found) {
                matched = &option;
                break;
            }
        }
        if (!matched)
            throw EUsage(FormatStr("unknown option '%s' for %s", arg.c_str(),
                                   std::string(command.Name).c_str()));
        if (matched->Check)
            matched->Check(value);
        // Stored under the long spelling whichever was typed, so Has and Value are asked for that
        // one alone. The name is a view into the options table, whose text must outlive the
        // result. Repeats are all kept.
        parsed.Options.emplace_back(matched->Long, std::move(value));
    }
    return parsed;
}

bool EncodingIsUtf8(const std::string& name)
{
    if (name == "utf-8" || name == "utf8" || name == "UTF-8")
        return true;
    if (name == "cp1251" || name == "windows-1251")
        return false;
    throw EUsage(FormatStr("unknown encoding '%s' (utf-8 or cp1251)", name.c_str()));
}

void CheckOutput(const std::string& value)
{
    // ChooseOutput reads an empty name as standard output, so "--output=" would otherwise pass
    // unnoticed. "-" is let through here and handled there.
    if (value.empty())
        throw EUsage("option --output needs a file name");
}

void CheckEncoding(const std::string& value)
{
    EncodingIsUtf8(value);
}

void CheckFormat(const std::string& value)
{
    if (!FindReportFormat(value))
        throw EUsage(
            FormatStr("unknown format '%s' (%s)", value.c_str(), ReportFormatNames().c_str()));
}

TNewline NewlineOf(const std::string& value)
{
    if (value == "lf")
        return TNewline::Lf;
    if (value == "crlf")
        return TNewline::CrLf;
    throw EUsage(FormatStr("unknown newline '%s' (lf or crlf)", value.c_str()));
}

void CheckNewline(const std::string& value)
{
    NewlineOf(value);
}

TNameVerdict VerdictOf(const std::string& value)
{
    // Compares with VerdictName, so the accepted spellings follow that function; a new verdict has
    // to be added to this list and to the message below.
    for (const TNameVerdict verdict : {TNameVerdict::SameArticle, TNameVerdict::DifferentArticles})
        if (value == VerdictName(verdict))
            return verdict;
    throw EUsage(
        FormatStr("unknown verdict '%s' (different_articles or same_article)", value.c_str()));
}

void CheckVerdict(const std::string& value)
{
    VerdictOf(value);
}

} // namespace parivox

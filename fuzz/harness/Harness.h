#pragma once
// The bodies of the fuzz targets, shared by the libFuzzer programs and the replay test: each
// takes one input and either returns (the input was served or refused the documented way)
// or raises. TFinding reports a broken promise of the engine; any exception other than the
// engine's own escapes as what it is. Both are findings.

#include <stdexcept>
#include <string>
#include <string_view>

namespace parivox::fuzz {

class TFinding : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Raises TFinding with `what` unless `condition` holds. A check made on every row passes a
// literal, so that holding costs no string.
void Require(bool condition, const char* what);
void Require(bool condition, const std::string& what);

// Whether `message` is one the DBF reader refuses a file's bytes with.
bool IsLoadRefusal(std::string_view message);
// The same for opening a table from bytes: the reader's refusals, the header date's, the
// memo header's and the framework's for two fields of one name.
bool IsOpenRefusal(std::string_view message);
// Whether `message` is one a search refuses its keys with: an unknown key field, a date
// field's part that is no integer, a key of a type that does not convert.
bool IsLocateRefusal(std::string_view message);

// The targets. Each input layout is described beside its body.
void LoadTableInput(std::string_view input);
void TableInput(std::string_view input);
void FilterInput(std::string_view input);
void LocateInput(std::string_view input);
void QuickCheckInput(std::string_view input);

// What opening the table at `path` gives ("fields: [A] [B]" or "error: <message>"), by a
// full open and by the quick check; the QuickCheck target holds them equal.
std::string OpenVerdict(const std::string& path);
std::string QuickVerdict(const std::string& path);

} // namespace parivox::fuzz

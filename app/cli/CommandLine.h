#pragma once
// The command line of the same executable, for scripts and machines without a display:
//   parivox list [--verbose] FOLDER
//   parivox compare [--no-check] [--verdict different_articles|same_article]
//                   [--format text|csv|json|xlsx] [--encoding utf-8|cp1251]
//                   [--newline lf|crlf] [--output FILE] [--quiet] FOLDER [NAME ...]
//   parivox rows [--filter EXPR] [--deleted] [--format ...] [--encoding ...] [--newline ...]
//                [--output FILE] FILE
//   parivox info [--json] FILE ...
//   parivox --help | help | --version
// No widgets are touched.

#include "compare/Comparison.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

struct TCommandLineIO {
    std::ostream& Out;          // the report or the list; written as bytes
    std::ostream& Err;          // messages (UTF-8) and the progress line
    bool ErrIsTerminal = false; // show the progress line on Err
    TClock Clock;               // empty: the wall clock
    bool OutIsTerminal = false; // a binary form is not written there
    int ErrColumns = 0;         // the terminal's width for the progress line; 0: unknown
    // The terminal on Err takes escape sequences; when not, the progress line is redrawn
    // with carriage returns and blanks alone.
    bool ErrTakesEscapes = true;
};

// Whether `firstArgument` selects the command line rather than the window: a command, or
// any option (help, version, or one to be refused). "--" and "-" are left to the window.
bool IsCommandLineCommand(std::string_view firstArgument);

// Runs the command in `args` (without the program name). Exit status: 0 done (compare: no
// remark; the help or version asked for, on Out), 1 compare found remarks, 2 failure or
// usage error (message on Err, after a usage error followed by UsageHint).
int RunCommandLine(const std::vector<std::string>& args, TCommandLineIO& io);

// The command line's progress figure while the files are read: the whole run's, moving with
// the files (file `number` of `count`, `filePercent` of it read), not the file's alone, which
// starts again at 0 with every file.
double RunPercent(std::size_t number, std::size_t count, double filePercent);

// The usage text printed by --help.
std::string CommandLineUsage();
// The line after a usage error's message.
extern const char* const UsageHint;

// The program's version, as --version prints it after the program's name.
extern const char* const ProgramVersion;

} // namespace parivox

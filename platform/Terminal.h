#pragma once
// What the command line asks of the terminal it may be writing to.

namespace parivox {

enum class TStandardStream { Output, Error };

// Whether the stream is a terminal (not a file or a pipe).
bool IsTerminal(TStandardStream stream) noexcept;
// The terminal's width in columns; 0 when the stream is no terminal or does not say.
int TerminalColumns(TStandardStream stream) noexcept;

} // namespace parivox

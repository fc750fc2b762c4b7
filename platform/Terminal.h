#pragma once
// What the command line asks of the terminal it may be writing to.

namespace parivox {

enum class TStandardStream { Output, Error };

// Whether the stream is a terminal (not a file or a pipe).
bool IsTerminal(TStandardStream stream) noexcept;
// The terminal's width in columns; 0 when the stream is no terminal or does not say.
int TerminalColumns(TStandardStream stream) noexcept;

// Readies the terminal on `stream` for escape sequences where it can be readied (a Windows
// console: its virtual-terminal processing turned on) and says whether it takes them; one
// that does not would print them. Always true on POSIX, whose terminals take them.
bool TerminalTakesEscapes(TStandardStream stream) noexcept;

// Sets standard output and standard error up for the command line, once, first thing: the
// bytes written reach a file or a pipe as they are (no newline translation), and a console
// shows the UTF-8 written to standard error as the text it is. Nothing to do on POSIX.
void PrepareStandardStreams();

// For the command line: a write to a pipe or socket whose reader has quit fails with "Broken
// pipe", which the command reports, instead of ending the program silently by SIGPIPE.
// Nothing to do on Windows, where such a write only fails.
void ReportBrokenPipes();

} // namespace parivox

#pragma once
// The comparison's progress on the command line: one line on a terminal, redrawn in place.

#include "compare/Comparison.h"

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace parivox {

// The comparison's progress on the command line: a one-line display on a terminal (the step,
// which file of how many, the percentage, cut to the terminal's width and redrawn at most ten
// times a second so that a walk over millions of rows is not slowed by it), a noted
// interruption as the cancel, and the file that failed.
class TCommandLineProgress : public TProgressSink {
public:
    // Shows the line on `err` when `shown`, cut to `columns` (0: unknown), erasing with escape
    // sequences where the terminal `escapes`.
    TCommandLineProgress(std::ostream& err, bool shown, int columns, bool escapes);

    void SetStepText(const std::string& ansi) override;

    void FileOpened(std::size_t number, std::size_t count) override;

    void SetPercent(double percent) override;

    void CheckCancel() override;

    void FileFailed(const std::string& fileName) override { FFailedFile = fileName; }

    void Stop() override;

    const std::string& FailedFile() const noexcept { return FFailedFile; }

private:
    // Puts `line` in place of the one shown: erased to its end by an escape sequence, or,
    // where the terminal would print that, overwritten by blanks as far as the last line went.
    void Draw(const std::string& line);

    std::ostream& FErr;
    const bool FShown;
    const int FColumns;
    const bool FEscapes;
    std::size_t FWidth = 0; // of the line shown, in characters
    std::string FStep;
    std::string FFile; // "  файл N из M" (ANSI) while the files are read
    std::size_t FFileNumber = 0;
    std::size_t FFileCount = 0;
    const std::string FReadingPrefix;
    bool FStepChanged = false;
    double FPercent = 0;
    unsigned FCalls = 0;
    bool FDrawn = false;
    std::chrono::steady_clock::time_point FLastDraw;
    std::string FFailedFile;
};

} // namespace parivox

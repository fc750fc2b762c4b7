#include "app/cli/ProgressLine.h"

#include "app/cli/CommandLine.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Signals.h"

#include <ostream>

namespace parivox {

namespace {

// The progress line: the step and `file` (ANSI, an ANSI byte a character) and the
// percentage, as UTF-8 in fewer than
// `columns` characters (the last column left free, where a terminal would wrap); a step too
// long for them is cut, with "…" at the cut.
std::string ProgressLine(const std::string& step, const std::string& file, int percent, int columns)
{
    const std::string tail = file + FormatStr(" %3d%%", percent);
    const std::size_t room = static_cast<std::size_t>(columns > 1 ? columns - 1 : 1);
    if (step.size() + tail.size() <= room)
        return AnsiToUtf8(step + tail);
    if (tail.size() + 1 >= room)
        return AnsiToUtf8(tail.substr(0, room));
    return AnsiToUtf8(step.substr(0, room - tail.size() - 1)) + "…" + AnsiToUtf8(tail);
}

} // namespace

TCommandLineProgress::TCommandLineProgress(std::ostream& err, bool shown, int columns, bool escapes)
    : FErr(err), FShown(shown), FColumns(columns > 0 ? columns : 80), FEscapes(escapes),
      FReadingPrefix(ReadingStepText({}))
{
}

void TCommandLineProgress::SetStepText(const std::string& ansi)
{
    FStep = ansi;
    FStepChanged = true;
    if (!ansi.starts_with(FReadingPrefix))
        FFile.clear(); // the files are read; the report is being made
}

void TCommandLineProgress::FileOpened(std::size_t number, std::size_t count)
{
    // In the step's language.
    FFile = Utf8ToAnsi(FormatStr("  файл %zu из %zu", number, count));
    FFileNumber = number;
    FFileCount = count;
}

void TCommandLineProgress::SetPercent(double percent)
{
    FPercent = FFile.empty() ? percent : RunPercent(FFileNumber, FFileCount, percent);
    if (!FShown || (++FCalls % 1024 != 0 && !FStepChanged))
        return;
    FStepChanged = false;
    const auto now = std::chrono::steady_clock::now();
    if (FDrawn && now - FLastDraw < std::chrono::milliseconds(100))
        return;
    FLastDraw = now;
    FDrawn = true;
    Draw(ProgressLine(FStep, FFile, static_cast<int>(FPercent), FColumns));
}

void TCommandLineProgress::Stop()
{
    if (FDrawn) {
        Draw({});
        if (!FEscapes)
            FErr << '\r' << std::flush;
    }
    FDrawn = false;
}

void TCommandLineProgress::Draw(const std::string& line)
{
    if (FEscapes) {
        FErr << "\r\x1b[K" << line << std::flush;
        return;
    }
    // Characters, not bytes: the line is UTF-8.
    std::size_t width = 0;
    for (const char c : line)
        width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    FErr << '\r' << line << std::string(FWidth > width ? FWidth - width : 0, ' ') << std::flush;
    FWidth = width;
}

void TCommandLineProgress::CheckCancel()
{
    CheckInterrupt();
}

double RunPercent(std::size_t number, std::size_t count, double filePercent)
{
    if (count == 0 || number == 0)
        return filePercent;
    return (static_cast<double>(number - 1) * 100.0 + filePercent) / static_cast<double>(count);
}

} // namespace parivox

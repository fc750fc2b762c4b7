#pragma once
// The goods comparison: reads the ticked export files into an index by barcode and writes
// the report of barcodes carrying more than one goods name (and, with the check option,
// of barcodes that are no EAN code). Knows nothing of widgets: the window, the command
// line and the tests call it with their own progress sink and clock.

#include "compare/ComparisonResult.h"
#include "platform/Regional.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

// What the comparison tells about its progress. The default does nothing, which is what
// the tests and a quiet command line want. The window adapts its progress viewer to it.
class TProgressSink {
public:
    virtual ~TProgressSink() = default;
    // The current step as line 10 of the progress window (ANSI); replaces the whole line.
    virtual void SetStepText(const std::string& ansi);
    // 0..100.
    virtual void SetPercent(double percent);
    // Raises when the user has cancelled; the exception ends the run. Called after every
    // SetPercent (while the files are read, before every 64th row of a batch and its last
    // row; then once per barcode), and every few milliseconds while the run waits for a file
    // to be read.
    virtual void CheckCancel();
    // The comparison starts reading file `number` (from 1) of `count`.
    virtual void FileOpened(std::size_t number, std::size_t count);
    // The file (as named in the input) whose opening or reading failed, just before the
    // failure ends the run; not called for a cancel.
    virtual void FileFailed(const std::string& fileName);
    // Called exactly once when the run ends, however it ends, before anything is freed.
    virtual void Stop();
};

// The current local date and time; passed in so that tests can fix it.
using TClock = std::function<TDateTime()>;

struct TComparisonInput {
    std::string Folder;                 // the folder as the system names it (its bytes)
    std::vector<std::string> FileNames; // the ticked bare file names' bytes, in list order
    bool CheckBarCodes = true;          // also report barcodes that are no EAN code
};

// Runs the comparison and gives its findings, from which every form of the report is written
// (compare/ReportText.h for the text's lines). Every failure (a file that does not open, a
// missing field, a value that does not convert, a cancel raised by the sink) ends the run with
// that exception after `sink.Stop()` and after everything the run built is freed; nothing is
// returned then.
TComparisonResult CompareExports(const TComparisonInput& input, const TClock& clock,
                                 TProgressSink& sink);

// The step texts the comparison gives its sink (ANSI): reading a file, reporting a barcode.
std::string ReadingStepText(std::string_view ansiFileName);
std::string ReportingStepText(std::string_view ansiBarCode);

} // namespace parivox

#pragma once
// Where and in which form a command writes, and its output as it is made: standard output, or
// a file replaced only once the output is complete.

#include "app/cli/CommandLine.h"
#include "app/cli/CommandOptions.h"
#include "app/reports/ByteSink.h"
#include "app/reports/ReportFormats.h"
#include "platform/FileWrite.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace parivox {

// Raises when what was written to `out` did not all reach its file: a report cut short must
// not pass for a complete one.
void FinishOutput(std::ostream& out);

// Where and in which form a command writes: --format, --encoding, --newline and --output.
struct TOutputChoice {
    const TReportFormat* Format = nullptr;
    TReportOptions Options;
    std::string Output; // empty: standard output
};

// The choice --format, --encoding, --newline and --output make; raises EUsage for a form the
// encoding or the place cannot take, and the writer's own error for an output in no folder.
TOutputChoice ChooseOutput(const TParsedCommand& parsed, const TCommandLineIO& io);

// A command's output as it is made: to standard output, or to the file chosen, which is
// replaced only once complete (Finish); left unfinished, the file stays as it was.
class TCommandOutput final : public TByteSink {
public:
    TCommandOutput(const TOutputChoice& choice, TCommandLineIO& io);

    void Write(std::string_view bytes) override;
    void Finish();

private:
    std::ostream& FOut;
    std::optional<TFileReplacement> FFile;
};

} // namespace parivox

#include "app/cli/CommandOutput.h"

#include "app/cli/CommandErrors.h"
#include "platform/DescriptorOutput.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/Signals.h"

#include <cerrno>
#include <ostream>

namespace parivox {

// Raises when what was written to `out` did not all reach its file: a report cut short must
// not pass for a complete one.
void FinishOutput(std::ostream& out)
{
    out.flush();
    if (out)
        return;
    const auto* descriptor = dynamic_cast<const TDescriptorOutput*>(out.rdbuf());
    const int error = descriptor && descriptor->Error() != 0 ? descriptor->Error() : EIO;
    if (error == EINTR)
        CheckInterrupt();
    throw EReported("cannot write the report: " + SystemErrorText(error));
}

TOutputChoice ChooseOutput(const TParsedCommand& parsed, const TCommandLineIO& io)
{
    TOutputChoice choice;
    choice.Options.Utf8 = EncodingIsUtf8(parsed.Value("--encoding").value_or("utf-8"));
    if (const auto newline = parsed.Value("--newline"))
        choice.Options.Newline = NewlineOf(*newline);
    choice.Format = FindReportFormat(parsed.Value("--format").value_or("text"));
    const std::string name(choice.Format->Name);
    if (!choice.Options.Utf8 && !choice.Format->AllowsCp1251)
        throw EUsage(FormatStr("the %s form is written in UTF-8 only", name.c_str()));
    // "-" is standard output, as for every other tool.
    choice.Output = parsed.Value("--output").value_or("");
    if (choice.Output == "-")
        choice.Output.clear();
    // A mistyped folder is told at once, not after a comparison of minutes.
    if (!choice.Output.empty())
        CheckTargetFolder(choice.Output);
    if (choice.Format->Binary && choice.Output.empty() && io.OutIsTerminal)
        throw EUsage(FormatStr("the %s form is no text for a terminal: give --output FILE or "
                               "send it through a pipe",
                               name.c_str()));
    return choice;
}

TCommandOutput::TCommandOutput(const TOutputChoice& choice, TCommandLineIO& io) : FOut(io.Out)
{
    if (!choice.Output.empty()) {
        FFile.emplace(choice.Output);
        return;
    }
    // A console shows the text the bytes stand for, in whichever encoding they are.
    if (auto* descriptor = dynamic_cast<TDescriptorOutput*>(io.Out.rdbuf()))
        descriptor->SetAnsiText(!choice.Options.Utf8);
}

void TCommandOutput::Write(std::string_view bytes)
{
    if (FFile) {
        FFile->Write(bytes);
        return;
    }
    FOut.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!FOut)
        FinishOutput(FOut); // a closed pipe ends the writing at once
}

void TCommandOutput::Finish()
{
    if (FFile)
        FFile->Commit();
    else
        FinishOutput(FOut);
}

} // namespace parivox

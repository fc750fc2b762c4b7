#include "app/form/FormLogic.h"

#include "app/form/FormDesign.h"
#include "app/reports/ReportFormats.h"
#include "app/reports/ReportXlsx.h"
#include "compare/FileList.h"
#include "compare/ReportText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileNameText.h"
#include "platform/FileWrite.h"
#include "platform/Regional.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

namespace parivox {

namespace {

// The run's view of the window's progress display: everything passes through but the run's
// Stop, which waits for the end of this object's life. So the display stays up until the
// report is in the memo (a large one takes the memo a while), and it is stopped however the
// run ends.
class TStopLastSink final : public TProgressSink {
public:
    explicit TStopLastSink(TProgressSink& display) : FDisplay(display) {}
    ~TStopLastSink() override { FDisplay.Stop(); }
    TStopLastSink(const TStopLastSink&) = delete;
    TStopLastSink& operator=(const TStopLastSink&) = delete;

    void SetStepText(const std::string& ansi) override { FDisplay.SetStepText(ansi); }
    void SetPercent(double percent) override { FDisplay.SetPercent(percent); }
    void CheckCancel() override { FDisplay.CheckCancel(); }
    void Stop() override {}

private:
    TProgressSink& FDisplay;
};

} // namespace

void TFormLogic::Guarded(const std::function<void()>& body) noexcept
{
    RunGuarded([this](const std::string& message) { FFace.ShowError(message); }, body);
}

void TFormLogic::Refresh()
{
    Guarded([this] { RefreshFileList(); });
}

void TFormLogic::FolderChosen(const std::string& folder)
{
    Guarded([&] {
        FFace.ShowFolder(folder);
        RefreshFileList();
    });
}

void TFormLogic::Compare()
{
    Guarded([this] { CompareFiles(); });
}

void TFormLogic::Copy()
{
    Guarded([this] { FFace.PutOnClipboard(FFace.MemoText()); });
}

void TFormLogic::Save()
{
    Guarded([this] { SaveReport(); });
}

void TFormLogic::RefreshFileList()
{
    FFace.ShowFileList({});
    FFace.ShowFileList(ListExportFiles(FFace.Folder()));
}

void TFormLogic::CompareFiles()
{
    TComparisonInput input;
    input.CheckBarCodes = FFace.CheckBarCodes();
    input.Folder = FFace.Folder();
    input.FileNames = FFace.TickedFiles();

    const std::unique_ptr<TProgressSink> display = FFace.CreateProgressDisplay();
    TStopLastSink progress(*display);
    // Remembered once the run starts, whether or not it completes: the next start opens here,
    // whatever the current folder is then. The settings are written beside the run, which
    // does not wait for the disk.
    const auto rememberFolder = [this, folder = AbsoluteFolder(input.Folder)] {
        try {
            FFace.RememberFolder(folder);
        } catch (...) {
            // Out of memory or no settings store: the run goes on, the folder is not kept.
        }
    };
    std::jthread remember;
    try {
        remember = std::jthread(rememberFolder);
    } catch (const std::system_error&) {
        rememberFolder(); // no thread to spare: written before the run
    }
    // The memo changes only when the whole run succeeded; a failure leaves it as it was.
    TComparisonResult result = CompareExports(
        input, [] { return Now(); }, progress);

    FFace.ShowReport(ReportLines(result));
    FLastResult = std::move(result);
    FLastFolder = FileNameToUtf8(input.Folder);
}

void TFormLogic::SaveReport()
{
    const std::optional<std::string> fileName = FFace.AskSaveName();
    if (!fileName)
        return;
    // A name of a binary form (the workbook) gets that form, made from the last comparison's
    // findings, not from the memo's text; any other name gets the memo's text.
    const TReportFormat* form = FormatOfFileName(*fileName);
    if (form && form->Binary) {
        if (!FLastResult)
            throw Exception(Utf8ToAnsi("Книга Excel составляется по результатам сравнения: "
                                       "сначала выполните сравнение."));
        WriteWholeFile(*fileName, ReportXlsx(*FLastResult, FLastFolder));
    } else {
        WriteWholeFile(*fileName, ReportFileBytes(FFace.MemoText()));
    }
    FFace.ShowInformation("Файл успешно сохранен!");
}

std::string ExceptionText(const std::exception& e)
{
    if (const auto* own = dynamic_cast<const Exception*>(&e))
        return AnsiToUtf8(own->Message());
    return e.what();
}

void RunGuarded(const std::function<void(const std::string&)>& showError,
                const std::function<void()>& body) noexcept
{
    std::string message;
    try {
        body();
        return;
    } catch (const std::exception& e) {
        try {
            message = ExceptionText(e);
        } catch (...) {
            message = "Out of memory";
        }
    } catch (...) {
        message = "Unknown error";
    }
    // The box itself must not throw back into the event loop either.
    try {
        if (showError)
            showError(message);
    } catch (...) {
    }
}

std::string ReportFileBytes(std::string_view text)
{
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue; // CR LF stays one break
        if (text[i] == '\n')
            crlf += '\r';
        crlf += text[i];
    }
    return Utf8ToAnsi(crlf);
}

TStartTarget StartTargetOf(const std::string& argument)
{
    const std::filesystem::path path = Utf8Path(argument);
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {argument, {}};
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return {argument, {}};
    return {Utf8PathText(absolute.parent_path()), Utf8PathText(absolute.filename())};
}

std::string StartFolderOf(const std::optional<std::string>& keptFolder)
{
    return keptFolder && !keptFolder->empty() ? *keptFolder : design::DefaultExportFolder;
}

TStartTarget WindowStartOf(const std::optional<std::string>& argument,
                           const std::optional<std::string>& keptFolder)
{
    return argument ? StartTargetOf(*argument) : TStartTarget{StartFolderOf(keptFolder), {}};
}

std::string AbsoluteFolder(const std::string& folder)
{
    const std::filesystem::path path = Utf8Path(folder);
    std::error_code error;
    if (folder.empty() || path.is_absolute() || !std::filesystem::is_directory(path, error))
        return folder;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return folder;
    return Utf8PathText(absolute.lexically_normal());
}

} // namespace parivox

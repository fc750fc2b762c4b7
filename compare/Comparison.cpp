#include "compare/Comparison.h"

#include "compare/BarCodesUnit.h"
#include "compare/ExportReader.h"
#include "compare/ReportedRows.h"
#include "compare/index/BarCodeIndex.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/Exception.h"
#include "platform/FileError.h"
#include "platform/FileNameText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace parivox {

void TProgressSink::SetStepText(const std::string&) {}
void TProgressSink::SetPercent(double) {}
void TProgressSink::CheckCancel() {}
void TProgressSink::FileOpened(std::size_t, std::size_t) {}
void TProgressSink::FileFailed(const std::string&) {}
void TProgressSink::Stop() {}

std::string ReadingStepText(std::string_view ansiFileName)
{
    std::string text = Utf8ToAnsi("Построение списка штрих-кодов для файла: ");
    text += ansiFileName;
    return text;
}

std::string ReportingStepText(std::string_view ansiBarCode)
{
    std::string text = Utf8ToAnsi("Сбор данных для штрих-кода: ");
    text += ansiBarCode;
    return text;
}

namespace {

// Texts of the index kept in a result, by their numbers there: each once, however many rows
// carry it.
class TKeptByNumber {
public:
    // `text()` gives text number `id`, asked for only the first time.
    template <class TText>
    std::string_view Get(TComparisonResult& result, std::uint32_t id, TText&& text)
    {
        if (id >= FViews.size()) {
            FViews.resize(static_cast<std::size_t>(id) + 1);
            FKept.resize(static_cast<std::size_t>(id) + 1);
        }
        if (!FKept[id]) {
            FViews[id] = result.Keep(text());
            FKept[id] = true;
        }
        return FViews[id];
    }

private:
    std::vector<std::string_view> FViews;
    std::vector<bool> FKept;
};

// Everything one run owns; freed when it goes out of scope, whichever way the run ends.
class TComparisonRun {
public:
    TComparisonRun(const TComparisonInput& input, const TClock& clock, TProgressSink& sink)
        : FInput(input), FClock(clock), FSink(sink), FIndex(FBlocks)
    {
    }

    void ReadFiles()
    {
        // The file number is the name's number in the input. The reader holds one table at a
        // time: the index holds all the report needs, so a run never keeps every file in
        // memory at once.
        TExportReader reader(FInput.Folder, FInput.FileNames, FBlocks);
        bool cancelling = false;
        const auto checkCancel = [&] {
            cancelling = true;
            FSink.CheckCancel();
            cancelling = false;
        };
        // A failure of the reading belongs to the file whose batches have begun and not ended,
        // else to the one after the last file read whole.
        std::size_t fileNo = 0;
        const auto next = [&]() -> TRowBatch* {
            try {
                return reader.Next(checkCancel);
            } catch (...) {
                if (!cancelling && fileNo < FInput.FileNames.size())
                    FSink.FileFailed(FInput.FileNames[fileNo]);
                throw;
            }
        };
        std::uint32_t filing = 0; // the file whose rows go into the index
        try {
            while (TRowBatch* batch = next()) {
                filing = batch->FileNo;
                fileNo = batch->FileEnd ? batch->FileNo + 1 : batch->FileNo;
                if (batch->FileNo == FFiles.size()) {
                    if (FFiles.size() >= MaxFiles)
                        throw Exception("Too many files for one comparison");
                    FFiles.push_back(FInput.FileNames[batch->FileNo]);
                }
                if (batch->Opened) {
                    FSink.FileOpened(batch->FileNo + 1, FInput.FileNames.size());
                    FSink.SetStepText(ReadingStepText(FileNameToAnsi(FFiles.back())));
                }
                batch->TakeHashes(); // where the reader, behind, left them
                const double total = batch->RecordTotal;
                const std::size_t last = batch->Rows.size() - 1;
                FIndex.AddRows(*batch, [&](const TReadRow& row, std::size_t i) {
                    // Before every ProgressRows-th row and the batch's last: a row is filed
                    // in a few dozen nanoseconds, two calls for each would cost a tenth of it.
                    if (i % ProgressRows == 0 || i == last) {
                        FSink.SetPercent(row.Row.RecordNo / total * 100.0);
                        FSink.CheckCancel();
                    }
                });
            }
        } catch (const std::bad_alloc&) {
            // The index outgrew memory while it took this file's rows.
            RaiseNotEnoughMemory(reader.Path(filing));
        }
    }

    TComparisonResult Report()
    {
        TComparisonResult result;
        result.Start = FClock();

        const std::uint32_t count = FIndex.BarCodeCount();
        std::vector<bool> reported(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const TBarCodeView barCode = FIndex.BarCode(i);
            reported[i]
                = barCode.NamesDiffer || (FInput.CheckBarCodes && !IsEANBarCode(barCode.Text));
        }
        // Sized once: grown remark by remark, the remarks would take up to three times their
        // room while the vector moves them.
        result.Remarks.reserve(
            static_cast<std::size_t>(std::count(reported.begin(), reported.end(), true)));
        const TReportedRows rows(FIndex, reported);
        // Per name class, the last barcode (plus one) that counted it: distinct names of a
        // barcode in one pass over its rows.
        std::vector<std::uint32_t> nameSeen;
        TKeptByNumber names, categories;
        const std::string stepPrefix = ReportingStepText({});
        std::string step;
        for (std::uint32_t i = 0; i < count; ++i) {
            const TBarCodeView barCode = FIndex.BarCode(i);
            step.assign(stepPrefix).append(barCode.Text); // no allocation per barcode
            FSink.SetStepText(step);
            FSink.SetPercent(static_cast<double>(i) / count * 100.0);
            FSink.CheckCancel();
            if (!reported[i])
                continue;

            const auto [first, last] = rows.Rows(i);
            TRemark& remark = result.Remarks.emplace_back();
            remark.BarCode = barCode.Text;
            const bool tooLong = barCode.Text.size() > 13;
            const std::uint32_t firstName = FIndex.FirstNameOf(i);
            const std::uint32_t firstClass = FIndex.NameClass(firstName);
            if (nameSeen.size() < FIndex.NameClassCount())
                nameSeen.resize(FIndex.NameClassCount(), 0);
            const std::uint32_t firstCategory = FIndex.FirstCategoryOf(i);
            // Sized once: grown row by row, a block's rows would take up to twice their room.
            remark.Rows.reserve(static_cast<std::size_t>(last - first));
            for (const auto* r = first; r != last; ++r) {
                if (rows.End() - r > RowsAhead)
                    FIndex.PrefetchRow(r[RowsAhead]);
                const TFiledRow row = FIndex.Row(*r);
                const std::uint32_t name = row.Name != NoId ? row.Name : firstName;
                std::uint32_t& seen
                    = nameSeen[row.Name != NoId ? FIndex.NameClass(name) : firstClass];
                if (seen != i + 1) {
                    seen = i + 1;
                    ++remark.NamesInBlock;
                }
                const std::uint32_t category = row.Category != NoId ? row.Category : firstCategory;
                remark.Rows.push_back(
                    {names.Get(result, name, [&] { return FIndex.NameText(name); }), row.FileNo,
                     row.RecordNo,
                     categories.Get(result, category,
                                    [&] { return FIndex.CategoryText(category); }),
                     row.IsDeleted, !row.IsMain});
            }
            if (barCode.NamesDiffer) {
                remark.Kind = TRemarkKind::Names;
                // Without the check a names block says nothing of the code itself.
                remark.NotEan = FInput.CheckBarCodes && !IsEANBarCode(barCode.Text);
                remark.TooLong = FInput.CheckBarCodes && tooLong;
            } else {
                remark.Kind = TRemarkKind::NotEan;
                remark.NotEan = true;
                remark.TooLong = tooLong;
            }
        }
        result.End = FClock();
        result.Files = std::move(FFiles);
        return result;
    }

private:
    const TComparisonInput& FInput;
    const TClock& FClock;
    TProgressSink& FSink;
    static constexpr std::size_t ProgressRows = 64; // rows filed per progress call
    static constexpr std::ptrdiff_t RowsAhead = 8;  // a reported row's load started this early
    static constexpr std::size_t MaxFiles = std::size_t{1} << 30; // TGoodsInfo::FileNo
    std::vector<std::string> FFiles; // names of the files read, as given, by file number
    // The index's blocks, which the reader prepares while it is ahead; freed after both.
    TBlockSupply FBlocks;
    TBarCodeIndex FIndex;
};

} // namespace

TComparisonResult CompareExports(const TComparisonInput& input, const TClock& clock,
                                 TProgressSink& sink)
{
    TComparisonResult result;
    {
        // Declared outside the guarded part, so that the sink is stopped before the run's
        // tables and index are freed.
        TComparisonRun run(input, clock, sink);
        try {
            run.ReadFiles();
            result = run.Report();
        } catch (...) {
            sink.Stop();
            throw;
        }
        sink.Stop();
    }
    return result;
}

} // namespace parivox

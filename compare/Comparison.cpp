#include "Comparison.h"

#include "BarCodeIndex.h"
#include "BarCodesUnit.h"
#include "ReportedRows.h"
#include "dataset/Field.h"
#include "dbf/MemDBFTable.h"
#include "platform/CodePage.h"
#include "platform/Directory.h"
#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace parivox {

void TProgressSink::SetStepText(const std::string&) {}
void TProgressSink::SetPercent(double) {}
void TProgressSink::CheckCancel() {}
void TProgressSink::Stop() {}

bool IsEANBarCode(std::string_view code) noexcept
{
    if (code.size() != 8 && code.size() != 13)
        return false;
    // A non-digit makes the check character NUL; it must not then match a NUL at the end.
    const char check = CalcEANCheckDigit(code.substr(0, code.size() - 1));
    return check != '\0' && check == code.back();
}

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

// The fixed texts of the report, in ANSI.
struct TReportTexts {
    std::string StartSuffix = Utf8ToAnsi(" - начало обработки");
    std::string EndSuffix = Utf8ToAnsi(" - обработка завершена. Всего замечаний: ");
    std::string NamesHeaderPrefix = "[";
    std::string NamesHeaderMiddle = Utf8ToAnsi("] - зафиксировано ");
    std::string NamesHeaderSuffix
        = Utf8ToAnsi(" отличающихся наименования товара в следующих dbf-файлах:");
    std::string InvalidHeaderPrefix = Utf8ToAnsi("Штрих-код [");
    std::string InvalidHeaderSuffix = Utf8ToAnsi("] не является кодом EAN!");
    std::string EanRemark = Utf8ToAnsi("Штрих-код не является кодом EAN!");
    std::string LengthRemark = Utf8ToAnsi("Длина штрих-кода превышает 13 символов!");
    std::string DeletedMark = Utf8ToAnsi(" ЗАПИСЬ УДАЛЕНА ");
    std::string AdditionalMark = Utf8ToAnsi(" ДОП.ШТРИХ-КОД ");
    std::string FileLabel = Utf8ToAnsi(" ФАЙЛ: \"");
    std::string RecordLabel = Utf8ToAnsi("\" ЗАПИСЬ: ");
    std::string CategoryLabel = Utf8ToAnsi(" КАТЕГОРИЯ: ");
};

// The fields of one file the walk reads. KOD is taken before the walk; the others at the
// first row, so that a file without visible rows needs only KOD, as a lookup per row would.
struct TRowFields {
    TField* Kod = nullptr;
    TField* Category = nullptr;
    TField* Name = nullptr;
    TField* IsDel = nullptr;
    TField* IsMain = nullptr;
    bool IsDelLogical = false;

    void Resolve(const TMemDBFTable& table)
    {
        Category = &table.RequireField("CATEGORY");
        Name = &table.RequireField("NAME");
        IsDel = &table.RequireField("ISDEL");
        IsMain = &table.RequireField("ISMAIN");
        IsDelLogical = IsDel->DataType() == ftBoolean;
    }
};

// Everything one run owns; freed when it goes out of scope, whichever way the run ends.
class TComparisonRun {
public:
    TComparisonRun(const TComparisonInput& input, const TClock& clock, TProgressSink& sink)
        : FInput(input), FClock(clock), FSink(sink)
    {
    }

    void ReadFiles()
    {
        const std::string folder = IncludeTrailingPathDelimiter(FInput.Folder);
        for (const std::string& fileName : FInput.FileNames) {
            // The file number is the entry's index. The table lives only while its rows are
            // read: the index holds all the report needs, so a run never keeps every file in
            // memory at once.
            if (FFiles.size() >= MaxFiles)
                throw Exception("Too many files for one comparison");
            FFiles.push_back(Utf8ToAnsi(fileName));
            const auto fileNo = static_cast<std::uint32_t>(FFiles.size() - 1);
            TMemDBFTable table;
            table.SetFileName(folder + fileName);
            table.OpenDataset();
            FSink.SetStepText(ReadingStepText(FFiles.back()));

            TRowFields fields;
            fields.Kod = &table.RequireField("KOD");
            const double total = table.RecordTotal();
            while (!table.AtEnd()) {
                const int recordNo = table.RecordNumber();
                FSink.SetPercent(recordNo / total * 100.0);
                FSink.CheckCancel();
                if (!fields.Category)
                    fields.Resolve(table);

                TPendingRow& pending = FPending.Next();
                fields.Kod->ReadText(pending.BarCode);
                FPending.BarCodeRead(pending);
                fields.Category->ReadText(pending.Category);
                fields.Name->ReadText(pending.Name);
                TGoodsInfo& row = pending.Row;
                row.IsDeleted = fields.IsDelLogical ? fields.IsDel->ValueBoolean()
                                                    : fields.IsDel->ValueInteger() == 1;
                row.IsMain = fields.IsMain->ValueInteger() == 1;
                row.RecordNo = recordNo;
                row.FileNo = fileNo;
                FPending.Push();
                table.MoveNext();
            }
        }
        FPending.Flush();
    }

    TComparisonReport Report()
    {
        const TReportTexts texts;
        TComparisonReport report;
        std::vector<std::string>& lines = report.Lines;
        lines.push_back(DateTimeToStr(FClock()) + texts.StartSuffix);

        const std::uint32_t count = FIndex.BarCodeCount();
        std::vector<bool> reported(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const TBarCodeEntry& entry = FIndex.BarCode(i);
            reported[i]
                = entry.NamesDiffer || (FInput.CheckBarCodes && !IsEANBarCode(entry.Text()));
        }
        const TReportedRows rows(FIndex, reported);
        // Per name class, the last barcode (plus one) that counted it: distinct names of a
        // barcode in one pass over its rows.
        std::vector<std::uint32_t> nameSeen(FIndex.Names().FoldCount(), 0);
        const std::string stepPrefix = ReportingStepText({});
        std::string step;
        for (std::uint32_t i = 0; i < count; ++i) {
            const TBarCodeEntry& entry = FIndex.BarCode(i);
            step.assign(stepPrefix).append(entry.Text()); // no allocation per barcode
            FSink.SetStepText(step);
            FSink.SetPercent(static_cast<double>(i) / count * 100.0);
            FSink.CheckCancel();
            if (!reported[i])
                continue;

            const auto [first, last] = rows.Rows(i);
            const bool tooLong = entry.Text().size() > 13;
            if (entry.NamesDiffer) {
                int names = 0;
                for (const std::uint32_t* r = first; r != last; ++r) {
                    std::uint32_t& seen = nameSeen[FIndex.Names().FoldOf(FIndex.Row(*r).GoodsName)];
                    if (seen != i + 1) {
                        seen = i + 1;
                        ++names;
                    }
                }
                lines.emplace_back();
                lines.push_back(texts.NamesHeaderPrefix + std::string(entry.Text())
                                + texts.NamesHeaderMiddle + std::to_string(names)
                                + texts.NamesHeaderSuffix);
                AppendRowLines(first, last, texts, lines);
                if (FInput.CheckBarCodes) {
                    if (!IsEANBarCode(entry.Text()))
                        lines.push_back(texts.EanRemark);
                    if (tooLong)
                        lines.push_back(texts.LengthRemark);
                }
            } else {
                lines.emplace_back();
                lines.push_back(texts.InvalidHeaderPrefix + std::string(entry.Text())
                                + texts.InvalidHeaderSuffix);
                if (tooLong)
                    lines.push_back(texts.LengthRemark);
                AppendRowLines(first, last, texts, lines);
            }
            ++report.RemarkCount;
        }

        lines.emplace_back();
        lines.push_back(DateTimeToStr(FClock()) + texts.EndSuffix
                        + std::to_string(report.RemarkCount));
        return report;
    }

private:
    void AppendRowLines(const std::uint32_t* first, const std::uint32_t* last,
                        const TReportTexts& texts, std::vector<std::string>& lines) const
    {
        for (const std::uint32_t* r = first; r != last; ++r) {
            const TGoodsInfo& row = FIndex.Row(*r);
            std::string line = "    \"";
            line += FIndex.Names().Text(row.GoodsName);
            line += "\". ";
            line += row.IsDeleted ? texts.DeletedMark : std::string(" ");
            line += ' ';
            line += row.IsMain ? std::string(" ") : texts.AdditionalMark;
            line += texts.FileLabel;
            line += FFiles[row.FileNo];
            line += texts.RecordLabel;
            line += std::to_string(row.RecordNo);
            line += texts.CategoryLabel;
            line += FIndex.Categories().Text(row.Category);
            lines.push_back(std::move(line));
        }
    }

    const TComparisonInput& FInput;
    const TClock& FClock;
    TProgressSink& FSink;
    static constexpr std::size_t MaxFiles = std::size_t{1} << 30; // TGoodsInfo::FileNo
    std::vector<std::string> FFiles; // ANSI names of the files read, by file number
    TBarCodeIndex FIndex;
    TPendingRows FPending{FIndex};
};

} // namespace

TComparisonReport RunComparison(const TComparisonInput& input, const TClock& clock,
                                TProgressSink& sink)
{
    TComparisonReport report;
    {
        // Declared outside the guarded part, so that the sink is stopped before the run's
        // tables and index are freed, as the window expects.
        TComparisonRun run(input, clock, sink);
        try {
            run.ReadFiles();
            report = run.Report();
        } catch (...) {
            sink.Stop();
            throw;
        }
        sink.Stop();
    }
    return report;
}

} // namespace parivox

#include "compare/ReportText.h"

#include "platform/CodePage.h"

namespace parivox {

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

void AppendRowLines(const TComparisonResult& result, const TRemark& remark,
                    const TReportTexts& texts, std::vector<std::string>& lines)
{
    for (const TReportRow& row : remark.Rows) {
        std::string line = "    \"";
        line += row.Name;
        line += "\". ";
        line += row.Deleted ? texts.DeletedMark : std::string(" ");
        line += ' ';
        line += row.Additional ? texts.AdditionalMark : std::string(" ");
        line += texts.FileLabel;
        line += result.Files.at(row.File);
        line += texts.RecordLabel;
        line += std::to_string(row.Record);
        line += texts.CategoryLabel;
        line += row.Category;
        lines.push_back(std::move(line));
    }
}

} // namespace

std::vector<std::string> ReportLines(const TComparisonResult& result)
{
    const TReportTexts texts;
    std::vector<std::string> lines;
    lines.push_back(DateTimeToStr(result.Start) + texts.StartSuffix);
    for (const TRemark& remark : result.Remarks) {
        lines.emplace_back();
        if (remark.Kind == TRemarkKind::Names) {
            lines.push_back(texts.NamesHeaderPrefix + remark.BarCode + texts.NamesHeaderMiddle
                            + std::to_string(remark.NamesInBlock) + texts.NamesHeaderSuffix);
            AppendRowLines(result, remark, texts, lines);
            if (remark.NotEan)
                lines.push_back(texts.EanRemark);
            if (remark.TooLong)
                lines.push_back(texts.LengthRemark);
        } else {
            lines.push_back(texts.InvalidHeaderPrefix + remark.BarCode + texts.InvalidHeaderSuffix);
            if (remark.TooLong)
                lines.push_back(texts.LengthRemark);
            AppendRowLines(result, remark, texts, lines);
        }
    }
    lines.emplace_back();
    lines.push_back(DateTimeToStr(result.End) + texts.EndSuffix
                    + std::to_string(result.Remarks.size()));
    return lines;
}

} // namespace parivox

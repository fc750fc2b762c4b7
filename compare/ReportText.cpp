/*
 * Turns a comparison's result into report lines and hands them one at a time to a callback.
 * WriteReportLines prepares the fixed texts and file names in the report's encoding once, then
 * emits the start line, a block for each remark and the closing line with the total. One buffer
 * serves the header and row lines, so a receiver that keeps a line must copy it before returning,
 * as ReportLines does.
 */
#include "compare/ReportText.h"

#include "compare/KeptUtf8.h"
#include "platform/CodePage.h"
#include "platform/FileNameText.h"
#include "platform/Signals.h"

#include <charconv>

namespace parivox {

namespace {

// The fixed texts of the report, in the report's encoding.
struct TReportTexts {
    explicit TReportTexts(bool utf8) : Utf8(utf8) {}
    // A text of the source (UTF-8) in the report's encoding.
    std::string Fixed(const char* utf8) const
    {
        return Utf8 ? std::string(utf8) : Utf8ToAnsi(utf8);
    }
    // A text read from the files (ANSI) in the report's encoding, appended to `out`.
    void AppendRead(std::string& out, std::string_view ansi) const
    {
        if (Utf8)
            AppendAnsiToUtf8(out, ansi);
        else
            out += ansi;
    }
    std::string Read(std::string_view ansi) const
    {
        std::string text;
        AppendRead(text, ansi);
        return text;
    }

    // Must stay declared above the texts: members are initialised in declaration order, and Fixed,
    // which their initialisers call, reads it.
    bool Utf8;
    std::string StartSuffix = Fixed(" - начало обработки");
    std::string EndSuffix = Fixed(" - обработка завершена. Всего замечаний: ");
    // Plain ASCII has the same bytes in both encodings, so it needs no Fixed.
    std::string NamesHeaderPrefix = "[";
    std::string NamesHeaderMiddle = Fixed("] - зафиксировано ");
    std::string NamesHeaderSuffix
        = Fixed(" отличающихся наименования товара в следующих dbf-файлах:");
    std::string InvalidHeaderPrefix = Fixed("Штрих-код [");
    std::string InvalidHeaderSuffix = Fixed("] не является кодом EAN!");
    std::string EanRemark = Fixed("Штрих-код не является кодом EAN!");
    std::string LengthRemark = Fixed("Длина штрих-кода превышает 13 символов!");
    std::string DeletedMark = Fixed(" ЗАПИСЬ УДАЛЕНА ");
    std::string AdditionalMark = Fixed(" ДОП.ШТРИХ-КОД ");
    std::string FileLabel = Fixed(" ФАЙЛ: \"");
    std::string RecordLabel = Fixed("\" ЗАПИСЬ: ");
    std::string CategoryLabel = Fixed(" КАТЕГОРИЯ: ");
};

// A row's name and category in the report's encoding, converted once for the rows that share
// them.
struct TRowTexts {
    TKeptUtf8 Name, Category;
};

// Hands each row's line to `emit`, made in `line`, which keeps its room from row to row.
void EmitRowLines(const TRemark& remark, const TReportTexts& texts, TRowTexts& rowTexts,
                  const std::vector<std::string>& files, std::string& line,
                  const std::function<void(std::string_view)>& emit)
{
    for (const TReportRow& row : remark.Rows) {
        // A file number without a shown name throws std::out_of_range here instead of reading past
        // the end.
        const std::string& file = files.at(row.File);
        line.assign("    \"");
        line += texts.Utf8 ? rowTexts.Name(row.Name) : row.Name;
        line += "\". ";
        // A row without a mark gets one space in its place. With neither mark, five spaces stand
        // between the point after the name and the file label, counting the label's own leading
        // space.
        line += row.Deleted ? std::string_view(texts.DeletedMark) : std::string_view(" ");
        line += ' ';
        line += row.Additional ? std::string_view(texts.AdditionalMark) : std::string_view(" ");
        line += texts.FileLabel;
        line += file;
        line += texts.RecordLabel;
        // A 32-bit number takes at most 11 characters with its sign. std::to_chars writes no
        // terminating null, so the append is bounded by `end`.
        char digits[16];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, row.Record);
        line.append(digits, end);
        line += texts.CategoryLabel;
        line += texts.Utf8 ? rowTexts.Category(row.Category) : row.Category;
        emit(line);
    }
}

} // namespace

std::vector<std::string> ShownFileNames(const TComparisonResult& result, TReportEncoding encoding)
{
    // Filled in the order of result.Files, so a row's file number indexes this list too.
    std::vector<std::string> files;
    files.reserve(result.Files.size());
    for (const std::string& file : result.Files)
        files.push_back(encoding == TReportEncoding::Utf8 ? FileNameToUtf8(file)
                                                          : FileNameToAnsi(file));
    return files;
}

void WriteReportLines(const TComparisonResult& result, TReportEncoding encoding,
                      const std::function<void(std::string_view line)>& emit)
{
    const TReportTexts texts(encoding == TReportEncoding::Utf8);
    const std::vector<std::string> files = ShownFileNames(result, encoding);
    std::string line = texts.Read(DateTimeToStr(result.Start)) + texts.StartSuffix;
    emit(line);
    // Kept outside the loop so that conversions carry over from one block to the next.
    TRowTexts rowTexts;
    // Counting from 0 puts a check before the first remark, then one every
    // StepsBetweenInterruptChecks remarks.
    std::size_t count = 0;
    for (const TRemark& remark : result.Remarks) {
        // A signal held back while a command writes stops a long report within a batch.
        if (count++ % StepsBetweenInterruptChecks == 0)
            CheckInterrupt();
        // The empty line opens a block, and another precedes the closing line. One names remark
        // with two rows and no notes gives 7 lines: start, empty, header, two rows, empty, end.
        emit({});
        if (remark.Kind == TRemarkKind::Names) {
            line.assign(texts.NamesHeaderPrefix);
            texts.AppendRead(line, remark.BarCode);
            line += texts.NamesHeaderMiddle;
            line += std::to_string(remark.NamesInBlock);
            line += texts.NamesHeaderSuffix;
            emit(line);
            // Overwrites `line`, so the header has to be emitted before this call.
            EmitRowLines(remark, texts, rowTexts, files, line, emit);
            if (remark.NotEan)
                emit(texts.EanRemark);
            if (remark.TooLong)
                emit(texts.LengthRemark);
        } else {
            // This header already says that the code is not an EAN, so only the length note can be
            // added, and it comes before the rows, not after them as in a names block.
            line.assign(texts.InvalidHeaderPrefix);
            texts.AppendRead(line, remark.BarCode);
            line += texts.InvalidHeaderSuffix;
            emit(line);
            if (remark.TooLong)
                emit(texts.LengthRemark);
            EmitRowLines(remark, texts, rowTexts, files, line, emit);
        }
    }
    emit({});
    // The total counts remarks, not rows or notes: a names block that also carries both notes adds
    // one.
    emit(texts.Read(DateTimeToStr(result.End)) + texts.EndSuffix
         + std::to_string(result.Remarks.size()));
}

std::vector<std::string> ReportLines(const TComparisonResult& result, TReportEncoding encoding)
{
    std::vector<std::string> lines;
    WriteReportLines(result, encoding,
                     [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

} // namespace parivox

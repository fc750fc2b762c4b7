#pragma once
// Export files for the tests, built with the DBF writer: the six fields of the
// export format with the types the station software writes, rows given as UTF-8 texts and
// stored in code page 866 as the real files are.

#include "platform/AnsiText.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Regional.h"
#include "tests/support/DbfWriter.h"

#include <string>
#include <vector>

namespace parivox::test {

inline std::string Oem(const std::string& utf8)
{
    return AnsiToOem(Utf8ToAnsi(utf8));
}

struct TExportRow {
    std::string Kod;
    std::string Name;
    std::string Category = "Category";
    std::string IsDel = "0";
    std::string IsMain = "1";
    bool Deleted = false; // flagged "*" in the file: never read
};

struct TExportLayout {
    char IsDelType = 'N';
    char IsMainType = 'N';
    bool LowerCaseNames = false;
    std::string Without; // a field left out
};

inline TDbfWriter ExportWriter(const std::vector<TExportRow>& rows,
                               const TExportLayout& layout = {})
{
    TDbfWriter writer;
    struct TDef {
        const char* Name;
        char Type;
        int Width;
    };
    const TDef defs[] = {{"ISDEL", layout.IsDelType, 1},
                         {"CATEGORY", 'C', 30},
                         {"KOD", 'C', 20},
                         {"NAME", 'C', 60},
                         {"ISMAIN", layout.IsMainType, 1},
                         {"KEYNUMBER", 'N', 8}};
    std::vector<bool> used;
    for (const TDef& def : defs) {
        used.push_back(layout.Without != def.Name);
        if (!used.back())
            continue;
        const std::string name = layout.LowerCaseNames ? AnsiLowerCase(def.Name) : def.Name;
        // A float takes a decimal place, as the station software writes one.
        const bool isFloat = def.Type == 'F';
        writer.Field(name, def.Type, isFloat ? 3 : def.Width, isFloat ? 1 : 0);
    }
    int key = 0;
    for (const TExportRow& row : rows) {
        const std::string values[] = {row.IsDel,     Oem(row.Category), Oem(row.Kod),
                                      Oem(row.Name), row.IsMain,        std::to_string(++key)};
        std::vector<std::string> record;
        for (std::size_t i = 0; i < used.size(); ++i)
            if (used[i])
                record.push_back(values[i]);
        writer.Record(record, row.Deleted);
    }
    return writer;
}

inline void WriteExport(const std::string& path, const std::vector<TExportRow>& rows,
                        const TExportLayout& layout = {})
{
    ExportWriter(rows, layout).WriteFile(path);
}

// A clock that gives the start and end times of a run in turn.
inline TDateTime At(int hour, int minute, int second)
{
    return EncodeDate(2010, 2, 3) + EncodeTime(hour, minute, second);
}

// The lines of a report in UTF-8, for readable comparisons (ANSI <-> UTF-8 is one to one for
// every text these tests use).
inline std::vector<std::string> Utf8Lines(const std::vector<std::string>& ansiLines)
{
    std::vector<std::string> lines;
    for (const std::string& line : ansiLines)
        lines.push_back(AnsiToUtf8(line));
    return lines;
}

} // namespace parivox::test

#pragma once
// What `parivox info` tells of a DBF file: one description, read once, and the two forms it
// is written in (text for people, JSON for scripts).

#include <iosfwd>
#include <string>
#include <vector>

namespace parivox {

struct TFieldSummary {
    std::string Name; // UTF-8
    char Type = '?';  // the letter the field type is written with in a DBF header
    int Width = 0;
    int Decimals = 0;
};

struct TFileInfo {
    std::string File;       // the path as given (UTF-8)
    std::string Version;    // UTF-8, e.g. "dBase III+"
    std::string LastUpdate; // the header's date in the regional format
    int Year = 0;           // the header's date, the year in full
    int Month = 0;
    int Day = 0;
    int HeaderRecordCount = 0;
    int Rows = 0; // rows loaded
    int Deleted = 0;
    int CodePage = 0;
    bool HasMemo = false;
    std::vector<TFieldSummary> Fields;
};

// Opens `file` as the table does; raises what the table raises.
TFileInfo DescribeFile(const std::string& file);

// The text form: the path, then one indented line per item and per field.
void WriteInfoText(std::ostream& out, const TFileInfo& info);

// The JSON form: one compact object on one line.
void WriteInfoJson(std::ostream& out, const TFileInfo& info);

// In place of the JSON object when `file` cannot be read: the file and the message (ANSI).
void WriteInfoErrorJson(std::ostream& out, const std::string& file, const std::string& ansiError);

} // namespace parivox

#pragma once
// What a comparison found, before it is written in any form: the run's times, the files in
// reading order and the remarks with their rows, in the report's order. The text report, the
// CSV and the JSON are all written from it, so that they carry the same remarks and rows.
// Texts read from the files are ANSI, as the files and the window have them.

#include "platform/Regional.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace parivox {

enum class TRemarkKind {
    Names,  // the barcode carries differing goods names
    NotEan, // one name only, but the barcode is no EAN code
};

// A row's texts are kept by its result (TComparisonResult::Keep), each once however many rows
// carry it: a million rows would otherwise hold two million strings of a few dozen names.
struct TReportRow {
    std::string_view Name;
    std::uint32_t File = 0; // index into TComparisonResult::Files
    int Record = 0;         // the row's record number in its file
    std::string_view Category;
    bool Deleted = false;
    bool Additional = false; // an additional barcode of the goods, not its main one
};

struct TRemark {
    TRemarkKind Kind = TRemarkKind::Names;
    std::string BarCode;
    int NamesInBlock = 0;         // distinct names (letter case ignored) among the rows
    bool NotEan = false;          // the report says the barcode is no EAN code
    bool TooLong = false;         // the report says the barcode is longer than 13 characters
    std::vector<TReportRow> Rows; // in reading order
};

struct TComparisonResult {
    TDateTime Start = 0;
    TDateTime End = 0;
    // The files read, by file number: their names as the folder gave them (bytes, normally
    // UTF-8); each form of the report shows them as its encoding allows.
    std::vector<std::string> Files;
    std::vector<TRemark> Remarks;

    // A copy of `text` that lives as long as this result or any copy of it: for the rows' texts.
    std::string_view Keep(std::string_view text)
    {
        if (!Texts)
            Texts = std::make_shared<std::deque<std::string>>();
        return Texts->emplace_back(text); // a deque never moves what it holds
    }
    std::shared_ptr<std::deque<std::string>> Texts;
};

} // namespace parivox

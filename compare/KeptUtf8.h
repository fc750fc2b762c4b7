#pragma once
// The UTF-8 form of a result's kept texts (TComparisonResult::Keep), made once for a run of
// rows that share one: a block's rows mostly carry one name and one category, each kept once,
// so a text at the address of the last one asked is that same text.

#include "platform/CodePage.h"

#include <string>
#include <string_view>

namespace parivox {

class TKeptUtf8 {
public:
    // `ansi`: a text kept by the result being written (or a literal).
    std::string_view operator()(std::string_view ansi)
    {
        if (ansi.data() != FAnsi.data() || ansi.size() != FAnsi.size()) {
            FAnsi = ansi;
            FUtf8.clear();
            AppendAnsiToUtf8(FUtf8, ansi);
        }
        return FUtf8;
    }

private:
    std::string_view FAnsi;
    std::string FUtf8;
};

} // namespace parivox

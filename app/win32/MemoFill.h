#pragma once
// The report into the memo. The EDIT control measures every line it takes; under Wine a report
// of 180,000 lines takes it 15 to 25 seconds (the control alone: bench_memo_fill_win32), far
// longer than the comparison. So the text goes in in parts, and between them the run's
// progress display says how far the memo is and takes a cancel, which puts the memo's former
// text back: a cancelled run leaves the memo as it was.

#include "compare/Comparison.h"

#include <string>
#include <vector>
#include <windows.h>

namespace parivox::win32 {

// Replaces the memo's text by `ansiLines`, each ended by CR LF. With `progress`, its step
// text and percentage follow the filling and its CheckCancel runs between the parts; a cancel
// it raises restores the former text and goes on.
void FillMemo(HWND memo, const std::vector<std::string>& ansiLines, TProgressSink* progress);

// The step text shown while the memo fills (UTF-8): "Вывод отчёта в окно: строка N из M".
std::string MemoFillStepText(std::size_t line, std::size_t count);

} // namespace parivox::win32

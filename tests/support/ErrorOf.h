#pragma once
// The message an action fails with, or "no error": lets a table of cases hold the
// expected message beside the input.

#include <exception>
#include <functional>
#include <string>

namespace parivox::test {

inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

} // namespace parivox::test

#pragma once
// The command line's own failures: a usage error (followed by the usage hint), a help asked
// for, and a failure whose message is complete as it stands; and names as its lines show them.

#include "app/reports/EscapedText.h"
#include "platform/Exception.h"
#include "platform/FileNameText.h"

#include <exception>
#include <string>
#include <utility>

namespace parivox {

class EUsage : public Exception {
public:
    using Exception::Exception;
};

// --help given anywhere before "--".
struct THelpRequest {};

// A failure whose message (UTF-8) is complete as it stands, after the program's name.
class EReported : public std::exception {
public:
    explicit EReported(std::string utf8) : FText(std::move(utf8)) {}
    const char* what() const noexcept override { return FText.c_str(); }

private:
    std::string FText;
};

// A file or folder name as the command line prints it, in lists and messages alike: UTF-8
// as given, a name that is no UTF-8 read as code page 1251, control bytes escaped.
inline std::string ShownName(const std::string& name)
{
    return EscapeControlBytes(FileNameToUtf8(name));
}

} // namespace parivox

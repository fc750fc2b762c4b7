/*
 * Builds the texts of failed file operations and throws them, so none of these functions returns.
 * The overload taking an error number looks up its reason and goes through the one taking text,
 * which keeps the wording the same.
 */
#include "platform/FileError.h"

#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/FileNameText.h"

namespace parivox {

void RaiseFileError(const char* what, const std::string& path, const char* reason)
{
    throw EFileError(FormatStr("Cannot %s file \"%s\". %s", what, FileNameToAnsi(path).c_str(),
                               Utf8ToAnsi(reason).c_str()));
}

// ENotAFileError is an EFileError, so a handler that treats the two differently has to catch it
// first.
void RaiseNotAFile(const std::string& path, const char* reason)
{
    throw ENotAFileError(FormatStr("Cannot open file \"%s\". %s", FileNameToAnsi(path).c_str(),
                                   Utf8ToAnsi(reason).c_str()));
}

void RaiseFileError(const char* what, const std::string& path, int error)
{
    RaiseFileError(what, path, SystemErrorText(error).c_str());
}

void RaiseFileChanged(const std::string& path)
{
    throw EFileError(
        FormatStr("File \"%s\" changed while it was read", FileNameToAnsi(path).c_str()));
}

void RaiseNotEnoughMemory(const std::string& path)
{
    throw EFileError(FormatStr("Not enough memory to read file \"%s\"", Utf8ToAnsi(path).c_str()));
}

} // namespace parivox

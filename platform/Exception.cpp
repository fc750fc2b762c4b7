/*
 * Formats printf-style arguments into a std::string, for plain text and for exception messages
 * alike, by measuring the result first and then writing it.
 */
#include "platform/Exception.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace parivox {

namespace {

std::string VFormat(const char* fmt, va_list args)
{
    va_list copy;
    // Measuring uses up the list it reads, so it gets a copy and args stays fresh for the second
    // pass.
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (size <= 0)
        return {};
    std::string result(static_cast<size_t>(size), '\0');
    std::vsnprintf(result.data(), result.size() + 1, fmt, args);
    return result;
}

} // namespace

std::string FormatStr(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    std::string result = VFormat(fmt, args);
    va_end(args);
    return result;
}

Exception::Exception(std::string message) : FMessage(std::move(message)) {}

Exception Exception::CreateFmt(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    Exception e(VFormat(fmt, args));
    va_end(args);
    return e;
}

} // namespace parivox

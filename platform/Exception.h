#pragma once
// The exception family every layer raises. Messages are ANSI (code page 1251) bytes,
// exactly the texts the system defines; conversion to Unicode happens at the Qt boundary.

#include "platform/Compiler.h"

#include <exception>
#include <string>

namespace parivox {

// printf-style formatting into a std::string; the attribute lets the compiler check
// every format against its arguments.
std::string FormatStr(const char* fmt, ...) PARIVOX_PRINTF_FORMAT(1, 2);

// The general error class: what the DBF engine and the platform raise.
class Exception : public std::exception {
public:
    explicit Exception(std::string message);
    static Exception CreateFmt(const char* fmt, ...) PARIVOX_PRINTF_FORMAT(1, 2);

    const std::string& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FMessage.c_str(); }

private:
    std::string FMessage;
};

// Raised by the dataset framework ("Field '%s' not found", state errors, ...).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

// Raised by value conversions ("'%s' is not a valid integer value", date encoding, ...).
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// Raised when a file cannot be opened or read; the message names the file and the reason.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

// Raised for an entry that is no file to read (a directory, a pipe, a device): such an entry
// is no table, where a file that could not be read may be one.
class ENotAFileError : public EFileError {
public:
    using EFileError::EFileError;
};

} // namespace parivox

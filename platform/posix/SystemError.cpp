#include "platform/FileError.h"

#include <cstring>

namespace parivox {

std::string SystemErrorText(int error)
{
    // strerror follows the C locale, which Qt sets from the environment: UTF-8 at worst.
    return std::strerror(error);
}

} // namespace parivox

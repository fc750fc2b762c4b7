/*
 * Splits a time into local fields and reads the UTC offset from them.
 */
#include "platform/LocalTime.h"

namespace parivox {

bool LocalFields(std::time_t t, std::tm& local)
{
    return localtime_r(&t, &local) != nullptr;
}

long UtcOffsetSeconds(std::time_t, const std::tm& local)
{
    return local.tm_gmtoff;
}

} // namespace parivox

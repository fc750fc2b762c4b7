#include "platform/LocalTime.h"

namespace parivox {

bool LocalFields(std::time_t t, std::tm& local)
{
    return localtime_s(&local, &t) == 0;
}

long UtcOffsetSeconds(std::time_t t, const std::tm& local)
{
    // The local fields read as if they were UTC, less the moment itself.
    std::tm fields = local;
    return static_cast<long>(_mkgmtime(&fields) - t);
}

} // namespace parivox

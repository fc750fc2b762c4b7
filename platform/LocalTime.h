#pragma once
// The system's local time of a moment, for the clock (platform/Clock.cpp): the one part of it
// that differs between systems.

#include <ctime>

namespace parivox {

// The local calendar fields of `t`; false where the system cannot give them.
bool LocalFields(std::time_t t, std::tm& local);
// How far the local time `local` (the fields of `t`) stands from UTC, in seconds.
long UtcOffsetSeconds(std::time_t t, const std::tm& local);

} // namespace parivox

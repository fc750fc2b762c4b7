/*
 * Turns the system clock into a local TDateTime, and finds the UTC offset in force at a given
 * local date and time by passing its fields through the C library's time zone rules.
 */
#include "platform/Regional.h"

#include <chrono>
#include <ctime>

namespace parivox {

TDateTime Now()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // The part of the count since the epoch below a whole second: 1700000000123 ms gives 123.
    const int ms
        = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday)
           + EncodeTime(local.tm_hour, local.tm_min, local.tm_sec, ms);
}

int UtcOffsetMinutes(TDateTime local)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
    DecodeDate(local, year, month, day);
    DecodeTime(local, hour, minute, second, ms);
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    fields.tm_isdst = -1; // the zone's rules decide whether summer time was in force
    const std::time_t t = std::mktime(&fields);
    std::tm back{};
    // An offset of 0 is also the answer for a time that cannot be converted.
    if (t == static_cast<std::time_t>(-1) || !localtime_r(&t, &back))
        return 0;
    // tm_gmtoff counts seconds east of UTC, so 7200 gives 120.
    return static_cast<int>(back.tm_gmtoff / 60);
}

} // namespace parivox

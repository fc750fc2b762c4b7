#pragma once
// Regional settings and the date, time and number conversions that follow them.
// Defaults are the Russian conventions the program serves: dd.MM.yyyy, H:mm:ss and a
// decimal comma. Tests switch the separator to check both conventions (and put it back with
// tests/support/SettingsGuard.h).
//
// Format letters (case-sensitive): d dd day, M MM month, yy yyyy year, H HH hour (24h),
// m mm minute, s ss second, zzz millisecond; any other character is copied. A text in
// double quotes is copied without its quotes.

#include <cstdint>
#include <string>
#include <string_view>

namespace parivox {

// Days since 1899-12-30, the fraction being the time of day (the usual Windows date type,
// which the variant and the dBase date conversions count in).
using TDateTime = double;

// Days between 0001-01-01 (day 1 of the timestamp count) and 1899-12-30.
inline constexpr int DateDelta = 693594;

struct TFormatSettings {
    std::string ShortDateFormat = "dd.MM.yyyy";
    std::string LongTimeFormat = "H:mm:ss";
    char DecimalSeparator = ',';
};

// The process's regional settings, read by every conversion below. Set at start or by tests.
TFormatSettings& FormatSettings();

bool IsValidDate(int year, int month, int day) noexcept;
bool TryEncodeDate(int year, int month, int day, TDateTime& date) noexcept;
// Raises EConvertError "Invalid argument to date encode" for an impossible date.
TDateTime EncodeDate(int year, int month, int day);
void DecodeDate(TDateTime date, int& year, int& month, int& day) noexcept;
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0) noexcept;
void DecodeTime(TDateTime time, int& hour, int& minute, int& second, int& millisecond) noexcept;

// Date as a count of days from 0001-01-01 (which is day 1), and back.
int DateTimeToTimeStampDate(TDateTime date) noexcept;
TDateTime TimeStampDateToDateTime(int days) noexcept;

std::string FormatDateTime(std::string_view format, TDateTime value);
std::string DateToStr(TDateTime date);
std::string TimeToStr(TDateTime time);
// The date, then a blank and the time unless the time is exactly 00:00:00 to the second.
std::string DateTimeToStr(TDateTime value);
// The local wall-clock time now.
TDateTime Now();
// Minutes the local time zone is ahead of UTC at the local time `local` (summer time
// included): 180 in Moscow.
int UtcOffsetMinutes(TDateTime local);

// Whole numbers as the program reads them from text: leading blanks skipped, an
// optional sign, decimal digits or a "$"/"0x" hex number, nothing after; range checked.
bool TryStrToInt(std::string_view text, int& value) noexcept;
bool TryStrToInt64(std::string_view text, std::int64_t& value) noexcept;

// Floating point in the current format: blanks around, optional sign, digits with at most
// one DecimalSeparator, optional exponent. A "." is not a separator unless it is the
// current one.
bool TryStrToFloat(std::string_view text, double& value) noexcept;
// A date written in the current short date format: day, month and year as numbers in the
// format's order, separated by the format's separator (the first character that is not a
// format letter). Two numbers mean the current year; a year below 100 is taken in the
// current century. Blanks around the text are ignored. False when it is no calendar date.
bool TryStrToDate(std::string_view text, TDateTime& date);

// Shortest general form with up to 15 significant digits and the current separator.
std::string FloatToStr(double value);

} // namespace parivox

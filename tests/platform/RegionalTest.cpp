/*
 * Pins the conversions between dates, times, numbers and texts, mostly through tables whose rows
 * are named by SCOPED_TRACE. The texts depend on the shared settings that FormatSettings()
 * returns, and the expected values assume a decimal comma and dd.MM.yyyy until a test sets
 * something else. A test that changes these settings holds a TSettingsGuard, which puts the old
 * ones back at the end of its scope; without it the change would leak into later tests. The
 * failing rows also check that the Try functions leave their output alone.
 */
#include "platform/Regional.h"

#include "platform/Exception.h"
#include "tests/support/SettingsGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace parivox;

TEST(Regional, EncodeAndDecodeDates)
{
    struct Case {
        int year, month, day;
        // Days counted from 30.12.1899, which is 0; earlier dates are negative.
        double serial;
    };
    const Case cases[] = {
        {1899, 12, 30, 0},   {1900, 1, 1, 2},       {2000, 2, 29, 36585}, {2024, 1, 15, 45306},
        {1951, 6, 1, 18780}, {2050, 12, 31, 55153}, {1, 1, 1, -693593},   {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-"
                     + std::to_string(c.day));
        EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
        int y = 0, m = 0, d = 0;
        // Before day 0 this needs rounding down, not toward zero: for 1.1.0001 the argument is
        // -693592.25, and the day is still -693593.
        DecodeDate(c.serial + 0.75, y, m, d); // the time of day does not move the date
        EXPECT_EQ(y, c.year);
        EXPECT_EQ(m, c.month);
        EXPECT_EQ(d, c.day);
    }
    // This count starts with 1.1.0001 as day 1, so it lies 693594 above the serial: -693593 +
    // 693594 = 1.
    EXPECT_EQ(DateTimeToTimeStampDate(EncodeDate(1, 1, 1)), 1);
    // The half day is lost on the way, so the round trip gives midnight.
    EXPECT_EQ(TimeStampDateToDateTime(DateTimeToTimeStampDate(45306.5)), 45306);
}

TEST(Regional, ImpossibleDatesRaise)
{
    struct Case {
        int year, month, day;
    };
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 in the table above
    // has one. Years run from 1 to 9999.
    const Case cases[] = {{2023, 2, 29}, {1900, 2, 29}, {2024, 13, 1}, {2024, 0, 1},
                          {2024, 1, 0},  {2024, 4, 31}, {0, 1, 1},     {10000, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-"
                     + std::to_string(c.day));
        try {
            EncodeDate(c.year, c.month, c.day);
            // Reached only when nothing was thrown. It does not end the test, so the remaining
            // dates are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), "Invalid argument to date encode");
        }
        // Any value that no failed call would plausibly write will do; it must still be there
        // afterwards.
        TDateTime untouched = 7;
        EXPECT_FALSE(TryEncodeDate(c.year, c.month, c.day, untouched));
        EXPECT_EQ(untouched, 7);
    }
}

TEST(Regional, DateAndTimeTexts)
{
    test::TSettingsGuard<TFormatSettings> guard{FormatSettings()};
    const TDateTime date = EncodeDate(2024, 3, 5);
    EXPECT_EQ(DateToStr(date), "05.03.2024");
    EXPECT_EQ(DateTimeToStr(date), "05.03.2024"); // midnight: no time part
    EXPECT_EQ(DateTimeToStr(date + EncodeTime(7, 4, 9)), "05.03.2024 7:04:09");
    EXPECT_EQ(DateTimeToStr(date + EncodeTime(0, 0, 1)), "05.03.2024 0:00:01");
    // Whether there is a time part is decided after the milliseconds are dropped: 0.4 s counts as
    // midnight.
    EXPECT_EQ(DateTimeToStr(date + EncodeTime(0, 0, 0, 400)), "05.03.2024"); // to the second
    // Milliseconds are cut, not rounded, or this would run over into the next day.
    EXPECT_EQ(TimeToStr(EncodeTime(23, 59, 59, 999)), "23:59:59");
    // The date is at midnight, so mm gives 00 between 2024 and 05; the month needs MM, as in the
    // next check.
    EXPECT_EQ(FormatDateTime("yyyymmdd", date), "20240005"); // m is minutes
    EXPECT_EQ(FormatDateTime("yyyyMMdd \"at\" HH:mm:ss.zzz", date + EncodeTime(13, 5, 0, 7)),
              "20240305 at 13:05:00.007");

    // Single letters drop the leading zeros. The new format holds from the next call on.
    FormatSettings().ShortDateFormat = "d/M/yy";
    EXPECT_EQ(DateToStr(date), "5/3/24");
}

TEST(Regional, TryStrToIntReadsWholeNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // Blanks are accepted before the number but not after it, and $ and 0x both start hexadecimal
    // digits: $1F is 16 + 15 = 31. The lowest int is written as a subtraction because 2147483648
    // does not fit an int.
    const Case cases[] = {
        {"42", true, 42},
        {"  -17", true, -17},
        {"+5", true, 5},
        {"$1F", true, 31},
        {"0x10", true, 16},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"12 ", false, 0},
        {"1.5", false, 0},
        {"abc", false, 0},
        {"-", false, 0},
        {"$", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A failed conversion must leave this value in place.
        int value = -99;
        EXPECT_EQ(TryStrToInt(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -99);
    }
    std::int64_t wide = 0;
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", wide));
    EXPECT_EQ(wide, INT64_MIN);
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", wide));
}

TEST(Regional, TryStrToFloatFollowsTheDecimalSeparator)
{
    struct Case {
        char separator;
        const char* text;
        bool ok;
        double value;
    };
    // Only the separator in force is accepted, so "12.5" fails under a comma. Blanks may stand on
    // both sides, unlike in TryStrToInt. Digits on one side of the separator are enough, but an
    // exponent needs digits before and after the e, and 1e999 is beyond the range of a double.
    const Case cases[] = {
        {',', "12,5", true, 12.5}, {',', "12.5", false, 0},      {',', " -0,25 ", true, -0.25},
        {',', "1e3", true, 1000},  {',', "1,5E-2", true, 0.015}, {',', ",5", true, 0.5},
        {',', "1,", true, 1},      {',', "+7", true, 7},         {',', "1,2,3", false, 0},
        {',', "", false, 0},       {',', "e5", false, 0},        {',', "1e", false, 0},
        {',', "1e999", false, 0},  {',', "abc", false, 0},       {',', "1 000", false, 0},
        {'.', "12.5", true, 12.5}, {'.', "12,5", false, 0},      {'.', "  3.25", true, 3.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.separator) + " " + c.text);
        // Made anew for each row, before the separator is set, so no row inherits the one before.
        test::TSettingsGuard<TFormatSettings> guard{FormatSettings()};
        FormatSettings().DecimalSeparator = c.separator;
        double value = -99;
        EXPECT_EQ(TryStrToFloat(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : -99);
    }
}

TEST(Regional, FloatToStrUsesTheSeparator)
{
    test::TSettingsGuard<TFormatSettings> guard{FormatSettings()};
    EXPECT_EQ(FloatToStr(12.5), "12,5");
    EXPECT_EQ(FloatToStr(3), "3");
    FormatSettings().DecimalSeparator = '.';
    EXPECT_EQ(FloatToStr(0.1), "0.1");
}

// The short way for values of few decimals gives the general 15-digit form exactly: decimals
// as a field holds them, their neighbours one step of a double away, and values of every size.
TEST(Regional, FloatToStrIsTheGeneralFifteenDigitFormForEveryValue)
{
    test::TSettingsGuard<TFormatSettings> guard{FormatSettings()};
    // The reference form: std::to_chars ignores the locale and writes a point, which is then
    // turned into the comma that the settings expect.
    const auto general = [](double value) {
        char buf[64];
        const auto end
            = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15).ptr;
        std::string text(buf, end);
        std::replace(text.begin(), text.end(), '.', ',');
        return text;
    };
    std::vector<double> values{0.0,    -0.0,   1e-4,  -1e-4,  0.00015, 1e-5,   999999999.9999,
                               1e9,    -1e9,   1e15,  1e16,   0.1,     0.7,    123456.7891,
                               1e-300, 5e-324, 1e300, 2.5e-3, 99.995,  0.3333, 1.0 / 3};
    // Gives values of up to five decimals on both sides of zero; the step of 7 varies the last
    // digit.
    for (int n = -200000; n <= 200000; n += 7)
        for (const double scale : {1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0})
            values.push_back(n / scale);
    // The fixed seed makes a failure repeat on the next run.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 200000; ++i) {
        // Below 10^11 hundredths, so the amounts stay under 10^9.
        const double cents = static_cast<double>(random() % 100000000000ull) / 100;
        values.push_back(cents);
        values.push_back(-cents);
        values.push_back(std::nextafter(cents, 1e300));
        // The shift leaves 53 bits, which a double holds exactly; the scale then runs from 2^0
        // down to 2^-79.
        values.push_back(
            std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(i % 80)));
    }
    // Stops at the first mismatch, as one fault could otherwise print hundreds of thousands of
    // lines.
    for (const double value : values)
        ASSERT_EQ(general(value), FloatToStr(value)) << value;
}

TEST(Regional, GuardRestoresSettings)
{
    {
        test::TSettingsGuard<TFormatSettings> guard{FormatSettings()};
        FormatSettings().DecimalSeparator = '.';
        FormatSettings().ShortDateFormat = "yyyy";
    }
    // Read after the guard's scope has closed; the expected values are the defaults the other
    // tests build on.
    EXPECT_EQ(FormatSettings().DecimalSeparator, ',');
    EXPECT_EQ(FormatSettings().ShortDateFormat, "dd.MM.yyyy");
}

TEST(Regional, DatesInTheShortDateFormat)
{
    test::TSettingsGuard<TFormatSettings> guard{FormatSettings()};
    struct Case {
        const char* Format;
        const char* Text;
        bool Ok;
        double Expected;
    };
    // The format sets both the order and the separator: 31.12.2009 is 40178 in all three formats,
    // but slashes fail under dd.MM.yyyy. A two-digit 09 is read as 2009, and blanks around the
    // date are skipped, while a trailing point is refused.
    const Case cases[] = {
        {"dd.MM.yyyy", "31.12.2009", true, 40178},
        {"dd.MM.yyyy", " 1.1.2010 ", true, 40179},
        {"dd.MM.yyyy", "31.12.09", true, 40178},
        {"dd.MM.yyyy", "30.02.2009", false, 0},
        {"dd.MM.yyyy", "31/12/2009", false, 0},
        {"dd.MM.yyyy", "31.12.2009.", false, 0},
        {"dd.MM.yyyy", "", false, 0},
        {"M/d/yyyy", "12/31/2009", true, 40178},
        {"yyyy-MM-dd", "2009-12-31", true, 40178},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Text);
        FormatSettings().ShortDateFormat = c.Format;
        TDateTime date = -1;
        // Ends the test on a mismatch, since the date compared below means something only after a
        // successful conversion.
        ASSERT_EQ(TryStrToDate(c.Text, date), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(date, c.Expected);
        }
    }
}

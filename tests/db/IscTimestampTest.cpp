/*
 * Checks the conversions between the database engine's timestamps (a day number plus
 * ten-thousandths of a second) and two client types, COleDateTime and FILETIME. Fixed examples pin
 * down the empty values, the loss of precision, the ends of the ranges and independence from the
 * time zone. A further test runs edge values and thousands of repeatable pseudo-random ones
 * through both the tested functions and the ThroughCalendarFields pair, which go the long way over
 * year, month and day, and demands equal results. MakeFileTime and IsZero serve the tests as
 * shorthand.
 */
#include "db/IscTimestamp.h"

#include "platform/dates/SystemTimeCalls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <vector>

using testsupport::ScopedEnv;

namespace {

// Engine day numbers count from 1858-11-17.
constexpr ISC_DATE kDay20260305 = 61104;
// This day is the zero of COleDateTime, so engine day minus 15018 gives the date value's whole
// part: 61104 - 15018 = 46086 for 2026-03-05.
constexpr ISC_DATE kDay18991230 = 15018;
// 09:07:03 in ten-thousandths of a second.
constexpr ISC_TIME kTime090703 = (9 * 3600 + 7 * 60 + 3) * 10000;

// The day of the week is passed as 0 because SystemTimeToFileTime ignores it. A date that can't be
// converted fails the calling test but still returns the zero FILETIME.
FILETIME MakeFileTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms)
{
    SYSTEMTIME st{year, month, 0, day, hour, minute, second, ms};
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&st, &ft));
    return ft;
}

// gtest's comparison templates look operators up by argument type and would not find one in this
// unnamed namespace, so the checks compare inside EXPECT_TRUE.
bool operator==(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

// Zero in both fields is also 1858-11-17 00:00:00, so that one moment can't be told from "no
// date".
bool IsZero(const ISC_TIMESTAMP& ts) { return ts.timestamp_date == 0 && ts.timestamp_time == 0; }

// The conversions through the client's calendar fields, as the date parameters and returned stamps were
// converted before they were counted directly.
ISC_TIMESTAMP ThroughCalendarFields(const COleDateTime& value)
{
    SYSTEMTIME st{};
    // The status is asked first, since a value marked invalid or null may still hold a usable day
    // number.
    if (value.GetStatus() != COleDateTime::valid || !value.GetAsSystemTime(st))
        return ISC_TIMESTAMP{0, 0};
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so March 2026 becomes 126 and 2. It has no
    // field below the second, which is why this route yields whole seconds.
    fields.tm_year = st.wYear - 1900;
    fields.tm_mon = st.wMonth - 1;
    fields.tm_mday = st.wDay;
    fields.tm_hour = st.wHour;
    fields.tm_min = st.wMinute;
    fields.tm_sec = st.wSecond;
    ISC_TIMESTAMP timestamp{};
    isc_encode_timestamp(&fields, &timestamp);
    return timestamp;
}

// The answers are chosen in a fixed order: the zero timestamp and whatever leaves the date type at
// 0.0 give the zero FILETIME, and only then does a moment without a FILETIME give all ones. The
// tested function has to keep the same precedence.
FILETIME ThroughCalendarFields(const ISC_TIMESTAMP& timestamp)
{
    if (IsZero(timestamp))
        return FILETIME{0, 0};
    std::tm fields{};
    isc_decode_timestamp(&timestamp, &fields);
    COleDateTime value;
    value.SetDateTime(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                      fields.tm_sec);
    // True for 1899-12-30 00:00:00, whose date value is exactly 0.0.
    if (value.m_dt == 0.0)
        return FILETIME{0, 0};
    // std::tm carries no fraction, so the milliseconds come from the timestamp itself: 4569
    // ten-thousandths divided by 10 are cut to 456.
    SYSTEMTIME st{WORD(fields.tm_year + 1900), WORD(fields.tm_mon + 1), 0, WORD(fields.tm_mday), WORD(fields.tm_hour),
                  WORD(fields.tm_min), WORD(fields.tm_sec), WORD((timestamp.timestamp_time % 10000) / 10)};
    FILETIME fileTime{};
    if (!SystemTimeToFileTime(&st, &fileTime))
        return FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
    return fileTime;
}

TEST(IscTimestamp, ZeroStandsForTheEmptyDateBothWays)
{
    const ISC_TIMESTAMP zero{0, 0};
    const COleDateTime date = IscTimestampToDateTime(&zero);
    EXPECT_EQ(date.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(date.m_dt, 0.0);
    EXPECT_TRUE(IscTimestampToFileTime(&zero) == (FILETIME{0, 0}));

    // 1899-12-30 00:00:00 is the date type's zero, so it reads as the empty date too...
    const ISC_TIMESTAMP dateZero{kDay18991230, 0};
    EXPECT_EQ(IscTimestampToDateTime(&dateZero).m_dt, 0.0);
    EXPECT_TRUE(IscTimestampToFileTime(&dateZero) == (FILETIME{0, 0}));
    // ... while a second later is an ordinary moment.
    const ISC_TIMESTAMP secondLater{kDay18991230, 10000};
    EXPECT_TRUE(IscTimestampToFileTime(&secondLater) == MakeFileTime(1899, 12, 30, 0, 0, 1, 0));

    // Values that have no SYSTEMTIME go to the database as the zero timestamp.
    COleDateTime invalid(2026, 3, 5, 9, 7, 3);
    // The value still holds 2026-03-05 09:07:03, so a zero result shows that the status decides
    // and not the number.
    invalid.SetStatus(COleDateTime::invalid);
    COleDateTime null;
    null.SetStatus(COleDateTime::null);
    EXPECT_TRUE(IsZero(DateTimeToIscTimestamp(invalid)));
    EXPECT_TRUE(IsZero(DateTimeToIscTimestamp(null)));
    // All ones is the value IscTimestampToFileTime gives for a moment it can't express, so that
    // marker turns into the zero timestamp on the way back.
    EXPECT_TRUE(IsZero(FileTimeToIscTimestamp(FILETIME{0xFFFFFFFF, 0xFFFFFFFF})));

    // The zero FILETIME is stored as 1601-01-01 and comes back as the zero FILETIME.
    const ISC_TIMESTAMP stored = FileTimeToIscTimestamp(FILETIME{0, 0});
    // 1601-01-01 is engine day -94187, so a zero FILETIME remains a real date in the database,
    // unlike the zero timestamp.
    EXPECT_FALSE(IsZero(stored));
    EXPECT_TRUE(IscTimestampToFileTime(&stored) == (FILETIME{0, 0}));
}

TEST(IscTimestamp, FileTimeKeepsMillisecondsDateTimeWholeSeconds)
{
    const FILETIME moment = MakeFileTime(2026, 3, 5, 9, 7, 3, 456);
    const ISC_TIMESTAMP ts = FileTimeToIscTimestamp(moment);
    EXPECT_EQ(ts.timestamp_date, kDay20260305);
    // 456 ms are 4560 ten-thousandths on top of the 328230000 for 09:07:03.
    EXPECT_EQ(ts.timestamp_time, kTime090703 + 4560);
    EXPECT_TRUE(IscTimestampToFileTime(&ts) == moment);

    const COleDateTime date = IscTimestampToDateTime(&ts);
    EXPECT_EQ(date, COleDateTime(2026, 3, 5, 9, 7, 3));
    EXPECT_EQ(date.GetSecond(), 3);
    const ISC_TIMESTAMP fromDate = DateTimeToIscTimestamp(date);
    EXPECT_EQ(fromDate.timestamp_date, kDay20260305);
    EXPECT_EQ(fromDate.timestamp_time, kTime090703);

    // Below a millisecond is lost on the way in; ten-thousandths are cut to milliseconds on the way out.
    FILETIME finer = moment;
    // A FILETIME counts units of 100 ns, 10000 to the millisecond, so 9999 more still falls within
    // millisecond 456.
    finer.dwLowDateTime += 9999; // 0.9999 ms more
    const ISC_TIMESTAMP fromFiner = FileTimeToIscTimestamp(finer);
    EXPECT_EQ(fromFiner.timestamp_time, kTime090703 + 4560);
    const ISC_TIMESTAMP engineFiner{kDay20260305, kTime090703 + 4569};
    EXPECT_TRUE(IscTimestampToFileTime(&engineFiner) == moment);
}

TEST(IscTimestamp, DatesRoundTripAcrossTheRange)
{
    // The cases sit beside known edges: engine day 1, the last second before the date type's zero,
    // the end of February in a common and in a leap century year, the first second past a signed
    // 32-bit time_t, and the last second of year 9999.
    const struct { int y, mo, d, h, mi, s; } cases[] = {
        {1601, 1, 1, 0, 0, 1},   {1858, 11, 18, 0, 0, 0}, {1899, 12, 29, 23, 59, 59}, {1900, 2, 28, 12, 0, 0},
        {2000, 2, 29, 6, 30, 0}, {2038, 1, 19, 3, 14, 8}, {9999, 12, 31, 23, 59, 59},
    };
    for (const auto& c : cases) {
        const COleDateTime date(c.y, c.mo, c.d, c.h, c.mi, c.s);
        const ISC_TIMESTAMP ts = DateTimeToIscTimestamp(date);
        EXPECT_EQ(IscTimestampToDateTime(&ts), date) << c.y << "-" << c.mo << "-" << c.d;
        // With 999 ms any rounding to the nearest second would move the moment forward, at the
        // last case even into year 10000.
        const FILETIME ft = MakeFileTime(WORD(c.y), WORD(c.mo), WORD(c.d), WORD(c.h), WORD(c.mi), WORD(c.s), 999);
        const ISC_TIMESTAMP fromFt = FileTimeToIscTimestamp(ft);
        EXPECT_TRUE(IscTimestampToFileTime(&fromFt) == ft) << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(IscTimestamp, DatesOutsideTheTargetTypesRange)
{
    // The month stays 0, which is January, but the day has to be set to 1 because std::tm counts
    // days from 1.
    std::tm fields{};
    // Year 50: no date value, so no FILETIME either.
    fields.tm_year = 50 - 1900;
    fields.tm_mday = 1;
    ISC_TIMESTAMP year50{};
    isc_encode_timestamp(&fields, &year50);
    EXPECT_EQ(IscTimestampToDateTime(&year50).GetStatus(), COleDateTime::invalid);
    // Year 50 lies before the first FILETIME as well, yet the result is zero and not all ones: the
    // date type's range is judged first.
    EXPECT_TRUE(IscTimestampToFileTime(&year50) == (FILETIME{0, 0}));

    // Year 1500: a date value, but before the first FILETIME.
    fields.tm_year = 1500 - 1900;
    ISC_TIMESTAMP year1500{};
    isc_encode_timestamp(&fields, &year1500);
    EXPECT_EQ(IscTimestampToDateTime(&year1500), COleDateTime(1500, 1, 1, 0, 0, 0));
    EXPECT_TRUE(IscTimestampToFileTime(&year1500) == (FILETIME{0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST(IscTimestamp, CountedDaysAgreeWithTheCalendarFields)
{
    // The edges of the counted range (1601-01-01, the empty date, 9999-12-31, the day's last unit and
    // the first one past it), the years before and after it, then a spread of moments between.
    const ISC_DATE day1601 = 15018 - 109205;
    const ISC_DATE day9999 = 15018 + 2958465 - 1;
    std::vector<ISC_TIMESTAMP> stamps;
    // Twelve days are combined with twelve times. Times 1 and 9 are below one millisecond, 10 is
    // the first whole one, and 864000000 (86400 * 10000) is the first unit past the day.
    for (ISC_DATE day : {ISC_DATE(day1601 - 1), day1601, ISC_DATE(day1601 + 1), ISC_DATE(kDay18991230 - 1),
                         kDay18991230, ISC_DATE(kDay18991230 + 1), kDay20260305, ISC_DATE(day9999 - 1), day9999,
                         ISC_DATE(day9999 + 1), ISC_DATE(-600000), ISC_DATE(0)})
        for (ISC_TIME time : {0u, 1u, 9u, 10u, 5000u, 9999u, 10000u, 10009u, kTime090703 + 4569u, 863999999u,
                              864000000u, 864000009u})
            stamps.push_back(ISC_TIMESTAMP{day, time});
    uint64_t seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        // A congruential generator with a fixed start, relying on unsigned wrap-around, so each
        // run tests the same moments. The day is taken from the top bits because the low bits of
        // such a generator repeat quickly.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        stamps.push_back(ISC_TIMESTAMP{ISC_DATE(day1601 + int64_t(seed >> 33) % (day9999 - day1601 + 1)),
                                       ISC_TIME((seed >> 7) % 864000000u)});
    }
    for (const ISC_TIMESTAMP& stamp : stamps)
        EXPECT_TRUE(IscTimestampToFileTime(&stamp) == ThroughCalendarFields(stamp))
            << stamp.timestamp_date << " " << stamp.timestamp_time;

    // Date values: both sides of 1899-12-30, the rounding to the second, the ends of the type's range.
    std::vector<COleDateTime> values;
    // Below zero the whole part counts days back while the fraction still runs forward: -1.25 is
    // 1899-12-29 06:00, and -0.5 is the same noon as 0.5. The values 0.4 and 0.6 seconds before
    // midnight fall on either side of the rounding to the next day.
    for (double value : {0.0, 0.5, -0.5, -1.25, 1.0 / 86400, 1.0 - 0.4 / 86400, 1.0 - 0.6 / 86400, -657434.0,
                         -657433.99999, 2958465.99999, 2958465.999999, 46086.380, -1.0 - 0.6 / 86400})
        values.emplace_back(value);
    for (int i = 0; i < 5000; ++i) {
        // The sequence continues from the stamps above, so changing the count there changes these
        // values too.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // The top 53 bits divided by 2^53 give a fraction from 0 up to but not including 1, spread
        // here over the 3615900 days of the type's range.
        values.emplace_back(-657434.0 + double(seed >> 11) / double(1ULL << 53) * (2958466.0 + 657434.0));
    }
    for (const COleDateTime& value : values) {
        const ISC_TIMESTAMP counted = DateTimeToIscTimestamp(value);
        const ISC_TIMESTAMP expected = ThroughCalendarFields(value);
        EXPECT_EQ(counted.timestamp_date, expected.timestamp_date) << value.m_dt;
        EXPECT_EQ(counted.timestamp_time, expected.timestamp_time) << value.m_dt;
    }
}

TEST(IscTimestamp, NoZoneIsApplied)
{
    // Half past eleven at night is close enough to midnight that adding Auckland's offset would
    // change the day as well as the time.
    const FILETIME moment = MakeFileTime(2026, 7, 1, 23, 30, 0, 5);
    const COleDateTime date(2026, 7, 1, 23, 30, 0);
    for (const char* zone : {"UTC", "Pacific/Auckland", "America/Los_Angeles"}) {
        ScopedEnv tz("TZ", zone);
        // The C library takes over a changed TZ when tzset is called, so it has to follow the
        // change of the variable.
        tzset();
        const ISC_TIMESTAMP fromFt = FileTimeToIscTimestamp(moment);
        EXPECT_EQ(fromFt.timestamp_date, ISC_DATE(kDay20260305 + 118)) << zone; // 2026-07-01
        EXPECT_EQ(fromFt.timestamp_time, ISC_TIME((23 * 3600 + 30 * 60) * 10000 + 50)) << zone;
        EXPECT_TRUE(IscTimestampToFileTime(&fromFt) == moment) << zone;
        const ISC_TIMESTAMP fromDate = DateTimeToIscTimestamp(date);
        EXPECT_EQ(IscTimestampToDateTime(&fromDate), date) << zone;
    }
    // Takes the zone up again after the loop's last ScopedEnv has ended, so that later tests don't
    // run under Los Angeles time.
    tzset();
}

} // namespace

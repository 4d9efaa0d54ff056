/*
 * Checks the conversions between UTC, the computer's zone and explicitly given zones, for
 * COleDateTime and for FILETIME. ScopedTimeZone sets the computer's zone for a block, so it must
 * be in place before a conversion that depends on it. Results are compared with fixed times or
 * with a second way to the same answer: the trip back, the calendar calls, the zone's record or
 * two separate steps. Tests of refused input also capture the log, as a failure is expected to
 * leave the date alone and to add a line.
 */
#include "support/CapturedAppLog.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

using testsupport::Date;

namespace {

using testsupport::ScopedTimeZone;

// Comparing text to the second avoids false differences: COleDateTime keeps days in a double, and
// adding spans or offsets can leave a tiny rounding error.
std::string DateText(const COleDateTime& dt)
{
    return CStringA(dt.Format(u"%Y-%m-%d %H:%M:%S")).GetString();
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one.
TIME_ZONE_INFORMATION Zone(const char* ianaId)
{
    TIME_ZONE_INFORMATION tzi{};
    EXPECT_TRUE(platform::MakeZoneRecord(ianaId, platform::ZoneNameForIanaId(ianaId), u"", tzi));
    return tzi;
}

FILETIME Ft(WORD y, WORD mo, WORD d, WORD h, WORD mi)
{
    // The third field is the day of the week, which SystemTimeToFileTime ignores, so 0 will do for
    // any date.
    SYSTEMTIME st{y, mo, 0, d, h, mi, 0, 0};
    FILETIME ft{};
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

} // namespace

TEST(SupportTimeZone, LocalAndUtcInThreeZones)
{
    // Berlin is one hour ahead of UTC in winter and two in summer. On 27 October 2024 its clocks
    // went back at 03:00, so 03:30 is already winter time and gives 02:30 UTC. Sydney has its
    // summer in January: 11 hours ahead then, 10 in July, which takes its New Year midnight back
    // to 13:00 on 31 December.
    const struct { const char* tz; COleDateTime local, utc; } cases[] = {
        {"UTC", Date(2024, 7, 1, 12), Date(2024, 7, 1, 12)},
        {"Europe/Berlin", Date(2024, 7, 1, 12), Date(2024, 7, 1, 10)},
        {"Europe/Berlin", Date(2024, 1, 15, 12), Date(2024, 1, 15, 11)},
        {"Europe/Berlin", Date(2024, 10, 27, 3, 30), Date(2024, 10, 27, 2, 30)},
        {"Australia/Sydney", Date(2024, 7, 1, 12), Date(2024, 7, 1, 2)},
        {"Australia/Sydney", Date(2024, 1, 1, 0), Date(2023, 12, 31, 13)},
    };
    for (const auto& c : cases) {
        ScopedTimeZone tz(c.tz);
        EXPECT_EQ(DateText(LocalToUtcDateTime(c.local)), DateText(c.utc)) << c.tz << " " << DateText(c.local);
        EXPECT_EQ(DateText(UtcToLocalDateTime(c.utc)), DateText(c.local)) << c.tz << " " << DateText(c.utc);
    }
}

TEST(SupportTimeZone, StoredTimesComeBackUnshiftedAllYear)
{
    // Saving converts local to UTC, loading converts back: no hour may move, in any season, in
    // either hemisphere, also in years whose rules differ from today's.
    for (const char* zone : {"Europe/Berlin", "Australia/Sydney", "America/New_York"}) {
        ScopedTimeZone tz(zone);
        for (int year : {1985, 2006, 2024}) {
            for (int day = 0; day < 366; day += 3) {
                // Half past midnight plus half a day is 12:30 UTC. That keeps clear of the hour
                // that these zones repeat in autumn, when one local time stands for two UTC
                // moments and the way back would be ambiguous.
                COleDateTime utc = Date(year, 1, 1, 0, 30) + COleDateTimeSpan(day + 0.5);
                COleDateTime local = UtcToLocalDateTime(utc);
                EXPECT_EQ(DateText(LocalToUtcDateTime(local)), DateText(utc)) << zone << " " << DateText(utc);
            }
        }
    }
}

TEST(SupportTimeZone, DatesUpTo1601AndUnusableDatesComeBackUnchanged)
{
    ScopedTimeZone tz("Europe/Berlin");
    testsupport::CapturedAppLog log;
    // 0.0 is 30 December 1899, well after 1601, yet it must also come back exactly, without
    // Berlin's hour taken off.
    EXPECT_EQ(LocalToUtcDateTime(COleDateTime(0.0)).m_dt, 0.0);
    EXPECT_EQ(UtcToLocalDateTime(COleDateTime(0.0)).m_dt, 0.0);
    // Taking an hour off would lead into 1600, before the first moment a FILETIME can hold. Such
    // dates are passed through without a log line.
    EXPECT_EQ(DateText(LocalToUtcDateTime(Date(1601, 1, 1))), "1601-01-01 00:00:00");
    EXPECT_EQ(DateText(UtcToLocalDateTime(Date(1500, 6, 1, 12))), "1500-06-01 12:00:00");
    EXPECT_EQ(log.Lines(), 0);

    // A date without a value also comes back with its status kept, but unlike the early dates it
    // is logged.
    COleDateTime nullDate;
    nullDate.SetStatus(COleDateTime::null);
    COleDateTime back = UtcToLocalDateTime(nullDate);
    EXPECT_EQ(back.GetStatus(), COleDateTime::null);
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains(" * 2 0.0"));
}

TEST(SupportTimeZone, FileTimesKeepZeroAndConvertOtherwise)
{
    ScopedTimeZone tz("Europe/Berlin");
    // Zero is kept as it is; shifting it by Berlin's offset would turn it into a real time.
    FILETIME zero{0, 0};
    FILETIME out = UtcToLocalFileTime(zero);
    EXPECT_EQ(out.dwLowDateTime, 0u);
    EXPECT_EQ(out.dwHighDateTime, 0u);
    FILETIME utc = Ft(2024, 7, 1, 10, 0);
    FILETIME local = UtcToLocalFileTime(utc);
    // A tick is 100 nanoseconds, so an hour has 36000000000 of them, and Berlin is two hours ahead
    // in July.
    EXPECT_EQ(platform::FileTimeToTicks(local) - platform::FileTimeToTicks(utc), 2 * 36000000000LL);
    FILETIME back = LocalToUtcFileTime(local);
    EXPECT_EQ(platform::FileTimeToTicks(back), platform::FileTimeToTicks(utc));

    testsupport::CapturedAppLog log;
    // With the top bit set the ticks are negative as a signed number, and FileTimeToSystemTime
    // refuses such a value. It comes back unchanged, with one log line.
    FILETIME unsplittable{0, 0x80000000};
    FILETIME same = LocalToUtcFileTime(unsplittable);
    EXPECT_EQ(same.dwHighDateTime, 0x80000000u);
    EXPECT_EQ(log.Lines(), 1);
}

// The FILETIME conversions as they went through the calendar parts of the computer's zone before whole
// milliseconds were shifted directly.
FILETIME ThroughCalendarParts(const FILETIME& in, bool toLocal)
{
    SYSTEMTIME st{}, out{};
    FILETIME result{};
    // Zero, and a value that cannot be split into calendar parts, are returned as they came, as is
    // one that the zone call below refuses.
    if (IsZeroFileTime(in) || !FileTimeToSystemTime(&in, &st))
        return in;
    // A null zone means the computer's own, so the result depends on the ScopedTimeZone of the
    // caller.
    const BOOL converted = toLocal ? SystemTimeToTzSpecificLocalTime(nullptr, &st, &out)
                                   : TzSpecificLocalTimeToSystemTime(nullptr, &st, &out);
    if (!converted)
        return in;
    // Reached when the shifted date no longer fits a FILETIME; the direct conversions are held to
    // the same all-ones result.
    if (!SystemTimeToFileTime(&out, &result))
        return FILETIME{0xFFFFFFFF, 0xFFFFFFFF};
    return result;
}

TEST(SupportTimeZone, FileTimesShiftedDirectlyAgreeWithTheCalendarParts)
{
    std::vector<FILETIME> moments;
    for (int year : {2026, 1970, 2100}) {
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 28; day += 3)
                for (int quarter = 0; quarter < 96; quarter += 7) {
                    // Steps of 7 quarters go through all four minute values while moving through
                    // the day: 0 is 00:00, 7 is 01:45, 14 is 03:30 and 21 is 05:15.
                    FILETIME ft = Ft(WORD(year), WORD(month), WORD(day), WORD(quarter / 4), WORD(quarter % 4 * 15));
                    moments.push_back(ft);
                    // A millisecond on, and a tick on (finer than a millisecond: the calendar parts' way).
                    moments.push_back(platform::TicksToFileTime(platform::FileTimeToTicks(ft) + 10000 * 7));
                    moments.push_back(platform::TicksToFileTime(platform::FileTimeToTicks(ft) + 1));
                }
    }
    // The ends of the range, where a shift can leave the valid dates: one millisecond and three
    // hours after the start of 1601, then the last minute of 9999, its last whole millisecond
    // (59.999 seconds on) and the first moment of the year 10000.
    const int64_t lastMinute = platform::FileTimeToTicks(Ft(9999, 12, 31, 23, 59));
    for (int64_t ticks : std::initializer_list<int64_t>{10000, 36000000000LL * 3, lastMinute, lastMinute + 599990000LL,
                                                        lastMinute + 600000000LL, INT64_MAX - 9999})
        moments.push_back(platform::TicksToFileTime(ticks));
    testsupport::CapturedAppLog log;
    // The zones lie on both sides of UTC, and Lord Howe moves its clocks by only half an hour, so
    // an assumed full hour would show.
    for (const char* computer : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "Pacific/Apia", "UTC"}) {
        ScopedTimeZone tz(computer);
        for (const FILETIME& moment : moments)
            for (bool toLocal : {true, false}) {
                const FILETIME converted = toLocal ? UtcToLocalFileTime(moment) : LocalToUtcFileTime(moment);
                const FILETIME expected = ThroughCalendarParts(moment, toLocal);
                EXPECT_EQ(platform::FileTimeToTicks(converted), platform::FileTimeToTicks(expected))
                    << computer << (toLocal ? " to local " : " to UTC ") << platform::FileTimeToTicks(moment);
            }
    }
}

TEST(SupportTimeZone, ExplicitZonesConvertInPlace)
{
    ScopedTimeZone tz("UTC");
    TIME_ZONE_INFORMATION berlin = Zone("Europe/Berlin");
    TIME_ZONE_INFORMATION sydney = Zone("Australia/Sydney");

    // One variable is input and output of every call, so each step starts from the result of the
    // one before.
    COleDateTime date = Date(2024, 7, 1, 10);
    ASSERT_TRUE(UtcToZoneTime(&berlin, &date));
    EXPECT_EQ(DateText(date), "2024-07-01 12:00:00");
    ASSERT_TRUE(ZoneTimeToUtc(&berlin, &date));
    EXPECT_EQ(DateText(date), "2024-07-01 10:00:00");

    date = Date(2024, 7, 1, 12);
    // 12:00 in Berlin is 10:00 UTC and 20:00 in Sydney, which is on winter time in July.
    ASSERT_TRUE(ZoneTimeToZoneTime(&berlin, &sydney, &date));
    EXPECT_EQ(DateText(date), "2024-07-01 20:00:00");
    ASSERT_TRUE(ZoneTimeToLocalTime(&sydney, &date));
    EXPECT_EQ(DateText(date), "2024-07-01 10:00:00"); // the computer is on UTC
    ASSERT_TRUE(LocalTimeToZoneTime(&sydney, &date));
    EXPECT_EQ(DateText(date), "2024-07-01 20:00:00");
}

TEST(SupportTimeZone, ExplicitZoneFailuresAreLoggedAndLeaveTheDate)
{
    ScopedTimeZone tz("UTC");
    testsupport::CapturedAppLog log;
    TIME_ZONE_INFORMATION berlin = Zone("Europe/Berlin");
    COleDateTime date = Date(2024, 7, 1, 10);
    EXPECT_FALSE(ZoneTimeToUtc(nullptr, &date));
    EXPECT_EQ(DateText(date), "2024-07-01 10:00:00");
    // Each refused call writes exactly one line. This is the first; the invalid date, the null
    // date, the year 1500 and the null target zone below bring the count to five.
    EXPECT_EQ(log.Lines(), 1);
    EXPECT_TRUE(log.Contains("0x00000001"));
    EXPECT_TRUE(log.Contains("[SupportTimeZone.cpp:"));

    COleDateTime invalid;
    invalid.SetStatus(COleDateTime::invalid);
    EXPECT_FALSE(UtcToZoneTime(&berlin, &invalid));
    EXPECT_FALSE(UtcToZoneTime(&berlin, nullptr));
    // The explicit conversions report a date before 1601 as a failure, whereas UtcToLocalDateTime
    // passes it through silently.
    COleDateTime early = Date(1500, 1, 1);
    EXPECT_FALSE(UtcToZoneTime(&berlin, &early)); // the platform starts in 1601
    EXPECT_EQ(DateText(early), "1500-01-01 00:00:00");
    EXPECT_FALSE(ZoneTimeToZoneTime(&berlin, nullptr, &date));
    EXPECT_EQ(log.Lines(), 5);
}

TEST(SupportTimeZone, SameZoneInfoComparesRulesAndNames)
{
    TIME_ZONE_INFORMATION a = Zone("Europe/Berlin");
    TIME_ZONE_INFORMATION b = a;
    EXPECT_TRUE(IsSameTimeZoneInfo(a, b));
    // A different name alone makes two records differ, even with equal rules.
    b.DaylightName[0] = u'X';
    EXPECT_FALSE(IsSameTimeZoneInfo(a, b));
    b = a;
    b.StandardName[30] = u'Z'; // beyond the terminator: not part of the name
    EXPECT_TRUE(IsSameTimeZoneInfo(a, b));
    b = a;
    // Berlin's clocks go forward at 02:00, so 3 really changes the rule.
    b.DaylightDate.wHour = 3;
    EXPECT_FALSE(IsSameTimeZoneInfo(a, b));
}

// In Berlin 02:30 does not exist on 29 March 2026, as clocks jump from 02:00 to 03:00, and it
// comes twice on 25 October. New York skips 02:30 on 8 March and repeats 01:30 on 1 November;
// Sydney repeats 02:30 on 5 April and skips it on 4 October.
TEST(SupportTimeZone, TheComputersZoneConvertsAsItsRecordDoes)
{
    // The conversions of the computer's zone go by the zone the platform holds, not by a copy of its
    // record: both must give the same hour, at the changes of daylight saving time too (the skipped and
    // the repeated hour included), in both hemispheres and in a zone without daylight saving time.
    const struct { const char* tz; COleDateTime date; } cases[] = {
        {"Europe/Berlin", Date(2026, 3, 29, 1, 30)},  {"Europe/Berlin", Date(2026, 3, 29, 2, 30)},
        {"Europe/Berlin", Date(2026, 10, 25, 2, 30)}, {"Europe/Berlin", Date(2026, 7, 1, 12)},
        {"America/New_York", Date(2026, 3, 8, 2, 30)}, {"America/New_York", Date(2026, 11, 1, 1, 30)},
        {"Australia/Sydney", Date(2026, 4, 5, 2, 30)}, {"Australia/Sydney", Date(2026, 10, 4, 2, 30)},
        {"Asia/Tokyo", Date(2026, 1, 5, 8)},
    };
    const TIME_ZONE_INFORMATION other = Zone("America/New_York");
    for (const auto& c : cases) {
        ScopedTimeZone tz(c.tz);
        TIME_ZONE_INFORMATION record{};
        // Only the invalid result is an error. A zone without daylight saving time, such as
        // Tokyo's, gives TIME_ZONE_ID_UNKNOWN, which is a success.
        ASSERT_NE(GetTimeZoneInformation(&record), TIME_ZONE_ID_INVALID);
        const std::string where = std::string(c.tz) + " " + DateText(c.date);

        COleDateTime byRecord = c.date;
        ASSERT_TRUE(ZoneTimeToUtc(&record, &byRecord)) << where;
        EXPECT_EQ(DateText(LocalToUtcDateTime(c.date)), DateText(byRecord)) << where;
        // The conversion above overwrote the copy, so the other direction has to start from the
        // original date again.
        byRecord = c.date;
        ASSERT_TRUE(UtcToZoneTime(&record, &byRecord)) << where;
        EXPECT_EQ(DateText(UtcToLocalDateTime(c.date)), DateText(byRecord)) << where;

        // The computer's zone is the implied target here and the implied source further down, so
        // the record takes the second place in one explicit call and the first in the other.
        COleDateTime local = c.date, expected = c.date;
        ASSERT_TRUE(ZoneTimeToLocalTime(&other, &local)) << where;
        ASSERT_TRUE(ZoneTimeToZoneTime(&other, &record, &expected)) << where;
        EXPECT_EQ(DateText(local), DateText(expected)) << where;
        COleDateTime zoned = c.date;
        expected = c.date;
        ASSERT_TRUE(LocalTimeToZoneTime(&other, &zoned)) << where;
        ASSERT_TRUE(ZoneTimeToZoneTime(&record, &other, &expected)) << where;
        EXPECT_EQ(DateText(zoned), DateText(expected)) << where;
    }
}

// The combined conversion gives what the two it stands for give, at every hour around the daylight-saving
// changes of the zones (skipped and repeated hours included) and through a year, on two computers' zones.
TEST(SupportTimeZone, ZoneTimeToUtcAndLocalTimeIsZoneTimeToUtcThenToLocalTime)
{
    for (const char* computer : {"Europe/Berlin", "America/New_York"}) {
        ScopedTimeZone tz(computer);
        for (const char* zoneName : {"America/New_York", "Europe/Berlin", "Australia/Sydney", "Asia/Tokyo", "UTC"}) {
            const TIME_ZONE_INFORMATION zone = Zone(zoneName);
            std::vector<COleDateTime> times;
            // The hour moves along with the day: day 27 adds 3 hours to 08:00 and gives 28
            // January, 11:00.
            for (int day = 0; day < 366; day += 3)
                times.push_back(Date(2026, 1, 1, 8) + COleDateTimeSpan(day, day % 24, 0, 0));
            // The change days of New York, Berlin and Sydney in 2026, in that order. Each gives 13
            // times, from 23:00 the evening before to 05:00 in half-hour steps, and every zone is
            // tried with all of them.
            for (const COleDateTime& change : {Date(2026, 3, 8), Date(2026, 11, 1), Date(2026, 3, 29),
                                               Date(2026, 10, 25), Date(2026, 4, 5), Date(2026, 10, 4)})
                for (int minutes = -60; minutes <= 5 * 60; minutes += 30)
                    times.push_back(change + COleDateTimeSpan(0, 0, minutes, 0));
            // A day after the platform's start, which leaves room for the hours that a change of
            // zone takes off.
            times.push_back(Date(1601, 1, 2));
            times.push_back(Date(4000, 12, 31, 23, 59, 59));
            for (const COleDateTime& time : times) {
                // The calls write into their arguments, so each path gets its own copy. The
                // combined call puts local time into the date it was given and UTC into the extra
                // one.
                COleDateTime utc = time, local = time, combined = time, combinedUtc;
                const bool separate = ZoneTimeToUtc(&zone, &utc) && ZoneTimeToLocalTime(&zone, &local);
                ASSERT_EQ(ZoneTimeToUtcAndLocalTime(&zone, &combined, &combinedUtc), separate)
                    << computer << " " << zoneName << " " << DateText(time);
                // Both ways have failed alike, so there are no converted times to compare.
                if (!separate)
                    continue;
                EXPECT_EQ(DateText(combinedUtc), DateText(utc)) << computer << " " << zoneName << " " << DateText(time);
                EXPECT_EQ(DateText(combined), DateText(local)) << computer << " " << zoneName << " " << DateText(time);
            }
        }
    }
    testsupport::CapturedAppLog log;
    COleDateTime date = Date(2026, 1, 1), utc;
    EXPECT_FALSE(ZoneTimeToUtcAndLocalTime(nullptr, &date, &utc));
}

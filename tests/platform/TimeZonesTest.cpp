/*
 * Checks time zone conversions and file time splitting against fixed dates, ICU and the functions'
 * own round trips. A case usually sets TZ through ScopedTimeZone, builds a record for a named zone
 * with Record, converts a SYSTEMTIME and compares fields or text. A null zone, or a record equal
 * to the computer's own, follows the tzdata history, while another record follows its yearly rule.
 * That is why tests of plain records first set TZ to UTC. TZ and the test clock are shared by the
 * whole process, so both are changed through scoped objects.
 */
#include "platform/dates/SystemTimeCalls.h"
#include "platform/dates/TimeZones.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <unicode/basictz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <ctime>
#include <memory>
#include <set>
#include <thread>
#include <vector>
#include <algorithm>

namespace {

using testsupport::ScopedTimeZone;

// Fixes the platform clock at a UTC date for one test.
class ScopedClock {
public:
    // The date is turned into ticks once, so the clock stands still for the life of the object.
    // Month and day count from 1, and the hour defaults to noon.
    ScopedClock(WORD year, WORD month, WORD day, WORD hour = 12)
    {
        // The third field is the day of the week. It stays 0 here, as the date alone determines
        // the ticks.
        SYSTEMTIME st{year, month, 0, day, hour, 0, 0, 0};
        int64_t ticks = platform::SystemTimeToTicks(st);
        // The lambda keeps its own copy of ticks, because it is called after this constructor has
        // returned.
        platform::SetTestClock([ticks] { return ticks; });
    }
    // This clears the test clock instead of putting back an earlier one, so a nested ScopedClock
    // would also end the outer one's effect.
    ~ScopedClock() { platform::SetTestClock(nullptr); }
};

// Leaves the day of the week and the milliseconds at 0, so compare its results with SameDateTime
// and not byte by byte.
SYSTEMTIME St(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s = 0)
{
    return SYSTEMTIME{y, mo, 0, d, h, mi, s, 0};
}

// Leaves out wDayOfWeek on purpose: St sets it to 0, while a conversion result carries the real
// weekday, so comparing it would fail on equal times.
bool SameDateTime(const SYSTEMTIME& a, const SYSTEMTIME& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond && a.wMilliseconds == b.wMilliseconds;
}

// Milliseconds are not printed, so two times that differ only there give the same text.
std::string Text(const SYSTEMTIME& s)
{
    // Even six WORD values of five digits with five separators need 35 characters and a
    // terminator, so 64 is enough for invalid dates too.
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", s.wYear, s.wMonth, s.wDay, s.wHour, s.wMinute,
             s.wSecond);
    return buffer;
}

// Uses EXPECT and not ASSERT because a function that returns a value cannot hold a fatal
// assertion. After a failure the caller therefore still goes on with the returned record.
TIME_ZONE_INFORMATION Record(const char* ianaId)
{
    TIME_ZONE_INFORMATION tzi{};
    std::u16string name = platform::ZoneNameForIanaId(ianaId);
    EXPECT_TRUE(platform::MakeZoneRecord(ianaId, name, u"", tzi)) << ianaId;
    return tzi;
}

} // namespace

TEST(TimeZones, LocalZoneFollowsTz)
{
    // Biases are minutes to add to local time to get UTC, so Berlin at UTC+1 has -60 and New York
    // at UTC-5 has 300. The week columns are compared with wDay, which in a transition date is the
    // occurrence of the weekday in the month, with 5 for the last. Month 0 marks a zone without
    // daylight time.
    const struct { const char* tz; const char16_t* name; LONG bias, daylightBias; WORD stdMonth, stdWeek, dstMonth, dstWeek; } cases[] = {
        {"UTC", u"Coordinated Universal Time", 0, 0, 0, 0, 0, 0},
        {"Europe/Berlin", u"W. Europe Standard Time", -60, -60, 10, 5, 3, 5},
        {"Australia/Sydney", u"AUS Eastern Standard Time", -600, -60, 4, 1, 10, 1},
        {"America/New_York", u"Eastern Standard Time", 300, -60, 11, 1, 3, 2},
    };
    for (const auto& c : cases) {
        ScopedTimeZone tz(c.tz);
        TIME_ZONE_INFORMATION tzi{};
        GetTimeZoneInformation(&tzi);
        EXPECT_EQ(std::u16string(tzi.StandardName), c.name) << c.tz;
        EXPECT_EQ(tzi.Bias, c.bias) << c.tz;
        EXPECT_EQ(tzi.StandardBias, 0) << c.tz;
        EXPECT_EQ(tzi.DaylightBias, c.daylightBias) << c.tz;
        EXPECT_EQ(tzi.StandardDate.wMonth, c.stdMonth) << c.tz;
        EXPECT_EQ(tzi.StandardDate.wDay, c.stdWeek) << c.tz;
        EXPECT_EQ(tzi.DaylightDate.wMonth, c.dstMonth) << c.tz;
        EXPECT_EQ(tzi.DaylightDate.wDay, c.dstWeek) << c.tz;
        // The TZ value UTC is reported under its tzdata name Etc/UTC; the other ids must come back
        // unchanged.
        EXPECT_EQ(platform::GetLocalIanaZoneId(), c.tz == std::string("UTC") ? "Etc/UTC" : c.tz);
    }
}

TEST(TimeZones, CurrentStateFollowsTheSeasonOfEachHemisphere)
{
    // The same two months give opposite states in Berlin and Sydney, so a rule that assumes
    // daylight time lies within one calendar year fails on the Sydney rows.
    const struct { const char* tz; WORD month; DWORD state; } cases[] = {
        {"Europe/Berlin", 7, TIME_ZONE_ID_DAYLIGHT}, {"Europe/Berlin", 1, TIME_ZONE_ID_STANDARD},
        {"Australia/Sydney", 7, TIME_ZONE_ID_STANDARD}, {"Australia/Sydney", 1, TIME_ZONE_ID_DAYLIGHT},
        {"UTC", 7, TIME_ZONE_ID_UNKNOWN},
    };
    for (const auto& c : cases) {
        ScopedTimeZone tz(c.tz);
        // The state depends on the current time, so the clock is fixed to the middle of the month,
        // well away from a transition.
        ScopedClock clock(2024, c.month, 15);
        TIME_ZONE_INFORMATION tzi{};
        // TIME_ZONE_ID_UNKNOWN is the answer for a zone that has no daylight time, not a failure.
        EXPECT_EQ(GetTimeZoneInformation(&tzi), c.state) << c.tz << " month " << c.month;
    }
}

TEST(TimeZones, RecordConversionsSwitchAtTheTransitions)
{
    ScopedTimeZone tz("UTC"); // the records below are not the computer's zone
    // Most rows come in pairs, the last minute before a change and the first minute of it. In
    // Berlin on 31 March 2024, 00:59 UTC plus 1 hour is 01:59, and 01:00 UTC plus 2 hours is
    // 03:00. The 2023 row has the change on the 26th, so the last Sunday must be worked out for
    // each year. Sydney changes on the UTC day before its local date, and its December row crosses
    // into the next local year. Kolkata covers an offset of 5 hours 30 minutes without daylight
    // time.
    const struct { const char* zone; SYSTEMTIME utc, local; } cases[] = {
        {"Europe/Berlin", St(2024, 3, 31, 0, 59), St(2024, 3, 31, 1, 59)},
        {"Europe/Berlin", St(2024, 3, 31, 1, 0), St(2024, 3, 31, 3, 0)},
        {"Europe/Berlin", St(2024, 10, 27, 0, 59), St(2024, 10, 27, 2, 59)},
        {"Europe/Berlin", St(2024, 10, 27, 1, 0), St(2024, 10, 27, 2, 0)},
        {"Europe/Berlin", St(2023, 3, 26, 1, 0), St(2023, 3, 26, 3, 0)},
        {"Australia/Sydney", St(2024, 4, 6, 15, 59), St(2024, 4, 7, 2, 59)},
        {"Australia/Sydney", St(2024, 4, 6, 16, 0), St(2024, 4, 7, 2, 0)},
        {"Australia/Sydney", St(2024, 10, 5, 15, 59), St(2024, 10, 6, 1, 59)},
        {"Australia/Sydney", St(2024, 10, 5, 16, 0), St(2024, 10, 6, 3, 0)},
        {"Australia/Sydney", St(2024, 12, 31, 13, 0), St(2025, 1, 1, 0, 0)},
        {"America/New_York", St(2024, 3, 10, 6, 59), St(2024, 3, 10, 1, 59)},
        {"America/New_York", St(2024, 3, 10, 7, 0), St(2024, 3, 10, 3, 0)},
        {"America/New_York", St(2024, 11, 3, 5, 59), St(2024, 11, 3, 1, 59)},
        {"America/New_York", St(2024, 11, 3, 6, 0), St(2024, 11, 3, 1, 0)},
        {"Asia/Kolkata", St(2024, 6, 1, 0, 0), St(2024, 6, 1, 5, 30)},
    };
    for (const auto& c : cases) {
        TIME_ZONE_INFORMATION zone = Record(c.zone);
        SYSTEMTIME local{};
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&zone, &c.utc, &local));
        EXPECT_TRUE(SameDateTime(local, c.local)) << c.zone << " " << Text(c.utc) << " -> " << Text(local);
    }
}

TEST(TimeZones, RecordConversionsRoundTripEveryHourOfAYear)
{
    ScopedTimeZone tz("UTC");
    for (const char* zoneId : {"Europe/Berlin", "Australia/Sydney", "America/Sao_Paulo", "Asia/Tokyo"}) {
        TIME_ZONE_INFORMATION zone = Record(zoneId);
        int mismatches = 0;
        // Starting at half past keeps each probe 30 minutes away from transitions that fall on a
        // full hour.
        int64_t start = platform::SystemTimeToTicks(St(2024, 1, 1, 0, 30));
        // 2024 is a leap year, so 366 * 24 = 8784 probes cover it. One hour is 36000000000 ticks
        // of 100 ns.
        for (int64_t hour = 0; hour < 366 * 24; ++hour) {
            SYSTEMTIME utc = platform::TicksToSystemTimeExact(start + hour * 36000000000LL), local{}, back{};
            ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&zone, &utc, &local));
            ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&zone, &local, &back));
            // In Berlin on 27 October both 00:30 and 01:30 UTC become 02:30 local, and 02:30 is
            // read back as 00:30 UTC, so the 01:30 probe is the one that differs.
            if (!SameDateTime(utc, back))
                ++mismatches;
        }
        // Only the second pass through the repeated autumn hour cannot come back.
        EXPECT_LE(mismatches, 1) << zoneId;
    }
}

TEST(TimeZones, SkippedAndRepeatedHoursReadAsStandardAndDaylight)
{
    ScopedTimeZone tz("UTC");
    TIME_ZONE_INFORMATION berlin = Record("Europe/Berlin");
    // On 31 March the clock jumps from 02:00 to 03:00, so 02:30 does not exist; read as standard
    // time it gives 02:30 - 1 h = 01:30 UTC. On 27 October 02:30 occurs twice; read as daylight
    // time it gives 02:30 - 2 h = 00:30 UTC.
    SYSTEMTIME skipped = St(2024, 3, 31, 2, 30), repeated = St(2024, 10, 27, 2, 30), utc{};
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&berlin, &skipped, &utc));
    EXPECT_EQ(Text(utc), "2024-03-31 01:30:00");
    ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&berlin, &repeated, &utc));
    EXPECT_EQ(Text(utc), "2024-10-27 00:30:00");
}

TEST(TimeZones, ComputerZoneFollowsTheTzdataHistoryBothWays)
{
    // In 1985 daylight time in Germany ended on the last Sunday of September, not of October.
    SYSTEMTIME utc = St(1985, 10, 10, 12, 0), local{}, back{};
    {
        ScopedTimeZone tz("Europe/Berlin");
        // A null zone asks for the computer's zone, so the real 1985 rules apply and 10 October is
        // already standard time: 12:00 + 1 h = 13:00.
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
        EXPECT_EQ(Text(local), "1985-10-10 13:00:00");
        TIME_ZONE_INFORMATION current{};
        GetTimeZoneInformation(&current);
        // This record describes the computer's own zone, so it must follow the history as null
        // does. By the yearly rule 13:00 would be daylight time and come back as 11:00 UTC instead
        // of 12:00.
        ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(&current, &local, &back));
        EXPECT_EQ(Text(back), Text(utc));
    }
    {
        // With TZ at UTC the same Berlin record no longer matches the computer's zone, so its
        // present rule is applied to 1985 and 10 October counts as daylight time.
        ScopedTimeZone tz("UTC");
        TIME_ZONE_INFORMATION berlin = Record("Europe/Berlin");
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(&berlin, &utc, &local));
        EXPECT_EQ(Text(local), "1985-10-10 14:00:00"); // the record's yearly rule
    }
    {
        ScopedTimeZone tz("Australia/Sydney");
        // The names are for the southern seasons: July has the standard offset of 10 hours and
        // January the daylight offset of 11.
        SYSTEMTIME winter = St(2024, 7, 1, 0, 0), summer = St(2024, 1, 1, 0, 0);
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &winter, &local));
        EXPECT_EQ(Text(local), "2024-07-01 10:00:00");
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &summer, &local));
        EXPECT_EQ(Text(local), "2024-01-01 11:00:00");
    }
}

TEST(TimeZones, ConversionsRefuseWhatIsNoTime)
{
    ScopedTimeZone tz("Europe/Berlin");
    SYSTEMTIME out{};
    // The values are, in turn, a month past 12, 29 February of a common year, a day before the
    // 1601 start of file times, and an hour past 23.
    for (SYSTEMTIME bad : {St(2024, 13, 1, 0, 0), St(2023, 2, 29, 0, 0), St(1600, 12, 31, 0, 0), St(2024, 1, 1, 24, 0)}) {
        // Cleared first, so that an error code left by an earlier call cannot pass for the one
        // expected below.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToTzSpecificLocalTime(nullptr, &bad, &out)) << Text(bad);
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_FALSE(TzSpecificLocalTimeToSystemTime(nullptr, &bad, &out)) << Text(bad);
    }
}

// A zone record read from the registry or a stored item may hold any biases: one beyond a day from
// UTC (the sums overflowed 32 bits) is no zone, and converting by it is refused; a day is still one.
TEST(TimeZones, ConversionsRefuseARecordBeyondADayFromUtc)
{
    ScopedTimeZone tz("UTC");
    // The limit applies to the sum of Bias with the standard or the daylight bias, and a day is
    // 1440 minutes. In the fourth row the standard sum is a harmless -60, but -60 - 1381 = -1441
    // refuses the record. In the last row 0x7FFFFFFF added to itself would wrap to -2 in 32 bits
    // and look like a valid offset, so the sum needs a wider type.
    const struct { LONG bias, standardBias, daylightBias; bool converts; } cases[] = {
        {-1440, 0, 0, true},           {1440, 0, 0, true},         {-1441, 0, 0, false},
        {-60, 0, -1381, false},        {LONG(0x80000000), -43200, 0, false},
        {0x7FFFFFFF, 0x7FFFFFFF, 0, false},
    };
    const SYSTEMTIME noon = St(2024, 6, 1, 12, 0);
    for (const auto& c : cases) {
        // The transition dates stay Berlin's, so the record still has two seasons and both biases
        // matter.
        TIME_ZONE_INFORMATION zone = Record("Europe/Berlin");
        zone.Bias = c.bias;
        zone.StandardBias = c.standardBias;
        zone.DaylightBias = c.daylightBias;
        SYSTEMTIME out{};
        SetLastError(0);
        EXPECT_EQ(bool(SystemTimeToTzSpecificLocalTime(&zone, &noon, &out)), c.converts) << c.bias;
        EXPECT_EQ(bool(TzSpecificLocalTimeToSystemTime(&zone, &noon, &out)), c.converts) << c.bias;
        if (!c.converts)
            EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
}

TEST(TimeZones, LocalFileTimesUseTheOffsetOfTheirOwnInstant)
{
    ScopedTimeZone tz("Europe/Berlin");
    ScopedClock clock(2024, 7, 15); // now is summer; a winter file time still gets +1 hour
    // Each pair holds a UTC time and the hours Berlin is ahead at that time.
    for (const auto& [utc, hours] : {std::pair{St(2024, 1, 10, 8, 0), 1}, std::pair{St(2024, 7, 10, 8, 0), 2}}) {
        FILETIME ft{}, local{}, back{};
        ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
        ASSERT_TRUE(FileTimeToLocalFileTime(&ft, &local));
        EXPECT_EQ(platform::FileTimeToTicks(local) - platform::FileTimeToTicks(ft), hours * 36000000000LL);
        // The way back has to find the offset from the local date: 10:00 on 10 July minus 2 hours
        // is 08:00 UTC again.
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(platform::FileTimeToTicks(back), platform::FileTimeToTicks(ft));
    }
}

TEST(TimeZones, SystemZoneListHasTheZoneNamesAndRecords)
{
    auto zones = platform::EnumSystemTimeZones();
    ASSERT_GT(zones.size(), 100u);
    std::set<std::u16string> keys, displays;
    // Both pointers point into zones, so the vector must not be changed while they are in use.
    const platform::SystemTimeZone* berlin = nullptr;
    const platform::SystemTimeZone* utc = nullptr;
    for (const auto& z : zones) {
        // insert reports false in second for a value already present, so a repeated key or display
        // name fails here.
        EXPECT_TRUE(keys.insert(z.keyName).second);
        EXPECT_TRUE(displays.insert(z.displayName).second) << CStringA(CString(z.displayName.c_str())).GetString();
        // The bytes hold the numbers of a record without its names: three 4-byte biases and two
        // 16-byte dates, 12 + 32 = 44.
        EXPECT_EQ(z.tzi.size(), 44u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(z.displayName.rfind(u"(UTC", 0), 0u);
        if (z.keyName == u"W. Europe Standard Time")
            berlin = &z;
        if (z.keyName == u"UTC")
            utc = &z;
    }
    ASSERT_TRUE(berlin && utc);
    EXPECT_EQ(berlin->ianaId, "Europe/Berlin");
    EXPECT_EQ(berlin->displayName.rfind(u"(UTC+01:00) ", 0), 0u);
    TIME_ZONE_INFORMATION tzi{};
    ASSERT_TRUE(platform::ParseTziBytes(berlin->tzi, tzi));
    EXPECT_EQ(tzi.Bias, -60);
    EXPECT_EQ(tzi.DaylightDate.wMonth, 3);
    EXPECT_EQ(utc->standardName, u"Coordinated Universal Time");
    // Sizes just below and above 44 must both be refused, so the parser cannot accept a longer
    // block and ignore its tail.
    EXPECT_FALSE(platform::ParseTziBytes(std::vector<BYTE>(40), tzi));
    EXPECT_FALSE(platform::ParseTziBytes(std::vector<BYTE>(48), tzi));
}

TEST(SystemTimeCalls, FileTimesSplitAndJoinWithinThePlatformRange)
{
    // Zero is a valid file time, the first instant of the range, and must not be treated as
    // missing.
    FILETIME zero{0, 0};
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&zero, &st));
    EXPECT_EQ(Text(st), "1601-01-01 00:00:00");
    EXPECT_EQ(st.wDayOfWeek, 1); // a Monday
    // With the top bit set the value does not fit a signed 64-bit tick count, and the conversion
    // has to refuse it.
    FILETIME tooLarge{0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_FALSE(FileTimeToSystemTime(&tooLarge, &st));

    // A leap day in the last minute with odd milliseconds shows a lost field or a wrong carry. The
    // weekday goes in as 0 and must come back computed: 29 February 2024 was a Thursday, 4.
    SYSTEMTIME t{2024, 2, 0, 29, 23, 59, 58, 123};
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&t, &ft));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_TRUE(SameDateTime(t, back));
    EXPECT_EQ(back.wDayOfWeek, 4);
    SYSTEMTIME before1601 = St(1600, 12, 31, 0, 0);
    EXPECT_FALSE(SystemTimeToFileTime(&before1601, &ft));
}

namespace {

// The computer's local time of a UTC instant (milliseconds since 1601) as the platform converts it.
int64_t PlatformLocalMs(int64_t utcMs)
{
    const SYSTEMTIME utc = platform::TicksToSystemTimeExact(utcMs * platform::kTicksPerMs);
    SYSTEMTIME local{};
    EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) << Text(utc);
    // The input was a whole number of milliseconds, so this division drops nothing as long as the
    // zone's offset is whole milliseconds too.
    return platform::SystemTimeToTicks(local) / platform::kTicksPerMs;
}

} // namespace

// The computer's offsets, remembered between two transitions of its zone, are ICU's own offsets at every
// instant: just before, at and after each transition from 1900 to 2060 (walked forwards and backwards,
// so each side is met first and from a remembered neighbour), and at scattered instants in between.
TEST(TimeZones, RememberedOffsetsOfTheComputersZoneAreTheZonesOwn)
{
    // ICU counts milliseconds from 1970 and the platform from 1601. Subtracting this goes from
    // platform to ICU time, adding it goes back.
    const int64_t epochMs = platform::kFileTimeUnixEpoch / platform::kTicksPerMs;
    for (const char* id : {"Europe/Berlin", "America/New_York", "Australia/Lord_Howe", "America/Sao_Paulo",
                           "Africa/Casablanca", "Pacific/Apia", "Asia/Tokyo", "Europe/Moscow"}) {
        ScopedTimeZone tz(id);
        // The transitions can be walked only through BasicTimeZone, hence the cast; the assertion
        // below stops the test if it gives null.
        std::unique_ptr<icu::BasicTimeZone> zone(
            dynamic_cast<icu::BasicTimeZone*>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id))));
        ASSERT_TRUE(zone) << id;
        // Compares local minus UTC with ICU's raw plus daylight offset. The fatal assertion inside
        // leaves only this lambda, not the test.
        auto expectOwnOffset = [&](int64_t utcMs) {
            int32_t raw = 0, dst = 0;
            UErrorCode status = U_ZERO_ERROR;
            // The false says that the time given is UTC and not local wall time.
            zone->getOffset(double(utcMs - epochMs), false, raw, dst, status);
            ASSERT_TRUE(U_SUCCESS(status));
            EXPECT_EQ(PlatformLocalMs(utcMs) - utcMs, int64_t(raw) + dst)
                << id << " " << Text(platform::TicksToSystemTimeExact(utcMs * platform::kTicksPerMs));
        };
        std::vector<int64_t> probes;
        const SYSTEMTIME from = St(1900, 1, 1, 0, 0), to = St(2060, 1, 1, 0, 0);
        const int64_t fromMs = platform::SystemTimeToTicks(from) / platform::kTicksPerMs;
        const int64_t toMs = platform::SystemTimeToTicks(to) / platform::kTicksPerMs;
        icu::TimeZoneTransition transition;
        // The false excludes the start time itself, so continuing from the transition just found
        // moves on to the next one and the loop cannot stick. It ends when ICU has no further
        // transition or at the year 2060.
        for (UDate at = double(fromMs - epochMs); zone->getNextTransition(at, false, transition);) {
            at = transition.getTime();
            const int64_t ms = int64_t(at) + epochMs;
            if (ms >= toMs)
                break;
            for (const int64_t step : {-3600000LL, -1LL, 0LL, 1LL, 3600000LL})
                probes.push_back(ms + step);
        }
        // Each transition adds five probes, so more than 20 means at least five were found.
        // Without this check an empty walk would pass unnoticed.
        ASSERT_GT(probes.size(), 20u) << id;
        // 97 hours are four days and one hour, so the hour of the day moves on with each probe,
        // and the extra 7 ms keep the probes off round times.
        for (int64_t ms = fromMs; ms < toMs; ms += 97LL * 3600000 + 7)
            probes.push_back(ms);
        for (const int64_t ms : probes)
            expectOwnOffset(ms);
        for (auto ms = probes.rbegin(); ms != probes.rend(); ++ms)
            expectOwnOffset(*ms);
    }
}

// A hold keeps the computer's zone of its start for the conversions of its thread, through a change of
// TZ; a hold within it keeps the zone of its own start until it ends; other threads are not held; after
// the last hold the zone TZ names is taken again.
TEST(TimeZones, AHeldComputerZoneOutlastsAChangeOfTz)
{
    const SYSTEMTIME winter = St(2026, 1, 15, 12, 0);
    // Noon UTC in January tells the zones apart by the hour alone: 13 in Berlin, 21 in Tokyo and 7
    // in New York.
    auto localHour = [&] {
        SYSTEMTIME local{};
        EXPECT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &winter, &local));
        return int(local.wHour);
    };
    ScopedTimeZone berlin("Europe/Berlin");
    {
        // The hold must start before TZ is changed, since it keeps the zone that is current at its
        // start, here Berlin.
        platform::LocalZoneHold hold;
        ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(localHour(), 13);
        {
            platform::LocalZoneHold nested; // the zone TZ names now, until it ends
            EXPECT_EQ(localHour(), 21);
        }
        // The end of the inner hold must bring back the outer hold's Berlin, not the Tokyo that TZ
        // names.
        EXPECT_EQ(localHour(), 13);
        int otherThread = 0;
        // The new thread has no hold of its own and so sees Tokyo. The join comes before the read,
        // so otherThread is set by then.
        std::thread([&] { otherThread = localHour(); }).join();
        EXPECT_EQ(otherThread, 21);
    }
    // Locals end in reverse order, so TZ was back at Berlin before the outer hold ended.
    EXPECT_EQ(localHour(), 13);
    ScopedTimeZone newYork("America/New_York");
    EXPECT_EQ(localHour(), 7);
}

// A thread remembers the transitions it asked for: conversions by many records over many years, asked in
// turn on one thread (its memory full of other zones' and years' transitions), give what each gives on a
// thread of its own, which remembers nothing yet.
TEST(TimeZones, RememberedTransitionsGiveWhatAFreshThreadGives)
{
    ScopedTimeZone tz("UTC");
    const char* zoneIds[] = {"Europe/Berlin", "America/New_York", "Australia/Sydney", "Australia/Lord_Howe",
                             "America/Santiago", "Pacific/Auckland", "America/Havana", "Asia/Tokyo"};
    // One conversion to run; toUtc selects its direction.
    struct Case {
        TIME_ZONE_INFORMATION zone;
        SYSTEMTIME time;
        bool toUtc;
    };
    std::vector<Case> cases;
    for (const char* zoneId : zoneIds) {
        const TIME_ZONE_INFORMATION zone = Record(zoneId);
        // Eight zones, eleven years, twelve months and two directions make 2112 cases. Days run
        // from 3 to 25 and hours from 0 to 3, so each date is valid in its month.
        for (WORD year = 1995; year <= 2045; year += 5)
            for (WORD month = 1; month <= 12; month += 1)
                for (const bool toUtc : {false, true})
                    cases.push_back({zone, St(year, month, WORD(1 + month * 2), WORD(month % 4), 30), toUtc});
    }
    auto convert = [](const Case& c) {
        SYSTEMTIME out{};
        const BOOL ok = c.toUtc ? TzSpecificLocalTimeToSystemTime(&c.zone, &c.time, &out)
                                : SystemTimeToTzSpecificLocalTime(&c.zone, &c.time, &out);
        // A refusal becomes a text as well, so a conversion refused on one thread and done on the
        // other counts as a difference.
        return ok ? Text(out) : std::string("refused");
    };
    int checked = 0;
    // Stepping by 7 over 2112 cases checks 302 of them. As 7 is odd and the directions alternate,
    // both directions get checked.
    for (size_t i = 0; i < cases.size(); i += 7) {
        std::string alone;
        // A new thread for each case starts with an empty memory. It is joined before alone is
        // read.
        std::thread([&] { alone = convert(cases[i]); }).join();
        EXPECT_EQ(convert(cases[i]), alone) << i;
        for (size_t j = i + 1; j < std::min(cases.size(), i + 7); ++j)
            convert(cases[j]); // the next cases fill the memory in between
        ++checked;
    }
    EXPECT_GT(checked, 250);
}

// The record comparison reads each name up to its terminator, as ZoneRecordName gives it: what follows a
// terminator does not count, a name of all 32 units counts whole.
TEST(TimeZones, SameZoneRecordComparesTheNamesAsTheirTextsRead)
{
    const TIME_ZONE_INFORMATION base = Record("Europe/Berlin");
    // Takes the names with their terminators included and fills the rest of each array with a
    // visible character, so a comparison that reads past a terminator meets non-zero units. A name
    // must not exceed 32 units, or the copy would run past the array.
    auto named = [&](const std::u16string& standard, const std::u16string& daylight) {
        TIME_ZONE_INFORMATION tzi = base;
        std::fill(std::begin(tzi.StandardName), std::end(tzi.StandardName), u'#');
        std::fill(std::begin(tzi.DaylightName), std::end(tzi.DaylightName), u'%');
        std::copy(standard.begin(), standard.end(), tzi.StandardName);
        std::copy(daylight.begin(), daylight.end(), tzi.DaylightName);
        return tzi;
    };
    // These fill the array with no room for a terminator and differ in the last unit alone, so a
    // comparison that stops at 31 units would call them equal.
    const std::u16string full(32, u'x'), fullOther = std::u16string(31, u'x') + u'y';
    // The explicit lengths count the terminator, which the string would otherwise lose: nine
    // characters of text give 10. The first two records are equal on purpose, and the others
    // differ by a letter, a trailing space, an empty name or a full one.
    const TIME_ZONE_INFORMATION records[] = {
        named(std::u16string(u"W. Europe\0", 10), std::u16string(u"Summer\0", 7)),
        named(std::u16string(u"W. Europe\0", 10), std::u16string(u"Summer\0", 7)),
        named(std::u16string(u"W. Europa\0", 10), std::u16string(u"Summer\0", 7)),
        named(std::u16string(u"W. Europe \0", 11), std::u16string(u"Summer\0", 7)),
        named(std::u16string(u"W. Europe\0", 10), std::u16string(u"\0", 1)),
        named(std::u16string(u"\0", 1), std::u16string(u"\0", 1)),
        named(full, std::u16string(u"\0", 1)),
        named(fullOther, std::u16string(u"\0", 1)),
        named(std::u16string(u"W. Europe\0", 10), full),
    };
    for (const auto& a : records) {
        // Each record meets each, itself included and in both orders, so the comparison is also
        // checked for symmetry.
        for (const auto& b : records) {
            const bool byTexts = platform::SameZoneRules(a, b) &&
                                 platform::ZoneRecordName(a.StandardName) == platform::ZoneRecordName(b.StandardName) &&
                                 platform::ZoneRecordName(a.DaylightName) == platform::ZoneRecordName(b.DaylightName);
            EXPECT_EQ(platform::SameZoneRecord(a, b), byTexts)
                << &a - records << " " << &b - records;
        }
    }
    TIME_ZONE_INFORMATION otherRules = records[0];
    // The names stay the same here, so the difference has to come from the rules alone.
    otherRules.DaylightBias -= 30;
    EXPECT_FALSE(platform::SameZoneRecord(records[0], otherRules));
    EXPECT_TRUE(platform::SameZoneRecord(records[0], records[1]));
}

// The recurrence tests of the function library against the program's own recurrence engine: the
// database must find exactly the items whose occurrences the program shows.
#include "items/CBaseRecurrenceImpl.h"
#include "engine/udf/functions/CRecurrenceImpl.h"
#include "engine/EngineTestSupport.h"
#include "db/IscTimestamp.h"
#include "engine/udf/functions/RecurrenceChecks.h"
#include "core/dates/SupportTimeZone.h"
#include "platform/dates/TimeZones.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testsupport::Date;

using namespace recur;
using enginetest::FunctionLibraryDatabase;
using dbtest::QueryInt;

namespace {

// The program's recurrence part as an item carries it.
class ProgramPattern : public CBaseRecurrenceImpl {
public:
    // SeriesTable fills these arguments by position in nested braces, so their order matters. A
    // series with an end needs kHasEnd in the flags as well as the date, because the helpers below
    // read the end only when HasEnd() says so.
    ProgramPattern(DWORD flags, int firstDayOfWeek, int interval, int dayOfMonth, const COleDateTime& start,
                   const COleDateTime& end = COleDateTime())
    {
        // The casts cut the values down silently, so a week start or day of month must fit in a
        // byte and the interval in 16 bits.
        SetRecurrence(flags, BYTE(firstDayOfWeek), WORD(interval), BYTE(dayOfMonth), 0, start, end);
    }
    BOOL IsRecurring() const override { return m_flags != 0; }
};

// The span takes days, hours, minutes and seconds. Larger minute counts carry over, so 24 * 60
// gives one day and 24 * 60 * 400 gives 400 days.
COleDateTimeSpan Minutes(int minutes)
{
    return COleDateTimeSpan(0, 0, minutes, 0);
}

// Whole seconds are the finest step here. Both the SQL literals and the failure messages use this
// form, so a failing range can be pasted into a query.
std::string Text(const COleDateTime& date)
{
    return std::string(CStringA(date.Format(u"%Y-%m-%d %H:%M:%S")).GetString());
}

std::string Sql(const COleDateTime& date)
{
    return "TIMESTAMP '" + Text(date) + "'";
}

// Both comparisons must hold, so two dates that count as equal are never before one another, even
// if operator< would order them. The half-open range tests below rest on this.
bool Before(const COleDateTime& a, const COleDateTime& b)
{
    return a < b && a != b;
}

// Whether any occurrence of the program's pattern, lasting `length` (0 counts as one minute),
// overlaps [from, to): every occurrence from the start is walked.
bool ProgramShowsOccurrence(const ProgramPattern& pattern, const COleDateTime& from, const COleDateTime& to,
                            COleDateTimeSpan length)
{
    // An empty or reversed range overlaps nothing, even when it lies inside an occurrence.
    if (!Before(from, to))
        return false;
    if (double(length) == 0.0)
        length = Minutes(1);
    // The start date is taken as the first occurrence without asking the pattern, so a series used
    // here must start on a day that fits its own rule, as 6 January 2025, a Monday, does for the
    // weekly one.
    COleDateTime occurrence = pattern.GetStartDate();
    // The bound ends the walk for a pattern without an end. For a daily series 20000 steps are
    // more than 54 years, far beyond the ranges RangesAround builds.
    for (int i = 0; i < 20000; ++i) {
        // An occurrence exactly at the end date still counts. With an end of 6 March 09:00 the one
        // at that time is examined and the one on 13 March stops the walk.
        if (pattern.HasEnd() && Before(pattern.GetEndDate(), occurrence))
            return false;
        // Occurrences come in ascending order, so once one starts at or after the end of the range
        // no later one can overlap it.
        if (!Before(occurrence, to))
            return false;
        // The comparison is strict: an occurrence from 09:00 to 10:00 does not overlap a range
        // that starts at 10:00.
        if (Before(from, occurrence + length))
            return true;
        COleDateTime next;
        if (!pattern.GetFollowingOccurrence(occurrence, next))
            return false;
        occurrence = next;
    }
    return false;
}

// Each byte becomes two digits, high half first, which is the form of a Firebird x'' literal.
// StoreZones relies on the fixed two digits when it cuts off or adds one byte.
std::string HexOf(const void* bytes, size_t count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (size_t i = 0; i < count; ++i) {
        const BYTE b = static_cast<const BYTE*>(bytes)[i];
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

// The zones the items of the tests live in, stored as the schema stores them (a blob of the record).
struct Zones {
    // The braces zero the whole record. For UTC that leaves a bias of 0 and no clock changes, and
    // it gives the unused ends of the name arrays a fixed value before the raw bytes are stored.
    TIME_ZONE_INFORMATION utc{};
    TIME_ZONE_INFORMATION berlin{};
    TIME_ZONE_INFORMATION newYork{};
};

Zones MakeZones()
{
    Zones zones;
    // Three UTF-16 characters and the terminator make the 8 bytes.
    std::memcpy(zones.utc.StandardName, u"UTC", 8);
    // The function returns a value, so GoogleTest's ASSERT macros cannot be used here. A zone that
    // cannot be made is reported and the test carries on.
    EXPECT_TRUE(platform::MakeZoneRecord("Europe/Berlin", u"W. Europe Standard Time", u"W. Europe Daylight Time",
                                         zones.berlin));
    EXPECT_TRUE(platform::MakeZoneRecord("America/New_York", u"Eastern Standard Time", u"Eastern Daylight Time",
                                         zones.newYork));
    return zones;
}

// Zone ids of the ZONES table: 1 UTC, 2 Berlin, 3 New York, 4 one byte short, 5 one byte long, 6 NULL.
void StoreZones(CDbDataBase& db, const Zones& zones)
{
    // Records 4 and 5 are built from this text: dropping two digits leaves 171 bytes, and adding
    // "00" makes 173, against the 172 of a whole record.
    const std::string utc = HexOf(&zones.utc, sizeof zones.utc);
    dbtest::Exec(db, {"CREATE TABLE ZONES (ID INTEGER NOT NULL PRIMARY KEY, Z BLOB SUB_TYPE 0)",
                          "INSERT INTO ZONES VALUES (1, x'" + utc + "')",
                          "INSERT INTO ZONES VALUES (2, x'" + HexOf(&zones.berlin, sizeof zones.berlin) + "')",
                          "INSERT INTO ZONES VALUES (3, x'" + HexOf(&zones.newYork, sizeof zones.newYork) + "')",
                          "INSERT INTO ZONES VALUES (4, x'" + utc.substr(2) + "')",
                          "INSERT INTO ZONES VALUES (5, x'" + utc + "00')",
                          "INSERT INTO ZONES VALUES (6, NULL)"});
}

struct Series {
    const char* name;
    ProgramPattern pattern;    // in the item's own time (the zone's local time)
    COleDateTimeSpan length;   // of one occurrence, at most the shortest gap
};

// FCHECKRANGE for a series whose start (in the zone's time) and range (UTC) are given.
long long CheckRangeInDatabase(CDbDataBase& db, const ProgramPattern& pattern, const COleDateTimeSpan& length,
                               const TIME_ZONE_INFORMATION* zone, int zoneId, int allDay, const COleDateTime& fromUtc,
                               const COleDateTime& toUtc)
{
    // The pattern keeps the zone's local time while FCHECKRANGE is given the start in UTC. A null
    // zone leaves the start as it is, which suits all-day items and the UTC record; otherwise
    // `zone` and `zoneId` must name the same zone.
    COleDateTime startUtc = pattern.GetStartDate();
    if (zone) {
        EXPECT_TRUE(ZoneTimeToUtc(zone, &startUtc));
    }
    // The function gets the first occurrence as a start and an end, so the length travels as their
    // difference. The series' end date is passed in the item's own time, not converted. A series
    // without an end passes 1 January 2100, and its flags lack kHasEnd.
    const std::string sql = "SELECT FCHECKRANGE(" + Sql(fromUtc) + ", " + Sql(toUtc) + ", " + Sql(startUtc) + ", " +
                            Sql(startUtc + length) + ", (SELECT Z FROM ZONES WHERE ID = " + std::to_string(zoneId) +
                            "), " + std::to_string(allDay) + ", " + std::to_string(pattern.GetRecurrenceFlags()) +
                            ", " + std::to_string(pattern.GetFirstDayOfWeek()) + ", " +
                            std::to_string(pattern.GetInterval()) + ", " + std::to_string(pattern.GetDayOfMonth()) +
                            ", " + Sql(pattern.HasEnd() ? pattern.GetEndDate() : Date(2100, 1, 1)) +
                            ") FROM RDB$DATABASE";
    // RDB$DATABASE holds one row, so the query gives exactly one answer.
    return QueryInt(db, sql);
}

// Ranges around some occurrences: overlapping the start, the middle, the last minute; touching
// before and after; before the series; long ones.
std::vector<std::pair<COleDateTime, COleDateTime>> RangesAround(const ProgramPattern& pattern,
                                                                const COleDateTimeSpan& length)
{
    std::vector<std::pair<COleDateTime, COleDateTime>> ranges;
    COleDateTime occurrence = pattern.GetStartDate();
    const COleDateTimeSpan hour = Minutes(60);
    // This range ends an hour before the first occurrence, so it must find nothing whatever the
    // length.
    ranges.push_back({occurrence - Minutes(24 * 60), occurrence - hour});
    for (int n = 0; n < 12; ++n) {
        // Occurrences 0, 4 and 8 get six ranges each. A walk of all twelve steps therefore gives
        // 20 ranges, counting the one before the series and the one far after it.
        if (n % 4 == 0) {
            // A zero-length occurrence ends one minute after its start, so the ranges at its end
            // must be placed by that minute, not by the zero.
            const COleDateTimeSpan effective = double(length) == 0.0 ? Minutes(1) : length;
            ranges.push_back({occurrence - hour, occurrence});                   // ends as it starts
            ranges.push_back({occurrence - Minutes(10), occurrence + Minutes(1)});
            ranges.push_back({occurrence + effective - Minutes(1), occurrence + effective + hour});
            ranges.push_back({occurrence + effective, occurrence + effective + hour}); // starts as it ends
            ranges.push_back({occurrence + Minutes(30), occurrence + Minutes(30)});    // empty
            // Three days from the second minute on. For a zero-length series this begins just as
            // the occurrence ends, so only a later occurrence could be found.
            ranges.push_back({occurrence + Minutes(1), occurrence + Minutes(24 * 60 * 3)});
        }
        COleDateTime next;
        if (!pattern.GetFollowingOccurrence(occurrence, next))
            break;
        occurrence = next;
    }
    // One day long and 400 days after the last occurrence reached, so the database must answer far
    // from the start of the series. An ended series must find nothing there.
    ranges.push_back({occurrence + Minutes(24 * 60 * 400), occurrence + Minutes(24 * 60 * 401)});
    return ranges;
}

std::vector<Series> SeriesTable()
{
    // The numbers in the inner braces are flags, week start (2 Monday, 1 Sunday), interval and day
    // of month. The March 2025 starts lie close to the clock changes in New York (9 March) and
    // Berlin (30 March). The 23:30 series runs past midnight to 00:15, and day 31 and 29 February
    // are dates that some months or years lack.
    return {
        {"daily every 2 days at 08:00 for 90 minutes", {kDaily | kIntervalForm, 2, 2, 0, Date(2025, 3, 20, 8)}, Minutes(90)},
        {"every weekday at 17:30 for 30 minutes", {kDaily | kSecondForm, 2, 1, 0, Date(2025, 3, 27, 17, 30)}, Minutes(30)},
        {"weekly Monday 09:00 for one hour", {kWeekly | kIntervalForm | kMonday, 2, 1, 0, Date(2025, 1, 6, 9)}, Minutes(60)},
        {"Monday, Wednesday, Friday every 2 weeks", {kWeekly | kIntervalForm | kMonday | kWednesday | kFriday, 2, 2, 0,
                                                     Date(2025, 3, 10, 23, 30)}, Minutes(45)},
        {"Sunday and Monday every 2 weeks, weeks from Sunday",
         {kWeekly | kIntervalForm | kSunday | kMonday, 1, 2, 0, Date(2025, 1, 6, 12)}, Minutes(120)},
        {"monthly on day 31", {kMonthly | kIntervalForm, 2, 1, 31, Date(2024, 1, 31, 9)}, Minutes(60 * 24)},
        {"monthly second Tuesday", {kMonthly | kSecondForm | kSecond | kTuesday, 2, 1, 0, Date(2024, 1, 9, 10)},
         Minutes(60)},
        {"monthly last weekday", {kMonthly | kSecondForm | kLast | kWorkWeekday, 2, 1, 0, Date(2024, 1, 31, 16)},
         Minutes(60)},
        {"yearly from 29 February", {kYearly | kIntervalForm, 2, 1, 29, Date(2024, 2, 29, 12)}, Minutes(0)},
        {"weekly with an end date", {kWeekly | kIntervalForm | kThursday | kHasEnd, 2, 1, 0, Date(2025, 2, 6, 9),
                                     Date(2025, 3, 6, 9)}, Minutes(60)},
    };
}

} // namespace

// Each series is tried in each zone setting with the ranges built around its occurrences. The
// expected answer comes from walking the program's pattern, never from a fixed table, so a
// mismatch means that the two engines disagree.
TEST(FunctionLibraryRecurrence, RangeTestsAgreeWithTheProgramsEngine)
{
    FunctionLibraryDatabase database;
    const Zones zones = MakeZones();
    StoreZones(database.Db(), zones);
    // `zone` drives the conversions on the test's side and `zoneId` picks the blob the database
    // reads, so both must describe the same zone. The all-day setting converts nothing and points
    // at the NULL record.
    const struct {
        const char* name;
        const TIME_ZONE_INFORMATION* zone;
        int zoneId;
        int allDay;
    } settings[] = {
        {"timed, UTC", &zones.utc, 1, 0},
        {"timed, Berlin", &zones.berlin, 2, 0},
        {"timed, New York", &zones.newYork, 3, 0},
        {"all day", nullptr, 6, 1},
    };
    // Counts of the expected answers. Without them a table whose ranges all missed, or all hit,
    // would still pass.
    int overlapping = 0, apart = 0;
    for (const auto& s : settings)
        for (const Series& series : SeriesTable())
            for (const auto& [from, to] : RangesAround(series.pattern, series.length)) {
                // The program moves a UTC range into the item's zone the same way.
                COleDateTime fromUtc = from, toUtc = to;
                // The ranges are built in the item's own time, so they have to become UTC before
                // the database sees them.
                if (s.zone) {
                    ASSERT_TRUE(ZoneTimeToUtc(s.zone, &fromUtc));
                    // The end is taken from the width, not converted by itself, so the range keeps
                    // its elapsed length across a clock change. Three days over 30 March 2025 in
                    // Berlin would otherwise shrink to 71 hours.
                    toUtc = fromUtc + (to - from);
                }
                COleDateTime fromLocal = fromUtc;
                // The start is converted back instead of reusing `from`, because a local time
                // inside a clock change, such as 02:30 on 30 March 2025 in Berlin, need not come
                // back unchanged.
                if (s.zone) {
                    ASSERT_TRUE(UtcToZoneTime(s.zone, &fromLocal));
                }
                const bool expected =
                    ProgramShowsOccurrence(series.pattern, fromLocal, fromLocal + (to - from), series.length);
                expected ? ++overlapping : ++apart;
                EXPECT_EQ(CheckRangeInDatabase(database.Db(), series.pattern, series.length, s.zone, s.zoneId,
                                               s.allDay, fromUtc, toUtc),
                          expected ? 1 : 0)
                    << s.name << ", " << series.name << ": " << Text(from) << " .. " << Text(to);
            }
    // The table exercises both answers plenty.
    EXPECT_GT(overlapping, 50);
    EXPECT_GT(apart, 50);
}

// The answers here are written out by hand, so this test does not depend on
// ProgramShowsOccurrence. The zone is UTC, which makes the times of the pattern and of the ranges
// directly comparable.
TEST(FunctionLibraryRecurrence, OccurrenceThatBeganEarlierOverlapsThroughItsLength)
{
    FunctionLibraryDatabase database;
    const Zones zones = MakeZones();
    StoreZones(database.Db(), zones);
    const ProgramPattern mondays(kWeekly | kIntervalForm | kMonday, 2, 1, 0, Date(2025, 1, 6, 9));
    // Daily with an interval of 7, so this series does recur: 13 January, used in the cases, is
    // its second occurrence.
    const ProgramPattern once(kDaily | kIntervalForm, 2, 7, 0, Date(2025, 1, 6, 9));
    // The 13 January rows need the start carried forward by a week. There 09:30 to 10:30 cuts into
    // the hour from 09:00, while 10:00 to 11:00 only touches its end. For the zero-length event
    // 09:00:30 lies within its one minute and 09:01 does not.
    const struct {
        const ProgramPattern* pattern;
        COleDateTimeSpan length;
        COleDateTime from, to;
        long long expected;
    } cases[] = {
        {&mondays, Minutes(60), Date(2025, 1, 13, 9, 30), Date(2025, 1, 13, 10, 30), 1},
        {&mondays, Minutes(60), Date(2025, 1, 13, 10), Date(2025, 1, 13, 11), 0},
        {&mondays, Minutes(60), Date(2025, 1, 6, 9, 59), Date(2025, 1, 6, 10), 1},
        {&mondays, Minutes(60), Date(2025, 1, 13, 9, 30), Date(2025, 1, 13, 9, 30), 0}, // empty range
        // A zero-length event lasts one minute.
        {&once, Minutes(0), Date(2025, 1, 13, 9, 0, 30), Date(2025, 1, 13, 9, 5), 1},
        {&once, Minutes(0), Date(2025, 1, 13, 9, 1), Date(2025, 1, 13, 9, 5), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckRangeInDatabase(database.Db(), *c.pattern, c.length, &zones.utc, 1, 0, c.from, c.to), c.expected)
            << Text(c.from) << " .. " << Text(c.to);
    }
}

TEST(FunctionLibraryRecurrence, TimedItemWithoutAWholeZoneRecordIsNeverFound)
{
    FunctionLibraryDatabase database;
    StoreZones(database.Db(), MakeZones());
    // The occurrence at 09:00 on 10 January lies well inside the range from 08:00 to 12:00, so an
    // answer of 0 below can only come from the zone record.
    const ProgramPattern daily(kDaily | kIntervalForm, 2, 1, 0, Date(2025, 1, 6, 9));
    const COleDateTime from = Date(2025, 1, 10, 8), to = Date(2025, 1, 10, 12);
    // No zone is passed on the test's side because record 1 is UTC and the start needs no shift.
    // This call shows that the item is found when the record is whole.
    EXPECT_EQ(CheckRangeInDatabase(database.Db(), daily, Minutes(60), nullptr, 1, 0, from, to), 1) << "the good record";
    // The records of 171 bytes, 173 bytes and NULL.
    for (int badZone : {4, 5, 6})
        EXPECT_EQ(CheckRangeInDatabase(database.Db(), daily, Minutes(60), nullptr, badZone, 0, from, to), 0) << badZone;
    // An all-day item does not read the blob at all.
    EXPECT_EQ(CheckRangeInDatabase(database.Db(), daily, Minutes(60), nullptr, 4, 1, from, to), 1);
}

// FCHECKINSTANCE takes no zone, so instants and start are both passed in the item's own time and
// compared with IsOccurrenceDate directly.
TEST(FunctionLibraryRecurrence, InstantTestsAgreeWithTheProgramsEngine)
{
    FunctionLibraryDatabase database;
    for (const Series& series : SeriesTable()) {
        const ProgramPattern& p = series.pattern;
        // One week before the series begins, and the date that series without an end pass as their
        // end.
        std::vector<COleDateTime> instants = {p.GetStartDate() - Minutes(24 * 60 * 7), Date(2100, 1, 1)};
        COleDateTime occurrence = p.GetStartDate();
        for (int n = 0; n < 8; ++n) {
            // The instant itself, one a minute off and one a day off. The last may be an
            // occurrence too, as in the weekday series, so the expectation is asked of the program
            // and not assumed.
            instants.insert(instants.end(), {occurrence, occurrence + Minutes(1), occurrence - Minutes(24 * 60)});
            COleDateTime next;
            if (!p.GetFollowingOccurrence(occurrence, next))
                break;
            occurrence = next;
        }
        // For the series that ends on 6 March this gives 13 March 09:00, a Thursday.
        if (p.HasEnd())
            instants.push_back(p.GetEndDate() + Minutes(7 * 24 * 60)); // the pattern goes on, the series does not
        for (const COleDateTime& instant : instants) {
            const std::string sql = "SELECT FCHECKINSTANCE(" + Sql(instant) + ", " + Sql(p.GetStartDate()) + ", " +
                                    std::to_string(p.GetRecurrenceFlags()) + ", " +
                                    std::to_string(p.GetFirstDayOfWeek()) + ", " + std::to_string(p.GetInterval()) +
                                    ", " + std::to_string(p.GetDayOfMonth()) + ", " +
                                    Sql(p.HasEnd() ? p.GetEndDate() : Date(2100, 1, 1)) + ") FROM RDB$DATABASE";
            EXPECT_EQ(QueryInt(database.Db(), sql), p.IsOccurrenceDate(instant) ? 1 : 0)
                << series.name << " at " << Text(instant);
        }
    }
}

TEST(FunctionLibraryRecurrence, WeekStartZeroMeansMondayAndIsWrittenBack)
{
    FunctionLibraryDatabase database;
    // Sunday and Monday every two weeks: 12 January is an occurrence only when weeks start on Monday.
    const DWORD flags = kWeekly | kIntervalForm | kSunday | kMonday;
    // With weeks from Monday, 6 to 12 January is one week and its Sunday belongs to the series.
    // With weeks from Sunday, 12 January opens the following week, which an interval of 2 skips.
    // The end date is NULL, as the flags name no end.
    auto inDatabase = [&](int weekStart) {
        return QueryInt(database.Db(), "SELECT FCHECKINSTANCE(TIMESTAMP '2025-01-12 00:00:00', TIMESTAMP "
                                       "'2025-01-06 00:00:00', " + std::to_string(flags) + ", " +
                                           std::to_string(weekStart) + ", 2, 0, NULL) FROM RDB$DATABASE");
    };
    EXPECT_EQ(inDatabase(2), 1);
    EXPECT_EQ(inDatabase(1), 0);
    EXPECT_EQ(inDatabase(0), 1);

    // SQL shows only the result, so the function is called directly here to see what it leaves in
    // its week start argument.
    const ISC_TIMESTAMP instant = DateTimeToIscTimestamp(Date(2025, 1, 12)), start = DateTimeToIscTimestamp(Date(2025, 1, 6));
    const int flagsArgument = int(flags), interval = 2, day = 0;
    int weekStart = 0;
    // The last argument is an end date of 6 January, earlier than the instant asked about. The
    // flags lack kHasEnd, so it must not cut the series off.
    EXPECT_EQ(udf::CheckInstance(&instant, &start, &flagsArgument, &weekStart, &interval, &day, &start), 1);
    EXPECT_EQ(weekStart, 2);
}

namespace {

// A blob the engine hands over, with a record of what the function did with it.
struct FakeBlob {
    blobcallback callback{};
    std::string content;
    int reads = 0;

    // The handle points at this object, so a FakeBlob must stay where it was made: a copy's
    // callback would still read from the first one.
    explicit FakeBlob(std::string bytes) : content(std::move(bytes))
    {
        callback.blob_get_segment = &GetSegment;
        callback.blob_handle = this;
        callback.blob_number_segments = 1;
        callback.blob_max_segment = ISC_LONG(content.size());
        callback.blob_total_length = ISC_LONG(content.size());
    }
    // Static, because the engine's structure holds a plain function pointer; the object comes back
    // through the handle.
    static short GetSegment(void* handle, ISC_UCHAR* buffer, ISC_USHORT size, ISC_USHORT* length)
    {
        auto* blob = static_cast<FakeBlob*>(handle);
        ++blob->reads;
        // No read position is kept. A second call would deliver the same bytes again, and `reads`
        // would show that it happened.
        const size_t n = std::min<size_t>(size, blob->content.size());
        std::memcpy(buffer, blob->content.data(), n);
        *length = ISC_USHORT(n);
        // Empty content reports the end of the blob, content larger than the buffer a fragment,
        // and content that fits a full segment. 173 bytes read into a buffer of 172 thus count as
        // a fragment.
        return n == 0 ? blb_got_eof : n < blob->content.size() ? blb_got_fragment : blb_got_full_segment;
    }
};

} // namespace

TEST(FunctionLibraryRecurrence, FlagsZeroReadsNothingElse)
{
    // The blob is readable and has the right size, so a count of 0 reads shows that the function
    // left it alone. The other arguments are null and would crash if they were read.
    FakeBlob zone(std::string(172, '\0'));
    const int flags = 0;
    EXPECT_EQ(udf::CheckRange(nullptr, nullptr, nullptr, nullptr, &zone.callback, nullptr, &flags, nullptr, nullptr,
                              nullptr, nullptr),
              0);
    EXPECT_EQ(udf::CheckInstance(nullptr, nullptr, &flags, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(zone.reads, 0);
}

TEST(FunctionLibraryRecurrence, ZoneRecordNeedsExactly172BytesInOneRead)
{
    TIME_ZONE_INFORMATION zone{};
    // Each byte is 1, so the four bytes of Bias must read 0x01010101, which shows that the bytes
    // really landed in the record.
    FakeBlob whole(std::string(172, '\x01'));
    EXPECT_TRUE(udf::ReadZoneRecord(&whole.callback, zone));
    EXPECT_EQ(zone.Bias, 0x01010101);
    EXPECT_EQ(whole.reads, 1);

    FakeBlob shorter(std::string(171, '\0')), longer(std::string(173, '\0')), empty("");
    EXPECT_FALSE(udf::ReadZoneRecord(&shorter.callback, zone));
    EXPECT_FALSE(udf::ReadZoneRecord(&longer.callback, zone));
    EXPECT_FALSE(udf::ReadZoneRecord(&empty.callback, zone));
    FakeBlob split(std::string(172, '\0'));
    // The total length still says 172, so a check of that field alone would accept this blob. It
    // must fail on the 100 bytes the first read delivers.
    split.callback.blob_max_segment = 100; // stored in two segments: the first read gives 100 bytes
    split.callback.blob_get_segment = [](void* handle, ISC_UCHAR* buffer, ISC_USHORT, ISC_USHORT* length) -> short {
        static_cast<FakeBlob*>(handle)->reads++;
        std::memset(buffer, 0, 100);
        *length = 100;
        return blb_got_full_segment;
    };
    EXPECT_FALSE(udf::ReadZoneRecord(&split.callback, zone));
    // Here the structure exists but its handle and function pointer are null; the next check
    // passes no structure at all.
    blobcallback missing{};
    EXPECT_FALSE(udf::ReadZoneRecord(&missing, zone)) << "a NULL blob has no handle";
    EXPECT_FALSE(udf::ReadZoneRecord(nullptr, zone));
}

TEST(FunctionLibraryRecurrence, EndedSeriesDoesNotReachLaterRangesThroughItsLength)
{
    // Weekly on Thursday 09:00 for 3 hours, ended 6 March: a range starting inside the hours of a
    // Thursday after the end finds nothing, one inside the last real occurrence does.
    CRecurrenceImpl pattern;
    // This works on the pattern class alone, with no database. The last argument is the length of
    // an occurrence, so the final one runs from 09:00 to 12:00 on 6 March.
    pattern.SetRecurrenceEx(kWeekly | kIntervalForm | kThursday | kHasEnd, 2, 1, 0, 0, Date(2025, 2, 6, 9),
                            Date(2025, 3, 6, 9), 0, Minutes(180));
    EXPECT_TRUE(pattern.OverlapsRange(Date(2025, 3, 6, 10), Date(2025, 3, 6, 11)));
    EXPECT_FALSE(pattern.OverlapsRange(Date(2025, 3, 13, 10), Date(2025, 3, 13, 11)));
    // 12 March 2026 is a Thursday too, so the weekday alone would match a year after the end.
    EXPECT_FALSE(pattern.OverlapsRange(Date(2026, 3, 12, 10), Date(2026, 3, 12, 11)));
}

/*
 * Checks the date arithmetic of recurrence patterns: stepping forward and back, finding the first
 * occurrence on or after a date, counting, picking the n-th one and testing a single date. The
 * same expected dates are put through several of these methods, so a change to one that the others
 * do not follow shows up as a disagreement. Two helpers collect a walk as text, which makes a
 * failure readable. Further tests cover the limits: the end date, after-completion patterns, steps
 * that do not advance, an empty pattern and daylight saving. The last test compares the direct
 * calculation with the stepwise walk day by day.
 */
#include "items/CBaseRecurrenceImpl.h"
#include "support/TestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::Date;

namespace {

using namespace recur;

// The recurrence part as an item carries it; an item recurs when it has a pattern.
class TestPattern : public CBaseRecurrenceImpl {
public:
    // Leaves the pattern empty, with flags 0, for the tests of the unset state.
    TestPattern() = default;
    TestPattern(DWORD flags, int firstDayOfWeek, int interval, int dayOfMonth, const COleDateTime& start,
                const COleDateTime& end = COleDateTime())
    {
        // The fixed 0 is the occurrence count. The casts cut larger values silently, so the
        // interval must fit 16 bits and the day 8 bits.
        SetRecurrence(flags, BYTE(firstDayOfWeek), WORD(interval), BYTE(dayOfMonth), 0, start, end);
    }
    BOOL IsRecurring() const override { return m_flags != 0; }
};

// Turns a date into text that compares by whole seconds; fractions are not shown. A date whose
// status is not valid gets its own marker, so it fails a comparison legibly and is never
// formatted.
std::string Text(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return "<not valid>";
    return CStringA(date.Format(u"%Y-%m-%d %H:%M:%S")).GetString();
}

// Follows the occurrences from the start until the walk ends or `limit` were found.
std::vector<std::string> WalkForward(const CBaseRecurrenceImpl& pattern, size_t limit)
{
    std::vector<std::string> dates;
    // Asks for the first occurrence instead of taking the start itself, because a start may lie
    // outside its own pattern: a Monday pattern starting on Wednesday 8 January 2025 begins its
    // walk on 13 January. This first date is stored without looking at `limit`, so the list is
    // never empty.
    COleDateTime current = pattern.GetNextOccurrence(pattern.GetStartDate());
    dates.push_back(Text(current));
    // The size is tested first, so no step is taken once the list is full. `current` is both the
    // input and the output of the call, which therefore has to read the date before it writes the
    // result.
    while (dates.size() < limit && pattern.GetFollowingOccurrence(current, current))
        dates.push_back(Text(current));
    return dates;
}

// Walks back from an occurrence to the start; the list comes out in ascending order.
std::vector<std::string> WalkBackward(const CBaseRecurrenceImpl& pattern, COleDateTime from, size_t limit)
{
    std::vector<std::string> dates{Text(from)};
    // `from` is a by-value copy because each step overwrites it. Inserting at the front turns the
    // descending walk into ascending order, so the list can be compared directly with a forward
    // one.
    while (dates.size() < limit && pattern.GetPreviousOccurrence(from, from))
        dates.insert(dates.begin(), Text(from));
    return dates;
}

} // namespace

TEST(CBaseRecurrenceImpl, SetAndClearKeepTheEndUnlessTheFlagsCarryIt)
{
    TestPattern pattern;
    EXPECT_EQ(pattern.GetRecurrenceFlags(), 0u);
    // An unset start is a valid date with the value 0, not a null one, so callers cannot recognise
    // an empty pattern by the status of its start.
    EXPECT_EQ(pattern.GetStartDate().GetStatus(), COleDateTime::valid);
    EXPECT_EQ(double(pattern.GetStartDate()), 0.0);

    // kHasEnd is among the flags, so this call does store the end date that the checks below
    // expect to survive.
    pattern.SetRecurrence(kWeekly | kIntervalForm | kMonday | kHasEnd | kEndsAfterCount, 2, 3, 0, 10,
                          Date(2025, 1, 6, 9), Date(2025, 6, 30));
    EXPECT_EQ(pattern.GetFirstDayOfWeek(), 2);
    EXPECT_EQ(pattern.GetInterval(), 3);
    EXPECT_EQ(pattern.GetOccurrenceCount(), 10);
    EXPECT_TRUE(pattern.EndsAfterCount());

    // Clearing resets the flags, start, interval, count and first weekday but leaves the end date
    // alone. EndsAfterCount turns false because its flag is gone.
    EXPECT_EQ(pattern.ClearRecurrence(), S_OK);
    EXPECT_EQ(pattern.GetRecurrenceFlags(), 0u);
    EXPECT_EQ(pattern.GetInterval(), 0);
    EXPECT_EQ(pattern.GetOccurrenceCount(), 0);
    EXPECT_EQ(pattern.GetFirstDayOfWeek(), 0);
    EXPECT_EQ(double(pattern.GetStartDate()), 0.0);
    EXPECT_FALSE(pattern.EndsAfterCount());
    EXPECT_EQ(Text(pattern.GetEndDate()), "2025-06-30 00:00:00");

    // Without kHasEnd the end passed here is ignored: 1 January 2030 is dropped and 30 June 2025
    // from the first call stays. A stored end therefore means nothing unless the flags are checked
    // as well.
    pattern.SetRecurrence(kDaily | kIntervalForm, 2, 1, 0, 0, Date(2025, 2, 1), Date(2030, 1, 1));
    EXPECT_EQ(Text(pattern.GetEndDate()), "2025-06-30 00:00:00");
    EXPECT_FALSE(pattern.EndsAfterCount());
}

// Pins the smallest distance between two occurrences. With several weekdays it is the smallest
// distance between neighbouring ones, counted round the week: Monday and Friday give 3, from
// Friday to Monday. A single weekday gives 7 days times the interval, so 3 weeks are 21. Months
// count as 28 days, and a year as 12 * 28 = 336 days, with one second added to the total. A weekly
// pattern without weekdays gives 64000, and flags without a kind give 0.
TEST(GetShortestRecurrenceGap, FollowsTheKindAndTheSelectedWeekdays)
{
    const struct {
        DWORD flags;
        int interval;
        double days;
    } cases[] = {
        {kWeekly | kIntervalForm | kMonday | kWednesday, 2, 2},
        {kWeekly | kIntervalForm | kFriday, 3, 21},
        {kWeekly | kIntervalForm | kMonday | kFriday, 1, 3},              // across the week end
        {kWeekly | kIntervalForm | kMonday | kFriday | kSaturday, 1, 1},
        {kWeekly | kIntervalForm | kSunday | kMonday, 1, 1},
        {kWeekly | kIntervalForm | kTuesday | kThursday, 4, 2},           // interval not used
        {kWeekly | kIntervalForm, 1, 64000},
        {kDaily | kIntervalForm, 3, 3},
        {kMonthly | kSecondForm, 2, 56},
        {kYearly | kIntervalForm, 1, 336 + 1 / 86400.0},
        {kYearly | kIntervalForm, 2, 672 + 1 / 86400.0},
        {kIntervalForm, 5, 0},
    };
    for (const auto& c : cases) {
        const COleDateTimeSpan gap = GetShortestRecurrenceGap(c.flags, c.interval);
        EXPECT_EQ(gap.GetStatus(), COleDateTimeSpan::valid) << std::hex << c.flags;
        // The tolerance of 1e-9 days is about 0.09 milliseconds, small enough for the extra second
        // in the yearly rows, about 1.2e-5 days, to be noticed.
        EXPECT_NEAR(double(gap), c.days, 1e-9) << std::hex << c.flags << std::dec << " " << c.interval;
    }
    // 20000 * 336 is 6.72 million days, more than a COleDateTimeSpan can hold, so the result must
    // carry the invalid status and not a wrong number.
    EXPECT_EQ(GetShortestRecurrenceGap(kYearly | kIntervalForm, 20000).GetStatus(), COleDateTimeSpan::invalid);
}

// Puts one list of dates per pattern through five methods that must agree. The rows aim at places
// where a step easily goes wrong. Day 31 becomes 29 February and must return to 31 March, so the
// shortened day may not carry over. A fifth Friday skips months that have none, from 29 March to
// 31 May 2024. Sunday and Monday every 2 weeks from 6 January 2025 continue on 12 January if weeks
// start on Monday, but on 19 January if they start on Sunday, because the Sunday of that first
// week is already past.
TEST(CBaseRecurrenceImpl, OccurrencesWalkForwardAndBackAlike)
{
    const struct {
        const char* name;
        TestPattern pattern;
        // Consecutive occurrences without gaps, the first being the pattern's start. The checks on
        // the n-th occurrence and on the count depend on both.
        std::vector<std::string> occurrences;
    } cases[] = {
        {"monthly on day 31, leap year", {kMonthly | kIntervalForm, 2, 1, 31, Date(2024, 1, 31, 9)},
         {"2024-01-31 09:00:00", "2024-02-29 09:00:00", "2024-03-31 09:00:00", "2024-04-30 09:00:00",
          "2024-05-31 09:00:00"}},
        {"monthly on day 31, common year", {kMonthly | kIntervalForm, 2, 1, 31, Date(2023, 1, 31, 9)},
         {"2023-01-31 09:00:00", "2023-02-28 09:00:00", "2023-03-31 09:00:00", "2023-04-30 09:00:00"}},
        {"monthly on day 15 every 2 months", {kMonthly | kIntervalForm, 2, 2, 15, Date(2024, 11, 15, 18, 30)},
         {"2024-11-15 18:30:00", "2025-01-15 18:30:00", "2025-03-15 18:30:00"}},
        {"yearly from 29 February", {kYearly | kIntervalForm, 2, 1, 29, Date(2024, 2, 29, 12)},
         {"2024-02-29 12:00:00", "2025-02-28 12:00:00", "2026-02-28 12:00:00", "2027-02-28 12:00:00",
          "2028-02-29 12:00:00", "2029-02-28 12:00:00"}},
        {"yearly every 3 years", {kYearly | kIntervalForm, 2, 3, 10, Date(2020, 5, 10)},
         {"2020-05-10 00:00:00", "2023-05-10 00:00:00", "2026-05-10 00:00:00"}},
        {"weekly Monday and Thursday every 2 weeks, weeks from Monday",
         {kWeekly | kIntervalForm | kMonday | kThursday, 2, 2, 0, Date(2025, 1, 6, 8)},
         {"2025-01-06 08:00:00", "2025-01-09 08:00:00", "2025-01-20 08:00:00", "2025-01-23 08:00:00",
          "2025-02-03 08:00:00"}},
        {"weekly Sunday and Monday every 2 weeks, weeks from Monday",
         {kWeekly | kIntervalForm | kSunday | kMonday, 2, 2, 0, Date(2025, 1, 6)},
         {"2025-01-06 00:00:00", "2025-01-12 00:00:00", "2025-01-20 00:00:00", "2025-01-26 00:00:00"}},
        {"weekly Sunday and Monday every 2 weeks, weeks from Sunday",
         {kWeekly | kIntervalForm | kSunday | kMonday, 1, 2, 0, Date(2025, 1, 6)},
         {"2025-01-06 00:00:00", "2025-01-19 00:00:00", "2025-01-20 00:00:00", "2025-02-02 00:00:00",
          "2025-02-03 00:00:00"}},
        {"daily every 3 days", {kDaily | kIntervalForm, 2, 3, 0, Date(2024, 2, 26, 7)},
         {"2024-02-26 07:00:00", "2024-02-29 07:00:00", "2024-03-03 07:00:00", "2024-03-06 07:00:00"}},
        {"every weekday", {kDaily | kSecondForm, 2, 1, 0, Date(2025, 1, 2, 9)},
         {"2025-01-02 09:00:00", "2025-01-03 09:00:00", "2025-01-06 09:00:00", "2025-01-07 09:00:00",
          "2025-01-08 09:00:00", "2025-01-09 09:00:00", "2025-01-10 09:00:00", "2025-01-13 09:00:00"}},
        {"monthly fifth Friday", {kMonthly | kSecondForm | kFifth | kFriday, 2, 1, 0, Date(2024, 3, 29, 20)},
         {"2024-03-29 20:00:00", "2024-05-31 20:00:00", "2024-08-30 20:00:00", "2024-11-29 20:00:00",
          "2025-01-31 20:00:00"}},
        {"monthly last weekday", {kMonthly | kSecondForm | kLast | kWorkWeekday, 2, 1, 0, Date(2024, 1, 31)},
         {"2024-01-31 00:00:00", "2024-02-29 00:00:00", "2024-03-29 00:00:00", "2024-04-30 00:00:00",
          "2024-05-31 00:00:00", "2024-06-28 00:00:00"}},
        {"monthly second Tuesday every 2 months",
         {kMonthly | kSecondForm | kSecond | kTuesday, 2, 2, 0, Date(2024, 1, 9, 10)},
         {"2024-01-09 10:00:00", "2024-03-12 10:00:00", "2024-05-14 10:00:00", "2024-07-09 10:00:00"}},
        {"monthly first weekend day", {kMonthly | kSecondForm | kFirst | kWeekendDay, 2, 1, 0, Date(2024, 5, 4)},
         {"2024-05-04 00:00:00", "2024-06-01 00:00:00", "2024-07-06 00:00:00", "2024-08-03 00:00:00",
          "2024-09-01 00:00:00"}},
        {"yearly fourth Thursday of November",
         {kYearly | kSecondForm | kFourth | kThursday, 2, 1, 0, Date(2024, 11, 28, 15)},
         {"2024-11-28 15:00:00", "2025-11-27 15:00:00", "2026-11-26 15:00:00", "2027-11-25 15:00:00"}},
        {"yearly last day of February", {kYearly | kSecondForm | kLast | kAnyDay, 2, 1, 0, Date(2023, 2, 28)},
         {"2023-02-28 00:00:00", "2024-02-29 00:00:00", "2025-02-28 00:00:00"}},
    };
    for (const auto& c : cases) {
        const size_t n = c.occurrences.size();
        EXPECT_EQ(WalkForward(c.pattern, n), c.occurrences) << c.name;
        COleDateTime last;
        // Asserted, not just expected, because the checks that follow work from `last`.
        ASSERT_TRUE(last.ParseDateTime(CString(c.occurrences.back().c_str()))) << c.name;
        // The limit is one more than the list holds, so a walk that failed to stop at the start
        // would show up as an extra entry.
        EXPECT_EQ(WalkBackward(c.pattern, last, n + 1), c.occurrences) << c.name;
        // Occurrences are numbered from 1, with the start as the first, so number n is the last
        // entry of the list.
        EXPECT_EQ(Text(c.pattern.GetNthOccurrence(c.pattern.GetStartDate(), int(n))), c.occurrences.back()) << c.name;
        // Both ends are included: the start counts as the first occurrence and `last` as the n-th.
        EXPECT_EQ(c.pattern.CountOccurrencesUntil(c.pattern.GetStartDate(), last), int(n)) << c.name;
        for (const auto& text : c.occurrences) {
            COleDateTime date;
            ASSERT_TRUE(date.ParseDateTime(CString(text.c_str())));
            EXPECT_TRUE(c.pattern.IsOccurrenceDate(date)) << c.name << " " << text;
            // One minute later on the same day is no occurrence, so the time of day has to match
            // and not just the date.
            EXPECT_FALSE(c.pattern.IsOccurrenceDate(date + COleDateTimeSpan(0, 0, 1, 0))) << c.name << " " << text;
        }
    }
}

// GetNextOccurrence returns the first occurrence at or after the given moment. Every 3 days from 1
// March 09:00 gives 4 and 7 March: exactly 09:00 on the 4th still returns the 4th, one second
// later returns the 7th. The row at 08:59:59 plus 0.6 seconds must also stay on the 4th, although
// rounding to whole seconds would already give 09:00:00.
TEST(CBaseRecurrenceImpl, NextOccurrenceComparesTimesWithoutTolerance)
{
    const TestPattern every3Days(kDaily | kIntervalForm, 2, 3, 0, Date(2024, 3, 1, 9));
    const TestPattern monthly31(kMonthly | kIntervalForm, 2, 1, 31, Date(2024, 1, 31, 9));
    const TestPattern bimonthly(kMonthly | kIntervalForm, 2, 2, 15, Date(2024, 1, 15, 9));
    const TestPattern leapDay(kYearly | kIntervalForm, 2, 2, 29, Date(2024, 2, 29, 9));
    const TestPattern mondays(kWeekly | kIntervalForm | kMonday, 2, 1, 0, Date(2025, 1, 8, 9)); // a Wednesday
    const TestPattern midnightDaily(kDaily | kIntervalForm, 2, 3, 0, Date(2024, 3, 2));
    const TestPattern midnightWeekly(kWeekly | kIntervalForm | kMonday, 2, 2, 0, Date(2025, 1, 6));
    // A COleDateTimeSpan built from a double counts in days, so this is 0.4 seconds. Subtracted
    // from a midnight start it falls on the previous day, yet would round to the start's own day;
    // the answer must still be the start and not an occurrence one interval later.
    const COleDateTimeSpan almostHalfSecond(0.4 / 86400);
    const struct {
        // Points at the local patterns above, which outlive the table.
        const TestPattern* pattern;
        COleDateTime from;
        const char* expected;
    } cases[] = {
        {&every3Days, Date(2024, 3, 2, 12), "2024-03-04 09:00:00"},
        {&every3Days, Date(2024, 3, 4, 9), "2024-03-04 09:00:00"},
        {&every3Days, Date(2024, 3, 4, 9, 0, 1), "2024-03-07 09:00:00"},
        {&every3Days, Date(2024, 3, 4, 8, 59, 59) + COleDateTimeSpan(0.6 / 86400), "2024-03-04 09:00:00"},
        {&every3Days, Date(2024, 2, 1), "2024-03-01 09:00:00"},
        {&monthly31, Date(2024, 2, 10), "2024-02-29 09:00:00"},
        {&monthly31, Date(2024, 2, 29, 9, 0, 1), "2024-03-31 09:00:00"},
        {&bimonthly, Date(2024, 2, 20), "2024-03-15 09:00:00"},
        {&bimonthly, Date(2024, 3, 15, 9, 0, 1), "2024-05-15 09:00:00"},
        {&leapDay, Date(2025, 6, 1), "2026-02-28 09:00:00"},
        {&leapDay, Date(2026, 3, 1), "2028-02-29 09:00:00"},
        // Before the start the answer is the start, even where it does not fit the pattern; from the
        // start on, the pattern decides.
        {&mondays, Date(2024, 12, 1), "2025-01-08 09:00:00"},
        {&mondays, Date(2025, 1, 8, 8, 59, 59), "2025-01-08 09:00:00"},
        {&mondays, Date(2025, 1, 8, 9), "2025-01-13 09:00:00"},
        {&mondays, Date(2025, 1, 8, 10), "2025-01-13 09:00:00"},
        {&mondays, Date(2025, 1, 13), "2025-01-13 09:00:00"},
        // Within half a second before a start at midnight, on the day before.
        {&midnightDaily, Date(2024, 3, 2) - almostHalfSecond, "2024-03-02 00:00:00"},
        {&midnightWeekly, Date(2025, 1, 6) - almostHalfSecond, "2025-01-06 00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.pattern->GetNextOccurrence(c.from)), c.expected) << Text(c.from);
}

TEST(CBaseRecurrenceImpl, EndAndAfterCompletionDecideWhatIsAnOccurrence)
{
    // The end lies exactly on the third occurrence, which must still belong to the pattern.
    const TestPattern ended(kDaily | kIntervalForm | kHasEnd, 2, 1, 0, Date(2025, 1, 1, 9), Date(2025, 1, 3, 9));
    EXPECT_TRUE(ended.IsOccurrenceDate(Date(2025, 1, 3, 9)));
    EXPECT_FALSE(ended.IsOccurrenceDate(Date(2025, 1, 4, 9)));
    EXPECT_FALSE(ended.IsOccurrenceDate(Date(2024, 12, 31, 9)));
    // The limit of 10 is never reached; it is the end date that stops the walk after three
    // entries.
    EXPECT_EQ(WalkForward(ended, 10),
              (std::vector<std::string>{"2025-01-01 09:00:00", "2025-01-02 09:00:00", "2025-01-03 09:00:00"}));
    // Counting and the n-th occurrence do not look at the end.
    EXPECT_EQ(ended.CountOccurrencesUntil(Date(2025, 1, 1), Date(2025, 1, 10, 9)), 10);
    // The search begins at midnight, so 1 January 09:00 is number 1 and number 10 falls on 10
    // January, a week past the pattern's end.
    EXPECT_EQ(Text(ended.GetNthOccurrence(Date(2025, 1, 1), 10)), "2025-01-10 09:00:00");

    // With kAfterCompletion neither the start, the end nor the time of day restricts anything.
    // Dates before the start and after the end are both accepted, and GetNextOccurrence hands back
    // the moment it was given.
    const TestPattern afterCompletion(kWeekly | kAfterCompletion | kHasEnd, 2, 2, 0, Date(2025, 1, 1),
                                      Date(2025, 1, 3));
    EXPECT_TRUE(afterCompletion.IsOccurrenceDate(Date(2024, 1, 1, 13, 17)));
    EXPECT_TRUE(afterCompletion.IsOccurrenceDate(Date(2030, 7, 7)));
    EXPECT_EQ(Text(afterCompletion.GetNextOccurrence(Date(2025, 3, 3, 3))), "2025-03-03 03:00:00");

    const TestPattern dailyAfterCompletion(kDaily | kAfterCompletion, 2, 3, 0, Date(2025, 1, 1));
    // The two by-pattern methods return far-off fixed dates here instead of moving by the interval
    // of 3 days, so their results must not be used as occurrences for this form.
    EXPECT_EQ(Text(dailyAfterCompletion.GetNextByPattern(Date(2025, 2, 1))), "4001-01-01 00:00:00");
    EXPECT_EQ(Text(dailyAfterCompletion.GetPreviousByPattern(Date(2025, 2, 1))), "1601-01-01 00:00:00");
}

TEST(CBaseRecurrenceImpl, CountStopsAtAThousand)
{
    const TestPattern daily(kDaily | kIntervalForm, 2, 1, 0, Date(2025, 1, 1, 9));
    // These five years hold 1826 daily occurrences, so a result of 1000 means "at least 1000" and
    // not an exact count.
    EXPECT_EQ(daily.CountOccurrencesUntil(Date(2025, 1, 1), Date(2030, 1, 1)), 1000);
    EXPECT_EQ(daily.CountOccurrencesUntil(Date(2025, 1, 1), Date(2025, 1, 31, 9)), 31);
    // One hour before the occurrence at 09:00 on the 31st leaves 30. The end of the range is
    // compared with its time, not by day.
    EXPECT_EQ(daily.CountOccurrencesUntil(Date(2025, 1, 1), Date(2025, 1, 31, 8)), 30);
    // A range whose end lies before its beginning counts as empty.
    EXPECT_EQ(daily.CountOccurrencesUntil(Date(2025, 2, 1), Date(2025, 1, 31)), 0);
}

// Guards against endless loops. All rows but the last have interval 0; the last is an
// after-completion pattern, which has no following occurrence to step to. The weekly row must
// refuse as well, although Friday 17 January is one of its chosen days and comes after the start.
TEST(CBaseRecurrenceImpl, AStepThatDoesNotAdvanceEndsEveryWalk)
{
    const COleDateTime start = Date(2025, 1, 15, 9);
    const TestPattern stuck[] = {
        {kDaily | kIntervalForm, 2, 0, 0, start},
        {kWeekly | kIntervalForm | kMonday | kFriday, 2, 0, 0, start},
        {kMonthly | kIntervalForm, 2, 0, 15, start},
        {kMonthly | kSecondForm | kThird | kWednesday, 2, 0, 0, start},
        {kYearly | kIntervalForm, 2, 0, 15, start},
        {kYearly | kSecondForm | kThird | kWednesday, 2, 0, 0, start},
        {kMonthly | kAfterCompletion, 2, 1, 0, start},
    };
    for (const auto& pattern : stuck) {
        COleDateTime other;
        EXPECT_FALSE(pattern.GetFollowingOccurrence(start, other)) << std::hex << pattern.GetRecurrenceFlags();
        // The start itself is counted before the first step fails, which gives 1. Going round on
        // the same date would run up to the limit of 1000.
        EXPECT_EQ(pattern.CountOccurrencesUntil(start, Date(2030, 1, 1)), 1) << std::hex << pattern.GetRecurrenceFlags();
        // When the walk ends early, the last date reached is returned without any sign of failure;
        // here that is the start.
        EXPECT_EQ(Text(pattern.GetNthOccurrence(start, 50)), Text(start)) << std::hex << pattern.GetRecurrenceFlags();
        // 18 June 2025 is a third Wednesday well after the start, so it is the missing step that
        // makes this fail and not the limit at the start.
        EXPECT_FALSE(pattern.GetPreviousOccurrence(Date(2025, 6, 18, 9), other))
            << std::hex << pattern.GetRecurrenceFlags();
    }
    // A month move past the last valid year falls back to the start, which is not a step either.
    const TestPattern monthly(kMonthly | kIntervalForm, 2, 1, 15, start);
    COleDateTime following;
    // One month after December 9999 would lie beyond 31 December 9999, the last date a
    // COleDateTime can hold.
    EXPECT_FALSE(monthly.GetFollowingOccurrence(Date(9999, 12, 15, 9), following));
}

TEST(CBaseRecurrenceImpl, PreviousStopsAtTheStartAndNothingWalksWithoutAPattern)
{
    const TestPattern weekly(kWeekly | kIntervalForm | kMonday | kThursday, 2, 1, 0, Date(2025, 1, 9, 8));
    COleDateTime previous;
    // The start is the first occurrence, so nothing comes before it, although the Monday of that
    // week, 6 January, would fit the weekdays.
    EXPECT_FALSE(weekly.GetPreviousOccurrence(Date(2025, 1, 9, 8), previous));
    EXPECT_TRUE(weekly.GetPreviousOccurrence(Date(2025, 1, 13, 8), previous));
    EXPECT_EQ(Text(previous), "2025-01-09 08:00:00");
    // A step back before the start's day is refused.
    EXPECT_FALSE(weekly.GetPreviousOccurrence(Date(2025, 1, 9, 12), previous));
    // A refused step leaves the output as it was, so this is still the date from the successful
    // call above. Note that noon on the start's day does not lead back to the start at 08:00.
    EXPECT_EQ(Text(previous), "2025-01-09 08:00:00");

    TestPattern none;
    COleDateTime other;
    EXPECT_FALSE(none.GetFollowingOccurrence(Date(2025, 1, 1), other));
    EXPECT_FALSE(none.GetPreviousOccurrence(Date(2025, 1, 1), other));
    // An empty pattern still returns a date: its unset start, whose value 0 is 30 December 1899.
    // Callers have to ask IsRecurring before they use the result.
    EXPECT_EQ(Text(none.GetNextOccurrence(Date(2025, 1, 1))), "1899-12-30 00:00:00");
}

TEST(CBaseRecurrenceImpl, WallClockTimesDoNotMoveWithDaylightSaving)
{
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Australia/Sydney"}) {
        // Set before the patterns are built, so that every date in this pass is made and moved
        // under the same zone. UTC has no clock change and serves as the plain case.
        testsupport::ScopedEnv tz("TZ", std::string(zone));
        // 02:30 does not exist on 31 March 2024 in Berlin nor on 10 March 2024 in New York.
        const TestPattern daily(kDaily | kIntervalForm, 2, 1, 0, Date(2024, 3, 9, 2, 30));
        EXPECT_EQ(WalkForward(daily, 4), (std::vector<std::string>{"2024-03-09 02:30:00", "2024-03-10 02:30:00",
                                                                   "2024-03-11 02:30:00", "2024-03-12 02:30:00"}))
            << zone;
        // Covers the Sunday of the change in Berlin, and with 7 April the one in Sydney, where
        // 02:30 occurs twice. The dates must stay 7 days apart at the same clock time in all four
        // zones.
        const TestPattern weekly(kWeekly | kIntervalForm | kSunday, 2, 1, 0, Date(2024, 3, 24, 2, 30));
        EXPECT_EQ(WalkForward(weekly, 3), (std::vector<std::string>{"2024-03-24 02:30:00", "2024-03-31 02:30:00",
                                                                    "2024-04-07 02:30:00"}))
            << zone;
        EXPECT_TRUE(weekly.IsOccurrenceDate(Date(2024, 3, 31, 2, 30))) << zone;
    }
}

TEST(CBaseRecurrenceImpl, FirstOccurrenceFromAnyDayAgreesWithTheStepwiseWalk)
{
    // The first occurrence on or after a date is computed directly, the walk step by step; over four
    // years, every day must see the same next occurrence from both.
    const TestPattern patterns[] = {
        {kDaily | kIntervalForm, 2, 3, 0, Date(2024, 1, 1, 9)},
        {kDaily | kSecondForm, 2, 1, 0, Date(2024, 1, 1, 9)},
        {kWeekly | kIntervalForm | kSunday | kWednesday, 1, 3, 0, Date(2024, 1, 3, 9)},
        {kWeekly | kIntervalForm | kMonday | kSaturday | kSunday, 2, 2, 0, Date(2024, 1, 6, 9)},
        {kMonthly | kIntervalForm, 2, 1, 31, Date(2024, 1, 31, 9)},
        {kMonthly | kIntervalForm, 2, 5, 30, Date(2024, 1, 30, 9)},
        {kMonthly | kSecondForm | kFifth | kFriday, 2, 1, 0, Date(2024, 3, 29, 9)},
        {kMonthly | kSecondForm | kFifth | kSunday, 2, 2, 0, Date(2024, 3, 31, 9)},
        {kMonthly | kSecondForm | kSecondToLast | kWeekendDay, 2, 1, 0, Date(2024, 1, 27, 9)},
        {kMonthly | kSecondForm | kLast | kMonday, 2, 3, 0, Date(2024, 1, 29, 9)},
        {kYearly | kIntervalForm, 2, 1, 29, Date(2024, 2, 29, 9)},
        {kYearly | kSecondForm | kLast | kWorkWeekday, 2, 1, 0, Date(2024, 2, 29, 9)},
        {kYearly | kSecondForm | kFifth | kThursday, 2, 1, 0, Date(2024, 2, 29, 9)},
    };
    for (const auto& pattern : patterns) {
        const COleDateTime start = pattern.GetStartDate();
        const COleDateTime horizon = Date(2028, 1, 1);
        // The start goes in without a check, so a pattern added to the table must start on one of
        // its own occurrences.
        std::vector<COleDateTime> walk{start};
        COleDateTime current = start;
        // The loop tests the date before stepping, so it also adds the first occurrence at or
        // after the horizon. Yearly patterns need it: after 28 February 2027 the next date is 29
        // February 2028, beyond the last day tested.
        while (current < horizon && pattern.GetFollowingOccurrence(current, current))
            walk.push_back(current);
        // Keeps its place from one day to the next. The days only rise, so it never has to go back
        // and the walk is passed through once.
        size_t next = 0;
        for (COleDateTime day = Date(2024, 1, 1); day < Date(2027, 12, 1); day += COleDateTimeSpan(1.0)) {
            // Strictly less, so an occurrence exactly at `day` would still count as the next one,
            // as it does in GetNextOccurrence.
            while (next < walk.size() && walk[next] < day)
                ++next;
            // Protects the indexing below: a walk that stopped too early fails here instead of
            // reading past the end of the vector.
            ASSERT_LT(next, walk.size());
            EXPECT_EQ(Text(pattern.GetNextOccurrence(day)), Text(walk[next]))
                << std::hex << pattern.GetRecurrenceFlags() << " from " << Text(day);
            // All patterns in the table start at 09:00, so this is the one moment of the day that
            // can be an occurrence. A row with another start time would make this check
            // meaningless.
            const COleDateTime atStartTime = day + COleDateTimeSpan(0, 9, 0, 0);
            // walk[next] is the first occurrence from midnight on, so if this day has one, it is
            // this entry. Days before the start compare unequal, and IsOccurrenceDate must reject
            // them too.
            const bool inWalk = walk[next] == atStartTime;
            EXPECT_EQ(bool(pattern.IsOccurrenceDate(atStartTime)), inWalk)
                << std::hex << pattern.GetRecurrenceFlags() << " at " << Text(atStartTime);
        }
    }
}

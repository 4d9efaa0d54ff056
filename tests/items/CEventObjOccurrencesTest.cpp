/*
 * Checks how an event answers questions about its occurrences: which fall in a range, which comes
 * next or before, and which reminder is due. A test builds an event with the helpers, moves or
 * deletes single occurrences through stored exceptions, and then lists a range or steps a cursor
 * that remembers the last answer. Results are compared as text of the instance date, the date the
 * pattern gives, so a moved occurrence still shows its old date, marked " x" when an exception
 * came with it. The fixture sets the computer's zone to UTC, and tests about zones put a second
 * one on top. The last test compares the cursor walks with a slow full search on random series.
 */
#include "items/CEventObj.h"

#include "support/CapturedAppLog.h"
#include "items/CEventObjInstance.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <vector>

using namespace eventtest;

using Dates = std::vector<std::string>;

namespace {

// A daily series from Monday 3 March 2025, each occurrence from `hour` for `length` (UTC everywhere).
void MakeDaily(CEventObj& event, int hour, const COleDateTimeSpan& length, DWORD more = 0,
               const COleDateTime& end = COleDateTime())
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    const COleDateTime start = Date(2025, 3, 3, hour);
    SetTimed(event, start, start + length, zone);
    // The same start serves as the event's first occurrence and as the start of the pattern. Tests
    // that pass an end also pass recur::kHasEnd in `more`; the others leave the series open.
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | more, 1, 1, 0, 0, start, end);
}

// Moves the occurrence of the instance date to a new start (same length).
CEventInstance* Move(CEventObj& event, const COleDateTime& instanceDate, const COleDateTime& start)
{
    // The exception is looked up by the date the pattern gives, so instanceDate must be an exact
    // occurrence such as 3 March 09:00, not just the day. TRUE asks for an exception to be made
    // where none is stored yet.
    CEventInstance* exception = event.GetException(instanceDate, TRUE);
    EXPECT_NE(exception, nullptr);
    // GetDuration is read before the call changes the times, so the new end keeps the old length:
    // a 09:00 to 10:00 occurrence moved to 14:00 ends at 15:00.
    exception->SetStartEnd(FALSE, start, start + exception->GetDuration());
    return exception;
}

// A reminder at the one span before each occurrence.
void SetOneReminder(CEventObj& event, const COleDateTimeSpan& span)
{
    CReminderSpanArray spans;
    spans.Add(span);
    event.SetReminder(TRUE, &spans);
}

// The daily series from 10:00 to 11:00 with a reminder 15 minutes before each occurrence.
void MakeDailyWithReminder(CEventObj& event)
{
    MakeDaily(event, 10, Hours(1));
    SetOneReminder(event, Minutes(15));
}

// Writes a cursor position in the form the expected lists use: the pattern's date, not the moved
// start, then " x" if the cursor holds an exception.
std::string Cursor(const COccurrenceCursor& cursor)
{
    return Text(cursor.instanceDate) + (cursor.exception ? " x" : "");
}

} // namespace

// gtest builds a new fixture object for each test, so the zone is set before the body runs and
// released after the body's own objects are gone. A ScopedZone declared inside a test therefore
// nests within this one.
class CEventObjOccurrences : public ::testing::Test {
protected:
    ScopedZone m_zone{"Etc/UTC"};
};

// The occurrence runs from 23:00 to 01:00, so the one of 4 March still covers the first hour of 5
// March. A search that began with occurrences starting inside the range would miss it. On 3 March
// the same look back must not invent an occurrence for 2 March, before the series exists.
TEST_F(CEventObjOccurrences, AnOvernightOccurrenceOfTheDayBeforeComesFirst)
{
    CEventObj event;
    MakeDaily(event, 23, Hours(2));
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 5), Date(2025, 3, 5, 12)), Dates{"2025-03-04 23:00:00"});
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 5), Date(2025, 3, 6)),
              (Dates{"2025-03-04 23:00:00", "2025-03-05 23:00:00"}));
    // Not before the series starts.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 3), Date(2025, 3, 3, 12)), Dates{});
}

// An event from 10:00 to 10:00 would overlap nothing if its length were taken as it is. Counted as
// 10:00 to 10:01 it is found by a range starting at 10:00, but not by one that ends at 10:00 or
// starts at 10:01. Series and single event must agree on this.
TEST_F(CEventObjOccurrences, ZeroLengthEventsCountAsOneMinute)
{
    CEventObj series;
    MakeDaily(series, 10, COleDateTimeSpan(0.0));
    CEventObj single;
    const TIME_ZONE_INFORMATION zone = UtcZone();
    SetTimed(single, Date(2025, 3, 4, 10), Date(2025, 3, 4, 10), zone);
    const struct { COleDateTime from, to; size_t found; } cases[] = {
        {Date(2025, 3, 4, 10), Date(2025, 3, 4, 10, 1), 1},
        {Date(2025, 3, 4, 9), Date(2025, 3, 4, 10), 0},
        {Date(2025, 3, 4, 10, 1), Date(2025, 3, 4, 11), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Enumerate(series, c.from, c.to).size(), c.found) << Text(c.from);
        EXPECT_EQ(Enumerate(single, c.from, c.to).size(), c.found) << Text(c.from);
    }
}

TEST_F(CEventObjOccurrences, AMovedOccurrenceIsReturnedOnce)
{
    CEventObj event;
    MakeDaily(event, 9, Hours(1));
    // Wednesday now has two occurrences, its own at 09:00 and Monday's at 14:00. In the list for 3
    // to 6 March below, Monday's comes first although it starts five hours after Wednesday's own,
    // so the results are not sorted by real start.
    Move(event, Date(2025, 3, 3, 9), Date(2025, 3, 5, 14)); // Monday's to Wednesday afternoon
    event.DeleteOccurrence(Date(2025, 3, 4, 9));

    // Its own date outside the range: found in the pass over the exceptions.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 5), Date(2025, 3, 6)),
              (Dates{"2025-03-05 09:00:00", "2025-03-03 09:00:00 x"}));
    // Its own date inside: found at its place in the series.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 3), Date(2025, 3, 6)),
              (Dates{"2025-03-03 09:00:00 x", "2025-03-05 09:00:00"}));
    // Moved out of the range: not shown where it was.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 3), Date(2025, 3, 5)), Dates{});
}

TEST_F(CEventObjOccurrences, TheViewsFilterIsAskedWithTheException)
{
    CEventObj event;
    event.SetName(u"Gym");
    MakeDaily(event, 9, Hours(1));
    Move(event, Date(2025, 3, 3, 9), Date(2025, 3, 5, 14))->SetName(TRUE, u"Dentist");
    Move(event, Date(2025, 3, 4, 9), Date(2025, 3, 4, 15))->SetName(TRUE, u"Dentist");

    // The filter gets the series plus the exception, which is null for a plain occurrence, and
    // must combine the two to get the name. If it saw only the series, every name would be "Gym"
    // and the moved ones could not be told apart.
    PredicateFilter dentist([](const CBaseObj& item, const CEventInstance* exception) {
        return item.AsEvent()->GetOccurrenceName(exception) == CString(u"Dentist");
    });
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 4), Date(2025, 3, 6), &dentist),
              (Dates{"2025-03-03 09:00:00 x", "2025-03-04 09:00:00 x"}));

    PredicateFilter gym([](const CBaseObj& item, const CEventInstance* exception) {
        return item.AsEvent()->GetOccurrenceName(exception) == CString(u"Gym");
    });
    // Tuesday's and Monday's occurrences carry the name "Dentist", so in these two days only
    // Wednesday's plain one still has the series' name.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 4), Date(2025, 3, 6), &gym), Dates{"2025-03-05 09:00:00"});
}

TEST_F(CEventObjOccurrences, ASingleEventAnswersOnce)
{
    CEventObj event;
    const TIME_ZONE_INFORMATION zone = UtcZone();
    SetTimed(event, Date(2025, 3, 4, 10), Date(2025, 3, 4, 11), zone);
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 4), Date(2025, 3, 5)), Dates{"2025-03-04 10:00:00"});
    // The event ends at 11:00, just where this range begins. Touching ends do not overlap in a
    // normal search.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 4, 11), Date(2025, 3, 5)), Dates{});

    CEnumVInstancesInfo inclusive(nullptr, &event);
    inclusive.SetRange(TRUE, Date(2025, 3, 4, 11), Date(2025, 3, 5));
    // With m_inclusive set, the touch at 11:00 counts as a match. The second call with the same
    // object returns FALSE because the object remembers that the single event has answered, which
    // is what ends a caller's loop.
    inclusive.m_inclusive = TRUE;
    EXPECT_TRUE(event.MatchesFilter(inclusive));
    EXPECT_FALSE(event.MatchesFilter(inclusive));

    // Even without a range the filter is consulted, exactly once, and its refusal is final.
    PredicateFilter none([](const CBaseObj&, const CEventInstance*) { return false; });
    CEnumVInstancesInfo unranged(&none, &event);
    EXPECT_FALSE(event.MatchesFilter(unranged));
    EXPECT_EQ(none.m_calls, 1);
}

// An open series has no last occurrence to stop at, so without a range it stands for itself: one
// match with no date, then FALSE. Callers must check the status of m_currentDate before using it
// as a date.
TEST_F(CEventObjOccurrences, ASeriesWithoutARangeAnswersOnceWithANullDate)
{
    CEventObj event;
    MakeDaily(event, 9, Hours(1));
    CEnumVInstancesInfo cursor(nullptr, &event);
    EXPECT_TRUE(event.MatchesFilter(cursor));
    EXPECT_EQ(cursor.m_currentDate.GetStatus(), COleDateTime::null);
    EXPECT_FALSE(event.MatchesFilter(cursor));
}

TEST_F(CEventObjOccurrences, WalksEndWhereThePatternDoesNotMove)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    // Weekly with no interval and yearly with no interval never step.
    const DWORD patterns[] = {recur::kWeekly | recur::kIntervalForm | recur::kMonday,
                              recur::kYearly | recur::kIntervalForm, recur::kMonthly | recur::kSecondForm};
    for (DWORD flags : patterns) {
        CEventObj event;
        SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);
        // The third argument is the interval, here zero. A walk that kept asking for the following
        // date would stay at 3 March for ever, so it has to stop when the date does not advance.
        // The first occurrence must still be found, once, by range and by cursor.
        event.SetRecurrence(flags, 2, 0, 0, 0, Date(2025, 3, 3, 9), COleDateTime());
        EXPECT_EQ(Enumerate(event, Date(2025, 3, 1), Date(2026, 3, 1)), Dates{"2025-03-03 09:00:00"}) << flags;
        EXPECT_EQ(Enumerate(event, Date(2025, 6, 1), Date(2026, 3, 1)), Dates{}) << flags;
        COccurrenceCursor cursor;
        EXPECT_TRUE(event.GetNextVisibleOccurrence(Date(2025, 3, 1), cursor)) << flags;
        EXPECT_FALSE(event.GetNextVisibleOccurrence(Date(2025, 3, 1), cursor)) << flags;
    }
}

TEST_F(CEventObjOccurrences, TheEndOfTheSeriesEndsTheEnumeration)
{
    CEventObj event;
    // The end lies at 23:59 on 5 March, after that day's 09:00 start, so the 5th is still part of
    // the series. The range runs on to April, so only the series' end can stop the list.
    MakeDaily(event, 9, Hours(1), recur::kHasEnd, Date(2025, 3, 5, 23, 59));
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 1), Date(2025, 4, 1)),
              (Dates{"2025-03-03 09:00:00", "2025-03-04 09:00:00", "2025-03-05 09:00:00"}));
}

TEST_F(CEventObjOccurrences, RangeOfATimedSeriesIsTakenInItsZone)
{
    // Replaces the fixture's UTC for this test, so that the computer's zone and the series' zone
    // differ.
    ScopedZone berlin("Europe/Berlin");
    const TIME_ZONE_INFORMATION newYork = Zone("America/New_York", u"Eastern Standard Time");
    CEventObj event;
    ASSERT_TRUE(event.SetTimes(FALSE, Date(2025, 3, 3, 15), Date(2025, 3, 3, 16), &newYork, &newYork, u"", u"", u"",
                               u""));
    // SetTimes was given 15:00 as the computer's time, but the pattern starts at 09:00, the same
    // moment in New York: on these dates Berlin is six hours ahead. Instance dates are in the
    // series' zone throughout.
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, Date(2025, 3, 3, 9), COleDateTime());
    // 14:00-16:00 in Berlin is 08:00-10:00 in New York.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 4, 14), Date(2025, 3, 4, 16)), Dates{"2025-03-04 09:00:00"});
    // These are the right hours in New York but the wrong ones in Berlin. A match here would mean
    // the range was used without converting it from the computer's zone.
    EXPECT_EQ(Enumerate(event, Date(2025, 3, 4, 8), Date(2025, 3, 4, 10)), Dates{});

    COleDateTime start, end;
    // The conversion also works the other way: the instance date goes in as New York time, and the
    // start and end come out as the computer's time.
    ASSERT_TRUE(event.GetOccurrenceTimes(Date(2025, 3, 4, 9), start, end));
    EXPECT_EQ(Text(start), "2025-03-04 15:00:00");
    EXPECT_EQ(Text(end), "2025-03-04 16:00:00");
}

TEST_F(CEventObjOccurrences, NextVisibleOccurrenceFollowsRealStarts)
{
    CEventObj event;
    MakeDaily(event, 9, Hours(1));
    // By real start, Wednesday's occurrence now falls between Tuesday 09:00 and Thursday 09:00.
    // Its place in the order would be the same by pattern date, but the walk has to find it at
    // Tuesday 20:00.
    Move(event, Date(2025, 3, 5, 9), Date(2025, 3, 4, 20)); // Wednesday's to Tuesday evening
    event.DeleteOccurrence(Date(2025, 3, 7, 9));

    COccurrenceCursor cursor;
    std::vector<std::string> seen;
    // An empty cursor starts from the date; after that each call continues from the cursor,
    // although the date passed stays the same. The count is tested before the call, so the loop
    // ends with the cursor still on 9 March.
    for (int i = 0; i < 5 && event.GetNextVisibleOccurrence(Date(2025, 3, 4), cursor); ++i)
        seen.push_back(Cursor(cursor));
    EXPECT_EQ(seen, (Dates{"2025-03-04 09:00:00", "2025-03-05 09:00:00 x", "2025-03-06 09:00:00",
                           "2025-03-08 09:00:00", "2025-03-09 09:00:00"}));

    std::vector<std::string> back;
    // Goes on with the cursor the forward loop left on 9 March, so the first answer is 8 March.
    // The date passed no longer matters: the walk goes back past 4 March to the first occurrence,
    // and the next call fails there.
    for (int i = 0; i < 5 && event.GetPreviousVisibleOccurrence(Date(2025, 3, 4), cursor); ++i)
        back.push_back(Cursor(cursor));
    EXPECT_EQ(back, (Dates{"2025-03-08 09:00:00", "2025-03-06 09:00:00", "2025-03-05 09:00:00 x",
                           "2025-03-04 09:00:00", "2025-03-03 09:00:00"}));
    EXPECT_FALSE(event.GetPreviousVisibleOccurrence(Date(2025, 3, 4), cursor));
}

TEST_F(CEventObjOccurrences, RunningOrNextOccurrence)
{
    CEventObj event;
    MakeDaily(event, 9, Hours(1));
    // At 09:30 the occurrence from 09:00 to 10:00 is still running and is the answer. At 10:30 it
    // is over, so the next day's is given. Before the series starts, the first one is.
    const struct { COleDateTime date; const char* expected; } cases[] = {
        {Date(2025, 3, 4, 9, 30), "2025-03-04 09:00:00"},
        {Date(2025, 3, 4, 10, 30), "2025-03-05 09:00:00"},
        {Date(2025, 3, 1), "2025-03-03 09:00:00"},
    };
    for (const auto& c : cases) {
        COccurrenceCursor cursor;
        ASSERT_TRUE(event.GetRunningOrNextOccurrence(c.date, cursor)) << Text(c.date);
        EXPECT_EQ(Text(cursor.instanceDate), c.expected) << Text(c.date);
    }

    // A single event is its own one occurrence, before, during and after it.
    CEventObj single;
    const TIME_ZONE_INFORMATION zone = UtcZone();
    SetTimed(single, Date(2025, 3, 4, 9), Date(2025, 3, 4, 10), zone);
    for (const COleDateTime& date : {Date(2025, 3, 4, 8), Date(2025, 3, 4, 9, 30), Date(2025, 3, 4, 11)}) {
        COccurrenceCursor cursor;
        ASSERT_TRUE(single.GetRunningOrNextOccurrence(date, cursor)) << Text(date);
        EXPECT_EQ(Text(cursor.instanceDate), "2025-03-04 09:00:00");
    }
    COccurrenceCursor cursor;
    ASSERT_TRUE(single.GetNextVisibleOccurrence(Date(2025, 3, 4, 8), cursor));
    // The cursor already holds the only occurrence, so there is nothing further, even though the
    // date passed lies before the event.
    EXPECT_FALSE(single.GetNextVisibleOccurrence(Date(2025, 3, 4, 8), cursor));
}

TEST_F(CEventObjOccurrences, NextUndeletedOccurrenceSkipsDeletedOnes)
{
    CEventObj event;
    MakeDaily(event, 9, Hours(1), recur::kHasEnd, Date(2025, 3, 8, 23));
    event.DeleteOccurrence(Date(2025, 3, 4, 9));
    event.DeleteOccurrence(Date(2025, 3, 5, 9));
    CEventInstance* moved = Move(event, Date(2025, 3, 6, 9), Date(2025, 3, 6, 11));
    COccurrenceCursor cursor;
    // The search looks strictly after the date given: 3 March 09:00 is itself an occurrence and is
    // passed over, then the 4th and 5th are skipped as deleted.
    ASSERT_TRUE(event.GetNextUndeletedOccurrence(Date(2025, 3, 3, 9), cursor));
    EXPECT_EQ(Text(cursor.instanceDate), "2025-03-06 09:00:00");
    // The cursor points at the exception stored in the event, not at a copy. The date stays at the
    // pattern's 09:00 although the occurrence now starts at 11:00.
    EXPECT_EQ(cursor.exception, moved);
    // 8 March is the last occurrence before the end at 23:00, and the search does not count the
    // date it starts from.
    EXPECT_FALSE(event.GetNextUndeletedOccurrence(Date(2025, 3, 8, 9), cursor));
    // From a moment between occurrences: the next one, at the series' time of day.
    ASSERT_TRUE(event.GetNextUndeletedOccurrence(Date(2025, 3, 6, 1), cursor));
    EXPECT_EQ(Text(cursor.instanceDate), "2025-03-06 09:00:00");
    // The cursor still holds 6 March, yet the answer is the 8th and not the 7th. Unlike the
    // visible walks, this call goes by the date passed and uses the cursor only for its result.
    ASSERT_TRUE(event.GetNextUndeletedOccurrence(Date(2025, 3, 7, 10), cursor));
    EXPECT_EQ(Text(cursor.instanceDate), "2025-03-08 09:00:00");
    EXPECT_EQ(cursor.exception, nullptr);
}

TEST_F(CEventObjOccurrences, NextUndeletedOccurrenceAfterADateBetweenOccurrencesKeepsThePatternsTime)
{
    CEventObj event;
    MakeDaily(event, 9, Hours(1), recur::kHasEnd, Date(2025, 3, 8, 23));
    event.DeleteOccurrence(Date(2025, 3, 5, 9));
    // The starting dates have times other than 09:00, and none of these times may leak into the
    // answer. From 4 March 10:00 the next would be the 5th, which is deleted, so the 6th is given.
    // A date before the series leads to its first occurrence.
    const struct {
        COleDateTime from;
        const char* next; // nullptr: none
    } cases[] = {
        {Date(2025, 3, 4, 0), "2025-03-04 09:00:00"}, {Date(2025, 3, 4, 8), "2025-03-04 09:00:00"},
        {Date(2025, 3, 4, 10), "2025-03-06 09:00:00"}, {Date(2025, 3, 1, 12), "2025-03-03 09:00:00"},
        {Date(2025, 3, 8, 10), nullptr},
    };
    for (const auto& c : cases) {
        COccurrenceCursor cursor;
        EXPECT_EQ(event.GetNextUndeletedOccurrence(c.from, cursor), c.next != nullptr) << Text(c.from);
        if (c.next != nullptr) {
            EXPECT_EQ(Text(cursor.instanceDate), c.next) << Text(c.from);
        }
    }
}

TEST_F(CEventObjOccurrences, ReminderTimeTakesTheFirstDueSpan)
{
    CEventObj event;
    CReminderSpanArray spans;
    spans.Add(Minutes(15));
    spans.Add(Days(1));
    event.SetReminder(TRUE, &spans);
    // A span is due when start minus span is not after `now`, and counts as shown when that time
    // is not after the latest reminder time. For a start on 5 March 09:00 the one-day span gives 4
    // March 09:00, already due at 10:00. In the last case both spans are shown, and the later of
    // the two times, 09:55, comes back.
    const COleDateTime now = Date(2025, 3, 4, 10);
    const struct { COleDateTime start, latest; const char* expected; } cases[] = {
        {Date(2025, 3, 5, 9), COleDateTime(0.0), "2025-03-04 09:00:00"},            // the 1-day one is due
        {Date(2025, 3, 6, 9), COleDateTime(0.0), "2025-03-05 09:00:00"},            // neither due: the earlier
        {Date(2025, 3, 5, 9), Date(2025, 3, 4, 9), "2025-03-05 08:45:00"},           // the 1-day one was shown
        {Date(2025, 3, 4, 10, 10), Date(2025, 3, 4, 9, 55), "2025-03-04 09:55:00"},  // shown already
    };
    for (const auto& c : cases) {
        event.SetLatestReminderTime(c.latest);
        EXPECT_EQ(Text(event.GetReminderTime(c.start, now)), c.expected) << Text(c.start);
    }
    CEventObj without;
    // Without a reminder the answer is the zero date, so callers have to test for 0.0 before they
    // treat it as a time.
    EXPECT_EQ(without.GetReminderTime(Date(2025, 3, 5, 9), now).m_dt, 0.0);
}

TEST_F(CEventObjOccurrences, FindNextReminderOfASeries)
{
    ScopedClock now(2025, 3, 4, 9, 30);
    CEventObj event;
    MakeDailyWithReminder(event);
    COleDateTime instance, time;
    // The latest reminder time marks everything up to it as shown. Here it equals the reminder of
    // 3 March, 10:00 less 15 minutes, which leaves 4 March 09:45 as the first one open.
    event.SetLatestReminderTime(Date(2025, 3, 3, 9, 45)); // yesterday's was shown

    // Today's reminder at 09:45 is the next one; nothing is due at 09:30.
    ASSERT_TRUE(event.FindNextReminder(remindermode::kNextUpcoming, Date(2025, 3, 4, 9, 30), instance, time));
    EXPECT_EQ(Text(time), "2025-03-04 09:45:00");
    EXPECT_FALSE(event.FindNextReminder(remindermode::kDueOnly, Date(2025, 3, 4, 9, 30), instance, time));
    ASSERT_TRUE(event.FindNextReminder(remindermode::kDueOrNext, Date(2025, 3, 4, 9, 30), instance, time));
    EXPECT_EQ(Text(time), "2025-03-04 09:45:00");

    // With today's reminder shown, the next upcoming one is tomorrow's.
    event.SetLatestReminderTime(Date(2025, 3, 4, 9, 45));
    // At 09:50 today's reminder time has passed and equals the latest shown, so the search has to
    // step to the next occurrence instead of stopping at the current one.
    ASSERT_TRUE(event.FindNextReminder(remindermode::kNextUpcoming, Date(2025, 3, 4, 9, 50), instance, time));
    EXPECT_EQ(Text(instance), "2025-03-05 10:00:00");
    EXPECT_EQ(Text(time), "2025-03-05 09:45:00");

    // Yesterday's reminder not shown yet is due now.
    event.SetLatestReminderTime(Date(2025, 3, 3, 8));
    // The mark at 3 March 08:00 lies before that day's 09:45, so the reminder is still open. The
    // search must look back to an occurrence that is already over, not just start at the date
    // passed.
    ASSERT_TRUE(event.FindNextReminder(remindermode::kDueOnly, Date(2025, 3, 4, 9, 30), instance, time));
    EXPECT_EQ(Text(instance), "2025-03-03 10:00:00");
    EXPECT_EQ(Text(time), "2025-03-03 09:45:00");
}

TEST_F(CEventObjOccurrences, FindNextReminderOfASingleEvent)
{
    ScopedClock now(2025, 3, 4, 9);
    CEventObj event;
    const TIME_ZONE_INFORMATION zone = UtcZone();
    SetTimed(event, Date(2025, 3, 4, 12), Date(2025, 3, 4, 13), zone);
    SetOneReminder(event, Hours(1));
    COleDateTime instance, time;
    EXPECT_FALSE(event.FindNextReminder(remindermode::kDueOnly, Date(2025, 3, 4, 10), instance, time));
    // The reminder is at 12:00 less one hour, and the exact moment 11:00 already counts as due.
    // The clock is held at 09:00, so it is the date passed in that decides.
    ASSERT_TRUE(event.FindNextReminder(remindermode::kDueOnly, Date(2025, 3, 4, 11), instance, time));
    EXPECT_EQ(Text(instance), "2025-03-04 12:00:00");
    EXPECT_EQ(Text(time), "2025-03-04 11:00:00");
}

TEST_F(CEventObjOccurrences, AReminderSearchThatPassesTooManyShownRemindersGivesUp)
{
    ScopedClock now(2025, 3, 4, 9, 30);
    CEventObj event;
    MakeDailyWithReminder(event);
    COleDateTime instance, time;

    // Some five thousand reminders marked shown: the search still reaches the first one that is not.
    event.SetLatestReminderTime(Date(2040, 1, 1));
    // The mark is midnight on 1 January 2040, so the 09:45 reminder of that same day is the first
    // one later than it.
    ASSERT_TRUE(event.FindNextReminder(remindermode::kNextUpcoming, Date(2025, 3, 4, 9, 30), instance, time));
    EXPECT_EQ(Text(instance), "2040-01-01 10:00:00");
    EXPECT_EQ(Text(time), "2040-01-01 09:45:00");

    // A latest reminder time decades ahead (damaged data) would have the search walk tens of thousands
    // of occurrences; it stops, says so in the log, and finds nothing.
    testsupport::CapturedAppLog log;
    event.SetLatestReminderTime(Date(2090, 1, 1));
    for (int mode : {remindermode::kNextUpcoming, remindermode::kDueOrNext}) {
        EXPECT_FALSE(event.FindNextReminder(mode, Date(2025, 3, 4, 9, 30), instance, time)) << mode;
        // A failed search leaves its output arguments alone: `instance` still holds the result of
        // the earlier successful call. Callers have to go by the return value, not by the dates.
        EXPECT_EQ(Text(instance), "2040-01-01 10:00:00") << mode;
    }
    EXPECT_TRUE(log.Contains("passed too many occurrences"));
}

TEST_F(CEventObjOccurrences, NextReminderOfASnoozedEventIsTheSnooze)
{
    ScopedClock now(2025, 3, 4, 9);
    CEventObj event;
    MakeDailyWithReminder(event);
    // The stored time 09:55 differs on purpose from the 09:45 that the span would give, so the
    // result shows which of the two was used.
    event.SetReminderState(Date(2025, 3, 4, 9, 55), Date(2025, 3, 4, 10), Minutes(10), COleDateTime(0.0), TRUE);
    COleDateTime instance, time;
    ASSERT_TRUE(event.ComputeNextReminder(Date(2025, 3, 4, 9), instance, time));
    EXPECT_EQ(Text(time), "2025-03-04 09:55:00");
    EXPECT_EQ(Text(instance), "2025-03-04 10:00:00");

    // A stored time of zero means that no snooze is pending, and the reminder is worked out from
    // the span again: 10:00 less 15 minutes.
    event.SetRealReminderTime(COleDateTime(0.0));
    ASSERT_TRUE(event.ComputeNextReminder(Date(2025, 3, 4, 9), instance, time));
    EXPECT_EQ(Text(time), "2025-03-04 09:45:00");

    CEventObj silent;
    MakeDaily(silent, 10, Hours(1));
    // Gives an event without reminders a leftover stored time. SetNextReminderFrom must report
    // that there is none and also reset the stored time to zero, or the old one would remain in
    // place.
    silent.SetRealReminderTime(Date(2025, 3, 4, 9));
    EXPECT_FALSE(silent.SetNextReminderFrom(Date(2025, 3, 4, 9)));
    EXPECT_EQ(silent.GetRealReminderTime().m_dt, 0.0);
}

TEST_F(CEventObjOccurrences, SetNextReminderFromStoresTheNextReminder)
{
    ScopedClock now(2025, 3, 4, 9);
    CEventObj event;
    MakeDaily(event, 10, Hours(1));
    SetOneReminder(event, Minutes(30));
    // Marks the reminder of 4 March, 10:00 less 30 minutes, as shown. The next one is therefore on
    // the 5th, and both its time and the occurrence it belongs to are stored in the event.
    event.SetLatestReminderTime(Date(2025, 3, 4, 9, 30));
    ASSERT_TRUE(event.SetNextReminderFrom(Date(2025, 3, 4, 10)));
    EXPECT_EQ(Text(event.GetRealReminderTime()), "2025-03-05 09:30:00");
    EXPECT_EQ(Text(event.GetReminderInstanceDate()), "2025-03-05 10:00:00");
}

TEST_F(CEventObjOccurrences, OccurrenceObjectTakesTheExceptionsValues)
{
    CEventObj series(11);
    series.SetName(u"Standup");
    series.SetLocation(u"Room 1");
    MakeDaily(series, 9, Minutes(15));
    CEventInstance* moved = Move(series, Date(2025, 3, 5, 9), Date(2025, 3, 5, 14));
    moved->SetName(TRUE, u"Late standup");
    moved->SetPriority(TRUE, 1);
    series.DeleteOccurrence(Date(2025, 3, 6, 9));

    CEventObjInstance occurrence;
    // The occurrence is built by laying the exception over the series: name, priority and times
    // come from the exception, the location from the series. It shares the series' uid, so the
    // instance date is needed to tell occurrences of one series apart.
    occurrence.InitFromSeries(series, Date(2025, 3, 5, 9));
    EXPECT_EQ(occurrence.GetKind(), 10);
    EXPECT_EQ(occurrence.AsEventInstance(), &occurrence);
    EXPECT_EQ(occurrence.GetUid(), 11);
    EXPECT_EQ(occurrence.GetStoredName(), CString(u"Late standup"));
    EXPECT_EQ(occurrence.GetLocation(), CString(u"Room 1"));
    EXPECT_EQ(occurrence.GetPriority(), 1);
    // The flags tell which values come from the exception. kStatus is among them although this
    // test sets no status, while the plain occurrence below has no flags at all.
    EXPECT_EQ(occurrence.GetOverrideFlags(),
              occurrenceoverride::kName | occurrenceoverride::kPriority | occurrenceoverride::kStatus);
    EXPECT_EQ(Text(occurrence.GetStart()), "2025-03-05 14:00:00");
    EXPECT_EQ(Text(occurrence.GetEndTime()), "2025-03-05 14:15:00");
    EXPECT_EQ(Text(occurrence.GetInstanceDate()), "2025-03-05 09:00:00");
    EXPECT_FALSE(occurrence.IsDeletedOccurrence());

    CEventObjInstance plain;
    plain.InitFromSeries(series, Date(2025, 3, 4, 9));
    EXPECT_EQ(Text(plain.GetStart()), "2025-03-04 09:00:00");
    EXPECT_EQ(plain.GetOverrideFlags(), 0u);

    CEventObjInstance deleted;
    // A deleted occurrence can still be built as an object; it reports its state, so the caller
    // has to check IsDeletedOccurrence.
    deleted.InitFromSeries(series, Date(2025, 3, 6, 9));
    EXPECT_TRUE(deleted.IsDeletedOccurrence());

    // Clone hands over a new object that the caller must delete. The copy has to remain an
    // occurrence with its instance date, not turn into a plain event.
    std::unique_ptr<CBaseObj> clone(occurrence.Clone());
    ASSERT_NE(clone->AsEventInstance(), nullptr);
    EXPECT_EQ(Text(clone->AsEventInstance()->GetInstanceDate()), "2025-03-05 09:00:00");

    // An occurrence object answers once, for its own times.
    CEnumVInstancesInfo cursor(nullptr, &occurrence);
    // The range holds the real start at 14:00 but not the pattern's 09:00, so a match proves that
    // the object's own times are compared. The date reported is still the instance date.
    cursor.SetRange(TRUE, Date(2025, 3, 5, 13), Date(2025, 3, 5, 15));
    EXPECT_TRUE(occurrence.MatchesFilter(cursor));
    EXPECT_EQ(Text(cursor.m_currentDate), "2025-03-05 09:00:00");
    EXPECT_FALSE(occurrence.MatchesFilter(cursor));
}

TEST_F(CEventObjOccurrences, ABirthdayMovedToAnotherDayShowsNoAge)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj birthday;
    SetAllDay(birthday, Date(1990, 6, 15), Date(1990, 6, 16), zone);
    birthday.SetRecurrence(recur::kYearly | recur::kIntervalForm | recur::kCountsAge, 1, 1, 0, 0, Date(1990, 6, 15),
                           COleDateTime());
    CEventInstance* moved = birthday.GetException(Date(2025, 6, 15), TRUE);
    ASSERT_NE(moved, nullptr);
    // Moves the birthday of 2025 one day earlier. All-day ends are given as the following
    // midnight, so this covers 14 June only.
    moved->SetStartEnd(TRUE, Date(2025, 6, 14), Date(2025, 6, 15));

    CEventObjInstance onItsDay, movedOne;
    onItsDay.InitFromSeries(birthday, Date(2024, 6, 15));
    movedOne.InitFromSeries(birthday, Date(2025, 6, 15));
    EXPECT_TRUE(onItsDay.CountsAge());
    // The age is the occurrence's year less the year of the series' start: 2024 - 1990 = 34. For
    // the moved occurrence the answer is -1, meaning no age to show.
    EXPECT_EQ(onItsDay.GetAge(Date(2024, 6, 15), nullptr), 34);
    EXPECT_FALSE(movedOne.CountsAge());
    EXPECT_EQ(movedOne.GetAge(Date(2025, 6, 14), nullptr), -1);
}

namespace {

// One occurrence as the user sees it: its start in the series' zone, whether it was moved, its own date.
struct SeenOccurrence {
    double start;
    bool moved;
    double instanceDate;
    bool operator<(const SeenOccurrence& other) const
    {
        // Compares field by field. As false sorts before true, a plain occurrence at 09:00 comes
        // before one moved to 09:00, and two moved to the same start are ordered by their own
        // dates. The visible walks must break ties in the same way or the comparison fails.
        return std::tie(start, moved, instanceDate) < std::tie(other.start, other.moved, other.instanceDate);
    }
};

// Every shown occurrence of the series whose date lies in [from, to), in the order the user sees them (by
// start, a plain occurrence before a moved one at the same start, moved ones by their own date), found by
// looking at every occurrence of the pattern and every stored exception.
std::vector<SeenOccurrence> PlainWalk(const CEventObj& event, const COleDateTime& from, const COleDateTime& to)
{
    std::vector<SeenOccurrence> seen;
    COleDateTime occurrence = event.GetNextOccurrence(from);
    while (occurrence < to) {
        if (const CEventInstance* exception = event.FindException(occurrence)) {
            // An exception holds its start in the computer's zone, while the pattern's dates are
            // in the series' zone. It is converted in place before it is stored, since otherwise
            // moved and plain starts could not be sorted together.
            COleDateTime start = exception->GetStart();
            if (!exception->IsDeleted() && event.GetTimes().LocalToStartZone(start))
                seen.push_back({COleDateTime::ToContinuous(start), true, COleDateTime::ToContinuous(occurrence)});
        } else {
            seen.push_back({COleDateTime::ToContinuous(occurrence), false, COleDateTime::ToContinuous(occurrence)});
        }
        // The same variable is input and output. The return value ends the loop when the pattern
        // has no further date; the loop condition alone would not, as the date might never reach
        // `to`.
        if (!event.GetFollowingOccurrence(occurrence, occurrence))
            break;
    }
    // The walk went by pattern date, and a moved occurrence may start before or after its
    // neighbours, so the order the user sees only comes from this sort.
    std::sort(seen.begin(), seen.end());
    return seen;
}

std::string Seen(const SeenOccurrence& occurrence)
{
    // Has to give the same text as Cursor, so that a cursor position and an entry of the plain
    // walk can be compared directly.
    return Text(COleDateTime(COleDateTime::FromContinuous(occurrence.instanceDate))) + (occurrence.moved ? " x" : "");
}

} // namespace

// The walks in the order the user sees look the moved occurrences up by their start; on random series with
// many moved and deleted occurrences, in a zone other than the computer's, they give what a look at every
// occurrence gives, forward and backward, from a date and from each occurrence reached.
TEST_F(CEventObjOccurrences, VisibleWalksMatchAPlainWalkOnRandomSeries)
{
    ScopedZone zone("America/New_York");
    // The fixed seed repeats the same sequence on each run, so the series number in a failure
    // message leads back to the same case.
    std::mt19937 random(20260314);
    const TIME_ZONE_INFORMATION seriesZone = Zone("Europe/Berlin", u"W. Europe Standard Time");
    for (int series = 0; series < 150; ++series) {
        CEventObj event;
        // Starts lie between 06:00 and 20:30 within the first 60 days, and lengths run from 15
        // minutes to two hours. The casts to int come after the remainder, so the values handed on
        // are small and signed.
        const COleDateTime first = Date(2025, 1, 1, 6) + Days(int(random() % 60)) + Minutes(30 * int(random() % 30));
        SetTimed(event, first, first + Minutes(15 + 15 * int(random() % 8)), seriesZone);
        const int interval = 1 + int(random() % 3);
        // The weekly form adds the weekday of the first date to Monday and Thursday, so that the
        // first occurrence itself fits the pattern.
        if (random() % 2 == 0)
            event.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, WORD(interval), 0, 0, first, COleDateTime());
        else
            event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::WeekdayBit(first.GetDayOfWeek()) |
                                    recur::kMonday | recur::kThursday,
                                1, WORD(interval), 0, 0, first, COleDateTime());
        // Stored exceptions over about a year: moved by up to three days either way (often onto another
        // occurrence's start), or deleted.
        std::vector<COleDateTime> dates;
        for (COleDateTime date = event.GetNextOccurrence(first); date < first + Days(365);) {
            dates.push_back(date);
            if (!event.GetFollowingOccurrence(date, date))
                break;
        }
        // Takes between 10 and 90 percent of the dates. The draws below may hit the same date more
        // than once, so the number of distinct exceptions can be smaller.
        const int changed = int(dates.size()) * int(1 + random() % 9) / 10;
        for (int i = 0; i < changed; ++i) {
            const COleDateTime date = dates[random() % dates.size()];
            CEventInstance* exception = event.GetException(date, TRUE);
            ASSERT_NE(exception, nullptr);
            if (random() % 5 == 0) {
                exception->SetStateFlags(exceptionstate::kDeleted);
                continue;
            }
            const int kind = int(random() % 3);
            // Three kinds of move: none, which stores an exception at an unchanged start; a whole
            // day either way, to provoke equal starts; or anything from -72 to +72 hours. The
            // remainder is made an int before 72 is taken off, as an unsigned result would wrap
            // below zero.
            const int hours = kind == 0 ? 0 : kind == 1 ? 24 * (random() % 2 == 0 ? 1 : -1) : int(random() % 145) - 72;
            const COleDateTime start = exception->GetStart() + Hours(hours);
            exception->SetStartEnd(FALSE, start, start + exception->GetDuration());
        }
        // Exceptions lie within 365 days of the first date and the list goes on to 400, so what is
        // cut off at its far end are plain occurrences and the order up to there is complete.
        const std::vector<SeenOccurrence> all = PlainWalk(event, first - Days(30), first + Days(400));
        // Both loops below stop early at the ends of the list, so a list that was nearly empty
        // would let them pass without checking much.
        ASSERT_GT(all.size(), 25u);

        // Forward from a date inside the year, twenty steps.
        const COleDateTime from = first + Days(20 + int(random() % 300)) + Minutes(int(random() % 1440));
        // The search value sorts before any real entry with the same start, since it is not moved
        // and its instance date is far below all real ones. An occurrence that starts exactly at
        // `from` thus belongs to the forward walk and not to the backward one.
        auto expected = std::lower_bound(all.begin(), all.end(),
                                         SeenOccurrence{COleDateTime::ToContinuous(from), false, -1e9});
        COccurrenceCursor cursor;
        for (int step = 0; step < 20 && expected != all.end(); ++step, ++expected) {
            ASSERT_TRUE(event.GetNextVisibleOccurrence(from, cursor)) << series << " step " << step;
            EXPECT_EQ(Cursor(cursor), Seen(*expected)) << series << " forward step " << step;
        }
        // Backward from the same date.
        auto before = std::lower_bound(all.begin(), all.end(),
                                       SeenOccurrence{COleDateTime::ToContinuous(from), false, -1e9});
        // A new empty cursor makes the walk begin at `from` again instead of continuing where the
        // forward loop stopped.
        COccurrenceCursor back;
        for (int step = 0; step < 20 && before != all.begin(); ++step) {
            // The iterator begins at the first entry not before `from`, so it has to step back
            // before each comparison. The loop condition guarantees that there is an entry to step
            // to.
            --before;
            ASSERT_TRUE(event.GetPreviousVisibleOccurrence(from, back)) << series << " step " << step;
            EXPECT_EQ(Cursor(back), Seen(*before)) << series << " backward step " << step;
        }
    }
}

/*
 * Tests the list of exceptions that a recurring event keeps, sorted by instance date: inserting,
 * finding, creating on demand, deleting occurrences, cleaning up after a pattern change and ending
 * the series early. Instance dates run in the event's own zone while start and end read in the
 * computer's zone, so each test that builds a series pins the computer's zone first. Deleting an
 * occurrence leaves a marked exception in the list, and a series always has to keep one
 * occurrence. A snoozed reminder belongs to one instance date and ends when that occurrence goes.
 */
#include "items/CEventObj.h"

#include "support/items/EventTestSupport.h"
#include "core/dates/FileTimes.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// Dates are compared as text, so a failing test prints readable times and tiny rounding
// differences in the doubles do not matter.
std::vector<std::string> InstanceDates(const CEventObj& event)
{
    std::vector<std::string> dates;
    for (int i = 0; i < event.GetExceptionCount(); ++i)
        dates.push_back(Text(event.GetExceptionAt(i)->GetInstanceDate()));
    return dates;
}

// The name serves to tell apart exceptions that share a date.
CEventInstance ExceptionOn(const COleDateTime& date, const char16_t* name = u"")
{
    CEventInstance exception;
    exception.SetInstanceDate(date);
    exception.SetName(TRUE, name);
    return exception;
}

// A daily series at 09:00 from 3 March 2025 in UTC (the computer's zone in these tests).
void MakeDaily(CEventObj& event, DWORD more = 0, const COleDateTime& end = COleDateTime(), WORD count = 0)
{
    // Without further arguments the series has no end. Callers that pass an end add kHasEnd, and
    // the ones that pass a count add kEndsAfterCount as well.
    const TIME_ZONE_INFORMATION zone = UtcZone();
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | more, 1, 1, 0, count, Date(2025, 3, 3, 9), end);
}

} // namespace

TEST(CEventObjExceptions, InsertKeepsTheListSortedAndEqualDatesBehind)
{
    CEventObj event;
    EXPECT_EQ(event.InsertException(ExceptionOn(Date(2025, 3, 5, 9))), 0);
    // The return value is the position at the time of the call: 5 March was put at 0, and 1 March
    // now takes 0 and pushes it back.
    EXPECT_EQ(event.InsertException(ExceptionOn(Date(2025, 3, 1, 9))), 0);
    EXPECT_EQ(event.InsertException(ExceptionOn(Date(2025, 3, 3, 9), u"first")), 1);
    // An equal date goes behind the one already there, so the exception added first stays first.
    EXPECT_EQ(event.InsertException(ExceptionOn(Date(2025, 3, 3, 9), u"second")), 2);
    EXPECT_EQ(InstanceDates(event), (std::vector<std::string>{"2025-03-01 09:00:00", "2025-03-03 09:00:00",
                                                                "2025-03-03 09:00:00", "2025-03-05 09:00:00"}));
    EXPECT_EQ(event.GetExceptionAt(2)->GetName(), CString(u"second"));
    EXPECT_EQ(event.GetExceptionAt(4), nullptr);
    EXPECT_EQ(event.GetExceptionAt(-1), nullptr);
}

TEST(CEventObjExceptions, FindExceptionAllowsHalfASecond)
{
    CEventObj event;
    for (int day : {5, 1, 3})
        event.InsertException(ExceptionOn(Date(2025, 3, day, 9)));
    int index = -1;
    // Dates count in days, so this is 0.3 seconds late and still matches. A full second, tried
    // below, does not.
    const CEventInstance* found = event.FindException(COleDateTime(Date(2025, 3, 3, 9).m_dt + 0.3 / 86400), &index);
    ASSERT_NE(found, nullptr);
    // The list is sorted to 1, 3, 5 March whatever the order of insertion, so 3 March is at index
    // 1.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(event.FindException(Date(2025, 3, 3, 9, 0, 1)), nullptr);
    EXPECT_EQ(event.FindException(Date(2025, 3, 2, 9)), nullptr);
}

TEST(CEventObjExceptions, FindExceptionFindsEveryDateOfALongList)
{
    CEventObj event;
    // Sixteen odd days go in from the last to the first, so each insertion lands at the front of
    // the list.
    for (int day = 31; day >= 1; day -= 2)
        event.InsertException(ExceptionOn(Date(2025, 1, day, 9)));
    for (int day = 1; day <= 31; ++day) {
        int index = -1;
        const CEventInstance* found = event.FindException(Date(2025, 1, day, 9), &index);
        if (day % 2) {
            ASSERT_NE(found, nullptr) << day;
            // Integer division gives the position among the odd days: day 1 is at 0, day 3 at 1
            // and day 31 at 15.
            EXPECT_EQ(index, day / 2) << day;
        } else {
            // Every even day lies between two stored dates, where a search that settles for the
            // nearest entry would go wrong.
            EXPECT_EQ(found, nullptr) << day;
        }
    }
}

TEST(CEventObjExceptions, NewExceptionIsFilledFromTheSeries)
{
    // In early March Berlin is six hours ahead of New York, so the start of 15:00 on the computer
    // is the 09:00 that the recurrence is given.
    ScopedZone computer("Europe/Berlin");
    ScopedClock now(2025, 3, 1, 8);
    const TIME_ZONE_INFORMATION newYork = Zone("America/New_York", u"Eastern Standard Time");
    CEventObj event;
    ASSERT_TRUE(event.SetTimes(FALSE, Date(2025, 3, 3, 15), Date(2025, 3, 3, 16, 30), &newYork, &newYork, u"id",
                               u"id", u"New York", u"New York"));
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, Date(2025, 3, 3, 9), COleDateTime());
    event.SetPriority(1);
    event.SetShowTimeAs(showtimeas::kTentative);

    // With FALSE the call only looks the date up and adds nothing to the list.
    EXPECT_EQ(event.GetException(Date(2025, 3, 4, 9), FALSE), nullptr);
    const CEventInstance* exception = event.GetException(Date(2025, 3, 4, 9), TRUE);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(Text(exception->GetInstanceDate()), "2025-03-04 09:00:00");
    EXPECT_EQ(Text(exception->GetStart()), "2025-03-04 15:00:00"); // 09:00 in New York
    // The length of the series, an hour and a half, is carried over to the new occurrence.
    EXPECT_EQ(Text(exception->GetEndTime()), "2025-03-04 16:30:00");
    EXPECT_EQ(exception->GetStartZoneName(), CString(u"New York"));
    EXPECT_EQ(exception->GetPriority(), 1);
    EXPECT_EQ(exception->GetShowTimeAs(), showtimeas::kTentative);
    // Priority and show-time-as are filled in as values, but their override bits stay off, so the
    // exception does not yet claim to differ from the series in them.
    EXPECT_EQ(exception->GetOverrideFlags(), occurrenceoverride::kStatus);
    // The clock is set to 08:00 UTC, which reads as 09:00 in Berlin's winter time.
    EXPECT_EQ(Text(FileTimeToDateTime(exception->GetModified())), "2025-03-01 09:00:00");
    // Asking again returns the same object, so there is never a second exception for the date.
    EXPECT_EQ(event.GetException(Date(2025, 3, 4, 9), TRUE), exception);
    EXPECT_EQ(event.GetExceptionCount(), 1);
}

TEST(CEventObjExceptions, DeletingTheOnlyOccurrenceOfACountOneSeriesIsRefused)
{
    ScopedZone computer("Etc/UTC");
    CEventObj event;
    MakeDaily(event, recur::kHasEnd | recur::kEndsAfterCount, Date(2025, 3, 3, 23, 59), 1);
    EXPECT_EQ(event.DeleteOccurrence(Date(2025, 3, 3, 9)), 0);
    // The refusal also leaves no marked exception behind in the list.
    EXPECT_EQ(event.GetExceptionCount(), 0);

    // A moved occurrence that is the only one stays as it was.
    CEventInstance* moved = event.GetException(Date(2025, 3, 3, 9), TRUE);
    moved->SetName(TRUE, u"moved");
    EXPECT_EQ(event.DeleteOccurrence(Date(2025, 3, 3, 9)), 0);
    // The refused call must neither mark nor drop the exception that was there, or the user's
    // change to the occurrence would be lost.
    ASSERT_EQ(event.GetExceptionCount(), 1);
    EXPECT_FALSE(event.GetExceptionAt(0)->IsDeleted());
    EXPECT_EQ(event.GetExceptionAt(0)->GetName(), CString(u"moved"));
}

TEST(CEventObjExceptions, DeletingAnOccurrenceMarksItAndEndsItsSnooze)
{
    ScopedZone computer("Etc/UTC");
    CEventObj event;
    MakeDaily(event, recur::kHasEnd, Date(2025, 3, 10));
    event.SetReminderOn(TRUE);
    // The snooze is tied to the occurrence of 5 March at 09:00, the second argument.
    event.SetReminderState(Date(2025, 3, 5, 8, 50), Date(2025, 3, 5, 9), Minutes(5), COleDateTime(0.0), TRUE);

    EXPECT_EQ(event.DeleteOccurrence(Date(2025, 3, 4, 9)), 1);
    EXPECT_TRUE(event.IsSnoozed()); // another occurrence's snooze stays
    EXPECT_EQ(event.DeleteOccurrence(Date(2025, 3, 5, 9)), 1);
    EXPECT_FALSE(event.IsSnoozed());
    // Both reminder dates return to 0.0 along with the snooze, so nothing still refers to the
    // deleted occurrence.
    EXPECT_EQ(event.GetRealReminderTime().m_dt, 0.0);
    EXPECT_EQ(event.GetReminderInstanceDate().m_dt, 0.0);
    // The deleted occurrences have to stay in the list as marks, because the pattern itself still
    // produces their dates.
    ASSERT_EQ(event.GetExceptionCount(), 2);
    EXPECT_TRUE(event.GetExceptionAt(0)->IsDeleted());
    EXPECT_TRUE(event.GetExceptionAt(1)->IsDeleted());
}

TEST(CEventObjExceptions, PatternChangeRemovesExceptionsThatAreNoLongerOccurrences)
{
    ScopedZone computer("Etc/UTC");
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj event;
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);
    event.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday, 2, 1, 0, 0, Date(2025, 3, 3, 9),
                        COleDateTime());
    // 3, 10 and 17 March 2025 are all Mondays, so each exception fits the first pattern.
    for (int day : {3, 10, 17})
        event.GetException(Date(2025, 3, day, 9), TRUE);
    event.GetExceptionAt(1)->SetChangeFlags(exceptionchange::kStored);
    event.SetReminderOn(TRUE);
    event.SetReminderState(Date(2025, 3, 17, 8), Date(2025, 3, 17, 9), Minutes(5), COleDateTime(0.0), TRUE);

    // Mondays become Tuesdays; the base setter keeps the exceptions for the clean-up to judge.
    event.CBaseRecurrenceImpl::SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kTuesday, 2, 1, 0, 0,
                                             Date(2025, 3, 4, 9), COleDateTime());
    // The new pattern yields Tuesdays from 4 March on, so none of the three dates is an occurrence
    // any more. The one flagged as stored goes as well, and the snooze ends because it belonged to
    // 17 March.
    EXPECT_EQ(event.RemoveStaleExceptions(), 3);
    EXPECT_EQ(event.GetExceptionCount(), 0);
    EXPECT_FALSE(event.IsSnoozed());
}

TEST(CEventObjExceptions, DuplicateExceptionsAreRemoved)
{
    ScopedZone computer("Etc/UTC");
    CEventObj pair;
    MakeDaily(pair);
    pair.InsertException(ExceptionOn(Date(2025, 3, 4, 9), u"a"));
    pair.InsertException(ExceptionOn(Date(2025, 3, 4, 9), u"b"));
    EXPECT_EQ(pair.RemoveStaleExceptions(), 2); // neither of the two can be trusted
    EXPECT_EQ(pair.GetExceptionCount(), 0);

    // The same pair with a third exception on another date behaves differently: only the later
    // duplicate is removed, and the first one is kept.
    CEventObj more;
    MakeDaily(more);
    more.InsertException(ExceptionOn(Date(2025, 3, 4, 9), u"a"));
    more.InsertException(ExceptionOn(Date(2025, 3, 4, 9), u"b"));
    more.InsertException(ExceptionOn(Date(2025, 3, 6, 9), u"c"));
    EXPECT_EQ(more.RemoveStaleExceptions(), 1);
    ASSERT_EQ(more.GetExceptionCount(), 2);
    EXPECT_EQ(more.GetExceptionAt(0)->GetName(), CString(u"a"));
    EXPECT_EQ(more.GetExceptionAt(1)->GetName(), CString(u"c"));
}

TEST(CEventObjExceptions, EndSeriesBeforeCutsTheOccurrencesFromTheDateOn)
{
    ScopedZone computer("Etc/UTC");
    CEventObj event;
    // Daily from 3 March, the 28th occurrence falls on 30 March, so the count and the end date
    // agree.
    MakeDaily(event, recur::kHasEnd | recur::kEndsAfterCount, Date(2025, 3, 30), 28);
    event.GetException(Date(2025, 3, 5, 9), TRUE);
    event.GetException(Date(2025, 3, 12, 9), TRUE);
    event.SetReminderOn(TRUE);
    event.SetReminderState(Date(2025, 3, 11, 8), Date(2025, 3, 11, 9), Minutes(5), COleDateTime(0.0), TRUE);

    // Cutting before 10 March puts the end at 9 March 09:00, the last occurrence left. The date
    // now rules, so ending by count is switched off. The exception of 12 March lies beyond it and
    // is removed, and the snooze of 11 March ends.
    ASSERT_TRUE(event.EndSeriesBefore(Date(2025, 3, 10, 9)));
    EXPECT_EQ(Text(event.GetEndDate()), "2025-03-09 09:00:00");
    EXPECT_TRUE(event.HasEnd());
    EXPECT_FALSE(event.EndsAfterCount());
    EXPECT_EQ(InstanceDates(event), std::vector<std::string>{"2025-03-05 09:00:00"});
    EXPECT_FALSE(event.IsSnoozed());

    // Nothing would be left before the start's next day.
    EXPECT_FALSE(event.EndSeriesBefore(Date(2025, 3, 4, 9)));
}

TEST(CEventObjExceptions, EndSeriesBeforeNeedsAnOccurrenceLeft)
{
    ScopedZone computer("Etc/UTC");
    CEventObj event;
    MakeDaily(event);
    // The pattern still produces these three dates, so counting pattern dates alone would wrongly
    // find occurrences before 6 March.
    for (int day : {3, 4, 5})
        event.DeleteOccurrence(Date(2025, 3, day, 9));
    EXPECT_FALSE(event.EndSeriesBefore(Date(2025, 3, 6, 9)));
    // The refused call must not have set an end date.
    EXPECT_FALSE(event.HasEnd());
    EXPECT_TRUE(event.EndSeriesBefore(Date(2025, 3, 8, 9))); // 6 March is left
}

TEST(CEventObjExceptions, HasOccurrenceUpToSkipsDeletedOccurrences)
{
    ScopedZone computer("Etc/UTC");
    CEventObj event;
    // The series runs from 3 to 8 March, six occurrences, of which the first three are deleted
    // next.
    MakeDaily(event, recur::kHasEnd, Date(2025, 3, 8, 23));
    for (int day : {3, 4, 5})
        event.DeleteOccurrence(Date(2025, 3, day, 9));
    // A date that is not deleted counts whatever the limit, even one before it as in the first
    // row. From a deleted date the search moves forward to the first one left, 6 March, and
    // compares that with the limit.
    const struct { COleDateTime date, limit; bool expected; } cases[] = {
        {Date(2025, 3, 7, 9), Date(2025, 3, 1), true},   // not deleted itself
        {Date(2025, 3, 3, 9), Date(2025, 3, 6, 9), true}, // 6 March is the next one left
        {Date(2025, 3, 3, 9), Date(2025, 3, 5, 23), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(event.HasOccurrenceUpTo(c.date, c.limit), c.expected) << Text(c.date) << " " << Text(c.limit);
    // Now 8 March is the only occurrence left: a limit of 7 March 23:00 misses it, and one at the
    // end of the year includes it.
    for (int day : {6, 7})
        event.DeleteOccurrence(Date(2025, 3, day, 9));
    EXPECT_FALSE(event.HasOccurrenceUpTo(Date(2025, 3, 3, 9), Date(2025, 3, 7, 23)));
    EXPECT_TRUE(event.HasOccurrenceUpTo(Date(2025, 3, 3, 9), Date(2025, 12, 31)));
    // The last one left cannot be deleted, so the series never runs out of occurrences.
    EXPECT_EQ(event.DeleteOccurrence(Date(2025, 3, 8, 9)), 0);
}

TEST(CEventObjExceptions, HasOccurrenceInRange)
{
    ScopedZone computer("Etc/UTC");
    CEventObj event;
    MakeDaily(event, recur::kHasEnd, Date(2025, 3, 5, 23));
    EXPECT_TRUE(event.HasOccurrenceInRange(Date(1601, 1, 1), Date(4001, 1, 1)));
    // An empty range gives false although 4 March has an occurrence, and so does a reversed one;
    // the widening of the end does not rescue either.
    EXPECT_FALSE(event.HasOccurrenceInRange(Date(2025, 3, 4), Date(2025, 3, 4)));
    EXPECT_FALSE(event.HasOccurrenceInRange(Date(2025, 3, 6), Date(2025, 3, 1)));
    // The end is widened by a day, so the day of an end at midnight still counts.
    EXPECT_TRUE(event.HasOccurrenceInRange(Date(2025, 3, 1), Date(2025, 3, 3)));
    // The last occurrence is on 5 March, before the range begins, and widening moves only the end.
    EXPECT_FALSE(event.HasOccurrenceInRange(Date(2025, 3, 6), Date(2025, 3, 9)));
    for (int day : {3, 4, 5})
        event.DeleteOccurrence(Date(2025, 3, day, 9));
    EXPECT_EQ(event.GetExceptionCount(), 2); // the last one was refused
}

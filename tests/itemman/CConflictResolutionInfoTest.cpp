// The conflict result record: the period a search covers, the notice texts, and what a stored result
// keeps of the search's dates.
#include "itemman/CConflictResolutionInfo.h"

#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

namespace {

void AddDates(CConflictResolutionInfo& info, int conflicts, int adjacent)
{
    for (int i = 0; i < conflicts; ++i)
        info.m_conflictDates.Add(COleDateTime(2030, 3, 4 + i, 10, 0, 0));
    for (int i = 0; i < adjacent; ++i)
        info.m_adjacentDates.Add(COleDateTime(2030, 4, 4 + i, 10, 0, 0));
}

} // namespace

TEST(ConflictResolutionInfo, TheNoticeFollowsTheCountsAndTheRecurrence)
{
    const struct {
        int recurring;
        int conflicts;
        int adjacent;
        const char16_t* text;
    } cases[] = {
        {1, 1, 5, u"1 instance of this recurring event conflicts with another event on the calendar."},
        {1, 3, 0, u"3 instances of this recurring event conflict with other events on the calendar in the next 6 months."},
        {1, 0, 1, u"1 instance of this recurring event is adjacent to another event on the calendar."},
        {1, 0, 2, u"2 instances of this recurring event are adjacent to other events on the calendar in the next 6 months."},
        {0, 1, 2, u"This event conflicts with another event on the calendar."},
        {0, 2, 0, u"This event conflicts with other events on the calendar."},
        {0, 0, 1, u"This event is adjacent to another event on the calendar."},
        {0, 0, 2, u"This event is adjacent to other events on the calendar."},
        {1, 0, 0, u""},
        {0, 0, 0, u""},
    };
    for (const auto& c : cases) {
        CConflictResolutionInfo info;
        info.m_recurring = c.recurring;
        AddDates(info, c.conflicts, c.adjacent);
        EXPECT_EQ(info.FormatConflictText(6), CString(c.text)) << c.recurring << c.conflicts << c.adjacent;
    }
}

// On 4 March 2030 at noon: both dates 0 give exactly today; an end at midnight of a later day, or 30
// seconds after it, adds no day (only hours and minutes count); a start in the past becomes today.
TEST(ConflictResolutionInfo, ThePeriodCoversWholeDaysFromToday)
{
    eventtest::ScopedZone zone("Etc/UTC");
    eventtest::ScopedClock clock(2030, 3, 4, 12, 0);
    const struct {
        COleDateTime start;
        COleDateTime end;
        int days;
        const char* until;
    } cases[] = {
        {COleDateTime(), COleDateTime(), 1, "2030-03-05 00:00:00"},
        {COleDateTime(2030, 3, 4, 9, 0, 0), COleDateTime(2030, 3, 7, 0, 0, 0), 3, "2030-03-07 00:00:00"},
        {COleDateTime(2030, 3, 4, 9, 0, 0), COleDateTime(2030, 3, 7, 0, 0, 30), 3, "2030-03-07 00:00:00"},
        {COleDateTime(2030, 3, 4, 9, 0, 0), COleDateTime(2030, 3, 7, 0, 1, 0), 4, "2030-03-08 00:00:00"},
        {COleDateTime(2030, 2, 1, 9, 0, 0), COleDateTime(2030, 3, 5, 10, 0, 0), 2, "2030-03-06 00:00:00"},
    };
    for (const auto& c : cases) {
        CConflictResolutionInfo info;
        EXPECT_EQ(info.SetPeriod(c.start, c.end), 0);
        EXPECT_EQ(eventtest::Text(info.m_periodStart), "2030-03-04 00:00:00");
        EXPECT_EQ(info.m_periodDays, c.days) << eventtest::Text(c.end);
        EXPECT_EQ(eventtest::Text(info.m_validUntil), c.until) << eventtest::Text(c.end);
        EXPECT_TRUE(info.IsValidAt(COleDateTime(2030, 3, 4, 23, 59, 0)));
    }
}

// TakeOver leaves the receiver's dates empty, which would zero the counts of a stored result; a search's
// result is therefore stored with CopyResult, which keeps them.
TEST(ConflictResolutionInfo, AStoredResultKeepsItsDates)
{
    CConflictResolutionInfo search;
    search.m_recurring = 1;
    AddDates(search, 3, 1);
    CConflictResolutionInfo taken;
    taken.TakeOver(search);
    EXPECT_EQ(taken.GetConflictCount(), 0);
    EXPECT_EQ(taken.m_recurring, 1);

    CConflictResolutionInfo stored;
    stored.CopyResult(search);
    EXPECT_EQ(stored.GetConflictCount(), 3);
    EXPECT_EQ(stored.GetAdjacentCount(), 1);
    EXPECT_EQ(stored.FormatConflictText(6),
              CString(u"3 instances of this recurring event conflict with other events on the calendar in the next 6 "
                      u"months."));
}

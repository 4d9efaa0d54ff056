// A calendar table's order of drawn items, its sorting columns, a new item's dates from the selected
// cells, and the drawn items of an item's occurrences within the shown dates.
#include "support/items/EventTestSupport.h"

#include "items/CEventInstance.h"
#include "items/CEventObjInstance.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CAddInstanceParams.h"
#include "items/views/CCalendarVisualItem.h"
#include "ui/views/CBaseTableCalendar.h"

#include <gtest/gtest.h>

namespace {

using eventtest::ScopedClock;
using eventtest::ScopedZone;

// A calendar table whose cells are days, or slots of 30 minutes.
class TestCalendarTable : public CBaseTableCalendar {
public:
    // GetNewItemOptions hands this back by value, so a test can change it at any point before the
    // call that creates an item.
    TableNewItemOptions options;
    // Switches GetDayDate, GetCellSpan and GetDayCount together, so the three agree on what a cell
    // is. Set it before SetShownDates, because the cell count passed there means days or half
    // hours depending on it.
    bool halfHourCells = false;
    TableNewItemOptions GetNewItemOptions() override { return options; }
    COleDateTime GetDayDate(int cell) override
    {
        // Half-hour cells count on from m_firstDate without a break: with a first date of 4 March,
        // cell 18 is 540 minutes later, 09:00, and cell 48 would be midnight on 5 March.
        return halfHourCells ? m_firstDate + COleDateTimeSpan(0, 0, 30 * cell, 0) : CBaseTableCalendar::GetDayDate(cell);
    }
    COleDateTimeSpan GetCellSpan(int from, int to) override
    {
        // Both end cells belong to the span, hence the + 1, and abs lets the cells come in either
        // order: 18 and 19 give 30 * 2 = 60 minutes, and so do 19 and 18.
        return halfHourCells ? COleDateTimeSpan(0, 0, 30 * (std::abs(to - from) + 1), 0)
                             : CBaseTableCalendar::GetCellSpan(from, to);
    }
    // Rounds up to whole days, so a partly filled day still counts: 48 slots give 95 / 48 = 1 and
    // 49 slots give 96 / 48 = 2.
    int GetDayCount() override { return halfHourCells ? (m_cellCount + 47) / 48 : m_cellCount; }
    using CBaseTable::ReadStoredSortingColumns;
    using CBaseTable::SectionName;
};

// Builds a timed event that fills a single cell; tests change kind, flags or state afterwards. It
// returns a bare pointer, which the tests pass to AddVisualItem and do not delete themselves.
CCalendarVisualItem* Drawn(int uid, const COleDateTime& begin, const COleDateTime& end, const char16_t* name,
                           int cell = 0)
{
    auto* item = new CCalendarVisualItem;
    item->m_uid = uid;
    item->m_kind = itemkind::kEvent;
    item->m_begin = item->m_start = begin;
    item->m_end = end;
    item->m_name = name;
    item->m_firstCell = item->m_lastCell = cell;
    return item;
}

// Reads the ids in the table's present order without sorting, so a test sees exactly what the last
// sort or insertion left.
std::vector<int> Uids(CBaseTable& table)
{
    std::vector<int> uids;
    for (int i = 0; i < table.GetVisualItemCount(); ++i)
        uids.push_back(table.GetVisualItem(i)->m_uid);
    return uids;
}

COleDateTime At(int day, int hour, int minute = 0)
{
    return COleDateTime(2024, 3, day, hour, minute, 0);
}

class CalendarTableTest : public ::testing::Test {
protected:
    // Declared before the table, so the zone is already set when the table is constructed and
    // outlives it on destruction.
    ScopedZone m_zone{"UTC"};
    TestCalendarTable m_table;
};

TEST_F(CalendarTableTest, LongerItemsFirstAllDayBarsBeforeTimedItemsHiddenItemsLast)
{
    // The clock stands three days before the items, which keeps today's special treatment of open
    // tasks out of this order.
    ScopedClock clock(2024, 3, 1, 8);
    m_table.AddVisualItem(Drawn(1, At(4, 9), At(4, 10), u"short"));
    m_table.AddVisualItem(Drawn(2, At(4, 9), At(4, 11), u"long"));
    // This item lasts 24 hours and would come near the front by length; being hidden must outweigh
    // that and put it last.
    CCalendarVisualItem* hidden = Drawn(3, At(4, 0), At(5, 0), u"dragged");
    hidden->m_state |= visualstate::kHidden;
    m_table.AddVisualItem(hidden);
    CCalendarVisualItem* bar = Drawn(4, At(4, 0), At(5, 0), u"all day");
    bar->m_flags |= rowflag::kAllDay;
    m_table.AddVisualItem(bar);
    // Cell -1 lies before the first cell, and the item begins a day earlier than the rest, so it
    // must come first although it lasts just one hour.
    m_table.AddVisualItem(Drawn(5, At(3, 18), At(3, 19), u"day before", -1));
    CCalendarVisualItem* task = Drawn(6, At(4, 9), At(4, 11), u"task");
    task->m_kind = itemkind::kTask;
    task->m_flags |= rowflag::kTaskCompleted;
    m_table.AddVisualItem(task);
    m_table.AddVisualItem(Drawn(0, At(4, 9), At(4, 11), u"new"));

    // The focus is kept as an index, so sorting has to move it along with its item: "short" goes
    // from index 0 to index 5 here.
    m_table.m_nFocusIndex = 0; // "short"
    m_table.SortItems();
    // Reading the result: 5 starts a day earlier, 4 is the all-day bar, then come the two-hour
    // items 0, 2 and 6, with the completed task behind the events. The one-hour item 1 follows,
    // and hidden 3 closes the list.
    EXPECT_EQ(Uids(m_table), (std::vector<int>{5, 4, 0, 2, 6, 1, 3}));
    EXPECT_EQ(m_table.GetVisualItem(m_table.m_nFocusIndex)->m_uid, 1);
}

TEST_F(CalendarTableTest, TwoHiddenItemsCompareConsistently)
{
    // Both hidden while dragged: the order must not answer "after" both ways, or sorting could run
    // past the array.
    CCalendarVisualItem* a = Drawn(1, At(4, 9), At(4, 10), u"a");
    CCalendarVisualItem* b = Drawn(2, At(4, 9), At(4, 10), u"b");
    a->m_state |= visualstate::kHidden;
    b->m_state |= visualstate::kHidden;
    m_table.AddVisualItem(a);
    m_table.AddVisualItem(b);
    // Swapping the arguments must flip the sign. An early "hidden goes last" answer that looked at
    // one side alone would give the same sign both ways.
    EXPECT_EQ(m_table.CompareItems(*a, *b), -m_table.CompareItems(*b, *a));
    EXPECT_EQ(m_table.CompareItems(*a, *a), 0);
    // When both are hidden the state decides nothing, and the remaining keys still have to put a
    // before b.
    EXPECT_LT(m_table.CompareItems(*a, *b), 0);
}

TEST_F(CalendarTableTest, OpenTasksCountFromTomorrowWhenOverdueTasksShowOnToday)
{
    // The clock is on the task's own day. The task begins at midnight, 22 hours before the event,
    // yet is expected behind it, because an open task counts as if it began on 5 March.
    ScopedClock clock(2024, 3, 4, 8);
    CCalendarVisualItem* open = Drawn(1, At(4, 0), At(4, 0), u"open task");
    open->m_kind = itemkind::kTask;
    m_table.AddVisualItem(open);
    m_table.AddVisualItem(Drawn(2, At(4, 22), At(4, 23), u"late event"));
    m_table.SortItems();
    EXPECT_EQ(Uids(m_table), (std::vector<int>{2, 1}));
}

TEST_F(CalendarTableTest, SortingColumnsDecideEqualItemsAndTheirDirection)
{
    ScopedClock clock(2024, 3, 1, 8);
    m_table.SetSortingColumns({{}}, FALSE, FALSE); // a column of field 0 is no predefined field
    // A list whose sole column is unusable leaves no columns at all. This differs from passing an
    // empty list, which brings in the title column, as
    // AppliedColumnsLeaveOutTimesAndDefaultToTitle checks.
    EXPECT_TRUE(m_table.GetSortingColumns().empty());

    CSortingColumnInfo title;
    title.m_nColumn = int(fieldid::kTitle);
    title.m_nDirection = kSortDescending;
    m_table.SetSortingColumns({title}, FALSE, FALSE);
    // The four items share their times and cell, so nothing ahead of the sorting columns can
    // separate them.
    m_table.AddVisualItem(Drawn(1, At(4, 9), At(4, 10), u"alpha"));
    m_table.AddVisualItem(Drawn(2, At(4, 9), At(4, 10), u"Zulu"));
    m_table.AddVisualItem(Drawn(3, At(4, 9), At(4, 10), u"same"));
    m_table.AddVisualItem(Drawn(4, At(4, 9), At(4, 10), u"Same"));
    m_table.SortItems();
    // Titles compare without regard to case. By character code, descending order would be same,
    // alpha, Zulu, Same. The descending direction also turns the id tie-break around, so 4 comes
    // before 3.
    EXPECT_EQ(Uids(m_table), (std::vector<int>{2, 4, 3, 1})); // Z..A; equal titles by id, reversed

    CSortingColumnInfo priority;
    priority.m_nColumn = int(fieldid::kPriority);
    priority.m_nDirection = kSortAscending;
    // Index 3 is "alpha" only because of the sort just checked; a change to that order would give
    // the priority to another item.
    static_cast<CCalendarVisualItem*>(m_table.GetVisualItem(3))->m_priority = 5; // "alpha"
    // TRUE as the last argument sorts at once, so no SortItems call follows. Item 1 leads through
    // its priority; the others tie and fall back to ascending ids, not titles, since "Zulu" (2)
    // stands before "same" (3).
    m_table.SetSortingColumns({priority}, FALSE, TRUE);
    EXPECT_EQ(Uids(m_table), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(CalendarTableTest, AppliedColumnsLeaveOutTimesAndDefaultToTitle)
{
    // The applied columns get stored, so the test needs a home directory of its own.
    testsupport::TempHome home;
    CSortingColumnInfo start, title;
    start.m_nColumn = int(fieldid::kStart);
    start.m_nDirection = kSortAscending;
    title.m_nColumn = int(fieldid::kTitle);
    title.m_nDirection = kSortDescending;
    // TRUE as the second argument also stores the columns. The start column must be gone both from
    // the table's list and from what is read back, leaving the title with its descending
    // direction.
    m_table.SetSortingColumns({start, title}, TRUE, FALSE);
    ASSERT_EQ(m_table.GetSortingColumns().size(), 1u);
    EXPECT_EQ(m_table.GetSortingColumns()[0].m_nColumn, int(fieldid::kTitle));
    std::vector<CSortingColumnInfo> stored;
    ASSERT_TRUE(TestCalendarTable::ReadStoredSortingColumns(m_table.SectionName(), stored));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].m_nDirection, kSortDescending);

    // An empty list falls back to one title column, ascending, and does not keep the descending
    // one set before.
    m_table.SetSortingColumns({}, FALSE, FALSE);
    ASSERT_EQ(m_table.GetSortingColumns().size(), 1u);
    EXPECT_EQ(m_table.GetSortingColumns()[0].m_nColumn, int(fieldid::kTitle));
    EXPECT_EQ(m_table.GetSortingColumns()[0].m_nDirection, kSortAscending);

    CUIntArray ids;
    m_table.GetSortFieldIds(ids);
    // The size is asserted first because the loop below reads five elements. The order of the ids
    // matters too, as they are compared position by position.
    ASSERT_EQ(ids.GetSize(), 5);
    const UINT want[] = {6, 259, 15, 16, 18};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ids[i], want[i]);
}

TEST_F(CalendarTableTest, NewEventsTakeTheSelectedCells)
{
    ScopedClock clock(2024, 3, 1, 9, 10);
    m_table.m_nTableType = tabletype::kMultiDay;
    m_table.SetShownDates(COleDateTime(2024, 3, 4, 0, 0, 0), 7);

    // The selection runs backwards, from cell 3 to cell 1. The start must come from the lower
    // cell, 5 March, and the end is the midnight after the last day, 8 March.
    m_table.SetSelectedCells(3, 1); // three day cells
    CEventObj days;
    m_table.InitNewItem(&days, nullptr, FALSE);
    EXPECT_TRUE(days.IsAllDay());
    EXPECT_EQ(days.GetStart(), COleDateTime(2024, 3, 5, 0, 0, 0));
    EXPECT_EQ(days.GetEndTime(), COleDateTime(2024, 3, 8, 0, 0, 0));
    EXPECT_EQ(days.GetShowTimeAs(), showtimeas::kFree);

    m_table.halfHourCells = true;
    m_table.SetShownDates(COleDateTime(2024, 3, 4, 0, 0, 0), 48);
    // Slot 18 starts at 18 * 30 = 540 minutes, 09:00, and two slots last an hour. Part of a day
    // gives a timed event shown as busy, where whole days gave one shown as free.
    m_table.SetSelectedCells(18, 19); // 09:00 to 10:00
    CEventObj part;
    m_table.InitNewItem(&part, nullptr, FALSE);
    EXPECT_FALSE(part.IsAllDay());
    EXPECT_EQ(part.GetStart(), COleDateTime(2024, 3, 4, 9, 0, 0));
    EXPECT_EQ(part.GetEndTime(), COleDateTime(2024, 3, 4, 10, 0, 0));
    EXPECT_EQ(part.GetShowTimeAs(), showtimeas::kBusy);

    // Must be reset before the month is set up; otherwise cell 9 would mean 04:30 on 26 February
    // instead of 6 March.
    m_table.halfHourCells = false;
    m_table.m_nTableType = tabletype::kMonth;
    m_table.SetShownDates(COleDateTime(2024, 2, 26, 0, 0, 0), 42);
    // Counting from 26 February, cell 9 is 6 March. A month cell carries no time of day, so with
    // the clock at 09:10 the event is expected from 09:30 to 10:00.
    m_table.SetSelectedCells(9, 9); // one month cell: the day, the default time and duration
    CEventObj month;
    m_table.InitNewItem(&month, nullptr, FALSE);
    EXPECT_FALSE(month.IsAllDay());
    EXPECT_EQ(month.GetStart(), COleDateTime(2024, 3, 6, 9, 30, 0));
    EXPECT_EQ(month.GetEndTime(), COleDateTime(2024, 3, 6, 10, 0, 0));

    CEventObj flagged; // the whole-days flag makes one month cell an all-day event
    m_table.InitNewItem(&flagged, nullptr, TRUE);
    EXPECT_TRUE(flagged.IsAllDay());
    EXPECT_EQ(flagged.GetStart(), COleDateTime(2024, 3, 6, 0, 0, 0));

    // This date lies beyond the 42 days shown, which end before 8 April, so it cannot have come
    // from the selection.
    const COleDateTime given(2024, 5, 1, 14, 0, 0); // a given date wins over the cells
    CEventObj dated;
    m_table.InitNewItem(&dated, &given, FALSE);
    EXPECT_EQ(dated.GetStart(), given);
}

TEST_F(CalendarTableTest, NewTasksNotesAndTheLastDays)
{
    m_table.m_nTableType = tabletype::kMultiDay;
    m_table.SetShownDates(COleDateTime(2024, 3, 4, 0, 0, 0), 7);
    m_table.SetSelectedCells(2, 3);
    CTaskObj task;
    m_table.InitNewItem(&task, nullptr, FALSE);
    EXPECT_EQ(task.GetTaskStartDate(), COleDateTime(2024, 3, 6, 0, 0, 0));
    // A task's due date is the last selected day itself, 7 March, whereas an all-day event over
    // the same cells would end at the following midnight, 8 March. The note below takes just the
    // first cell.
    EXPECT_EQ(task.GetDueDate(), COleDateTime(2024, 3, 7, 0, 0, 0));
    CNoteObj note;
    m_table.InitNewItem(&note, nullptr, FALSE);
    EXPECT_EQ(note.GetNoteDate(), COleDateTime(2024, 3, 6, 0, 0, 0));

    m_table.SetShownDates(COleDateTime(4000, 12, 30, 0, 0, 0), 3);
    // Two whole days from 31 December would end on 2 January 4001, so the end has to be cut back
    // to 1 January at the latest.
    m_table.SetSelectedCells(1, 2); // 4000-12-31 and the day after the last
    CEventObj last;
    m_table.InitNewItem(&last, nullptr, FALSE);
    EXPECT_EQ(last.GetStart(), COleDateTime(4000, 12, 31, 0, 0, 0));
    EXPECT_LE(last.GetEndTime(), COleDateTime(4001, 1, 1, 0, 0, 0));
}

TEST_F(CalendarTableTest, AWeeklyEventInSixWeeksGivesSixDrawnItems)
{
    const TIME_ZONE_INFORMATION utc = eventtest::UtcZone();
    CEventObj weekly;
    weekly.SetUid(77);
    eventtest::SetTimed(weekly, COleDateTime(2024, 1, 3, 9, 0, 0), COleDateTime(2024, 1, 3, 10, 0, 0), utc);
    // The series starts eight weeks before the first shown day, so the table has to find the
    // occurrences inside its window instead of counting from the first one. The empty end date
    // must not stop it before 3 April.
    weekly.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kWednesday, 1, 1, 0, 0,
                         COleDateTime(2024, 1, 3, 9, 0, 0), COleDateTime());
    m_table.m_nTableType = tabletype::kMonth;
    m_table.SetShownDates(COleDateTime(2024, 2, 26, 0, 0, 0), 42);
    CAddInstanceParams params;
    EXPECT_TRUE(m_table.AddItemOccurrences(weekly, params));
    ASSERT_EQ(m_table.GetVisualItemCount(), 6);
    for (int i = 0; i < 6; ++i) {
        const auto* drawn = static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(i));
        // The window opens on a Monday, so Wednesdays fall in cells 2, 9, 16 and so on up to 37,
        // the last one within the 42 cells.
        EXPECT_EQ(drawn->m_firstCell, 2 + 7 * i);
        EXPECT_EQ(drawn->m_lastCell, 2 + 7 * i);
    }

    // An occurrence held in memory and deleted takes its drawn item with it.
    CEventObjInstance occurrence;
    // 13 March is cell 16, the third of the six drawn items.
    occurrence.InitFromSeries(weekly, COleDateTime(2024, 3, 13, 9, 0, 0));
    occurrence.SetStateFlags(itemstate::kDeleted);
    CAddLoadedItemRecord record{&m_table, &occurrence, 0};
    // The call reports 1 although the occurrence is deleted and nothing new is drawn; the effect
    // shows in the count, which drops from 6 to 5.
    EXPECT_EQ(CBaseTableCalendar::AddLoadedItemToTable(record), 1);
    EXPECT_EQ(m_table.GetVisualItemCount(), 5);
}

TEST_F(CalendarTableTest, TheShownPeriodStaysWithinTheProgramsBounds)
{
    m_table.SetShownDates(COleDateTime(1600, 12, 25, 0, 0, 0), 14);
    COleDateTime from, to;
    m_table.GetShownPeriod(from, to);
    EXPECT_EQ(from, COleDateTime(1601, 1, 1, 0, 0, 0));
    // The end is exclusive and is not shifted when the start is cut: 14 days from 25 December
    // still end on 8 January, leaving 7 days in the period.
    EXPECT_EQ(to, COleDateTime(1601, 1, 8, 0, 0, 0));
    m_table.SetShownDates(COleDateTime(4000, 12, 25, 0, 0, 0), 14);
    m_table.GetShownPeriod(from, to);
    EXPECT_EQ(to, COleDateTime(4001, 1, 1, 0, 0, 0));

    // A daily series from 1600 is never asked for a date before 1601.
    const TIME_ZONE_INFORMATION utc = eventtest::UtcZone();
    CEventObj daily;
    daily.SetUid(5);
    eventtest::SetTimed(daily, COleDateTime(1600, 12, 20, 9, 0, 0), COleDateTime(1600, 12, 20, 10, 0, 0), utc);
    eventtest::SetDaily(daily, COleDateTime(1600, 12, 20, 9, 0, 0));
    m_table.SetShownDates(COleDateTime(1600, 12, 25, 0, 0, 0), 14);
    CAddInstanceParams params;
    m_table.AddItemOccurrences(daily, params);
    // Of the 14 cells, the seven in December 1600 get nothing, and 1 to 7 January get one item per
    // day.
    ASSERT_EQ(m_table.GetVisualItemCount(), 7);
    EXPECT_EQ(static_cast<const CCalendarVisualItem*>(m_table.GetVisualItem(0))->m_begin,
              COleDateTime(1601, 1, 1, 9, 0, 0));
}

} // namespace

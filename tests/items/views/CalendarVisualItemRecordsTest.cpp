// The records through which the calendar tables and the agenda show items: the span flags of a piece,
// a new event typed into the grid, an agenda entry that keeps a completed task's completion date, and
// the group row with its group value.
#include "items/CBaseColumnField.h"
#include "items/FieldIds.h"
#include "items/ItemFlags.h"
#include "items/views/CAgendaViewVisualItem.h"
#include "items/views/CGroupVisualItem.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(CalendarVisualItemRecords, APiecesSpanFlagsFollowItsStartAndEnd)
{
    struct Case {
        COleDateTime start, end;
        DWORD want;
    };
    const Case cases[] = {
        {COleDateTime(2026, 12, 14, 23, 0, 0), COleDateTime(2026, 12, 15, 1, 0, 0), rowflag::kCrossesMidnight},
        {COleDateTime(2026, 12, 14, 0, 0, 0), COleDateTime(2026, 12, 15, 0, 0, 0), rowflag::kAllDay},
        {COleDateTime(2026, 12, 14, 0, 0, 0), COleDateTime(2026, 12, 16, 0, 0, 0),
         rowflag::kAllDay | rowflag::kSpansDays},
        {COleDateTime(2026, 12, 14, 22, 0, 0), COleDateTime(2026, 12, 15, 23, 0, 0), rowflag::kSpansDays},
        {COleDateTime(2026, 12, 14, 22, 0, 0), COleDateTime(2026, 12, 15, 0, 0, 0), 0},
        {COleDateTime(2026, 12, 14, 9, 0, 0), COleDateTime(2026, 12, 14, 9, 0, 0), 0},
        {COleDateTime(2026, 12, 14, 9, 0, 0), COleDateTime(2026, 12, 14, 17, 30, 0), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCalendarVisualItem::SpanFlagsOf(c.start, c.end), c.want) << c.start.m_dt << " " << c.end.m_dt;
}

TEST(CalendarVisualItemRecords, ANewEventTypedIntoTheGridIsABusyEventOfNoCells)
{
    const CCalendarVisualItem typed(COleDateTime(2026, 12, 14, 23, 0, 0), COleDateTimeSpan(0, 2, 0, 0));
    EXPECT_EQ(typed.m_kind, itemkind::kEvent);
    EXPECT_EQ(typed.m_end, COleDateTime(2026, 12, 15, 1, 0, 0));
    EXPECT_TRUE(typed.HasFlags(rowflag::kCrossesMidnight));
    EXPECT_EQ(typed.GetShowTimeAs(), 3);
    EXPECT_EQ(typed.m_priority, 3);
    EXPECT_EQ(typed.GetFirstCell(), -1);
    EXPECT_EQ(typed.GetLastCell(), -1);
    EXPECT_EQ(typed.GetCompletionDate(), COleDateTime(0.0));
}

TEST(CalendarVisualItemRecords, AnAgendaEntryKeepsACompletedTasksCompletionDate)
{
    CCalendarVisualItem task;
    task.m_kind = itemkind::kTask;
    task.m_caption = u"Квартальный отчёт";
    task.m_showTimeAs = 4;
    task.m_flags |= rowflag::kTaskCompleted;
    task.AddField(new CDateTimeColumnField(fieldid::kDateCompleted, COleDateTime(2026, 12, 10, 0, 0, 0), TRUE));
    const CAgendaViewVisualItem entry(task);
    EXPECT_TRUE(entry.IsAgendaItem());
    EXPECT_TRUE(entry.IsCalendarItem());
    EXPECT_EQ(entry.GetCompletionDate(), COleDateTime(2026, 12, 10, 0, 0, 0));
    EXPECT_EQ(entry.GetShowTimeAs(), 0) << "show-time-as is an event's";
    EXPECT_EQ(entry.GetDisplayText(), task.m_caption);
    const std::unique_ptr<CBaseVisualItem> clone(entry.Clone());
    ASSERT_TRUE(clone->IsAgendaItem());
    EXPECT_EQ(static_cast<const CAgendaViewVisualItem&>(*clone).GetCompletionDate(), entry.GetCompletionDate());

    // An open task and an event keep the zero date; an event its show-time-as.
    task.m_flags &= ~rowflag::kTaskCompleted;
    EXPECT_EQ(CAgendaViewVisualItem(task).GetCompletionDate(), COleDateTime(0.0));
    CCalendarVisualItem event(COleDateTime(2026, 12, 14, 9, 0, 0), COleDateTimeSpan(0, 1, 0, 0));
    event.m_showTimeAs = 2;
    EXPECT_EQ(CAgendaViewVisualItem(event).GetShowTimeAs(), 2);
}

// A group row is a calendar item that says it is a group, not an agenda entry; its group value (the
// item count the pads and the agenda keep in it) starts at 0 and travels with a clone, as do the day
// it stands for and its caption.
TEST(CalendarVisualItemRecords, AGroupRowKeepsItsGroupValueThroughAClone)
{
    CGroupVisualItem group;
    EXPECT_EQ(group.m_itemCount, 0);
    EXPECT_TRUE(group.IsGroupItem());
    EXPECT_TRUE(group.IsCalendarItem());
    EXPECT_FALSE(group.IsAgendaItem());
    EXPECT_EQ(group.GetFirstCell(), -1);
    group.m_caption = u"Donnerstag";
    group.m_begin = COleDateTime(2027, 2, 4, 0, 0, 0);
    group.m_spareIndex = 4;
    group.m_itemCount = 3;
    group.m_state |= visualstate::kCollapsed;
    const std::unique_ptr<CBaseVisualItem> clone(group.Clone());
    ASSERT_TRUE(clone->IsGroupItem());
    const auto& copied = static_cast<const CGroupVisualItem&>(*clone);
    EXPECT_EQ(copied.m_itemCount, 3);
    EXPECT_EQ(copied.m_spareIndex, 4);
    EXPECT_EQ(copied.m_begin, group.m_begin);
    EXPECT_EQ(copied.GetDisplayText(), CString(u"Donnerstag"));
    EXPECT_TRUE(copied.HasState(visualstate::kCollapsed));
    group.m_itemCount = 0;
    EXPECT_EQ(copied.m_itemCount, 3) << "the clone has a value of its own";
}

} // namespace

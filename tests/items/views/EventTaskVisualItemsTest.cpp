/*
 * Tests how events and tasks become calendar items and table rows. The helpers call
 * CreateEventVisualItem or CreateTaskVisualItem with a request: without a table the result is a
 * calendar item with its own begin, end and texts, with a table it is a row whose cells are looked
 * up by field id. Both carry flags in m_flags, which many tests compare as a whole, so an extra
 * flag fails as surely as a missing one. The task tests that depend on being overdue fix the clock
 * first.
 */
#include "items/views/EventTaskVisualItems.h"

#include "items/views/CCalendarVisualItem.h"
#include "items/CCategoryMan.h"
#include "items/CEventObjInstance.h"
#include "items/CTaskObj.h"
#include "items/views/CVisualItemRequest.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/items/EventTestSupport.h"
#include "items/FieldIds.h"
#include "items/views/VisualItemTestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;
using visualtest::CellIds;
using visualtest::CellText;
using visualtest::TestTable;

namespace {

// The default request has no table, which is what makes the factory build a calendar item. Tests
// pass their own request to choose the notes mode, the categories or a single occurrence.
std::unique_ptr<CCalendarVisualItem> EventItem(const CEventObj& event, const CVisualItemRequest& request = {})
{
    CBaseVisualItem* item = nullptr;
    EXPECT_TRUE(CreateEventVisualItem(event, &item, request));
    return visualtest::Take<CCalendarVisualItem>(item);
}

// Same factory as in EventItem, but the table in the request turns the result into a row of cells,
// so it is kept as the base type.
std::unique_ptr<CBaseVisualItem> EventRow(const CEventObj& event, const TestTable& table)
{
    CVisualItemRequest request;
    request.table = &table;
    CBaseVisualItem* item = nullptr;
    EXPECT_TRUE(CreateEventVisualItem(event, &item, request));
    return std::unique_ptr<CBaseVisualItem>(item);
}

// The task counterpart of EventItem; the request matters here for the task flag, which influences
// the day an item begins.
std::unique_ptr<CCalendarVisualItem> TaskItem(const CTaskObj& task, const CVisualItemRequest& request = {})
{
    CBaseVisualItem* item = nullptr;
    EXPECT_TRUE(CreateTaskVisualItem(task, &item, request));
    return visualtest::Take<CCalendarVisualItem>(item);
}

// The row's cells follow the table's columns, with a title added when the table has none.
std::unique_ptr<CBaseVisualItem> TaskRow(const CTaskObj& task, const TestTable& table)
{
    CVisualItemRequest request;
    request.table = &table;
    CBaseVisualItem* item = nullptr;
    EXPECT_TRUE(CreateTaskVisualItem(task, &item, request));
    return std::unique_ptr<CBaseVisualItem>(item);
}

// Masks the two flags under test, so that the all-day flag and the item's other flags do not
// disturb the comparison.
constexpr DWORD kSpanFlags = rowflag::kSpansDays | rowflag::kCrossesMidnight;

} // namespace

// A timed event of 4 hours over midnight only crosses it, while one of 25 hours spans days. An
// all-day end is exclusive: 4 to 5 March is a single day and gets no flag, 4 to 6 March covers two
// days and spans.
TEST(EventCalendarItem, SpanningFlagsOfTimedAndAllDayEvents)
{
    const struct {
        BOOL allDay;
        COleDateTime start, end;
        DWORD expected;
    } cases[] = {
        {FALSE, Date(2024, 3, 4, 22), Date(2024, 3, 5, 2), rowflag::kCrossesMidnight},
        {FALSE, Date(2024, 3, 4, 22), Date(2024, 3, 5, 23), rowflag::kSpansDays},
        {FALSE, Date(2024, 3, 4, 10), Date(2024, 3, 5, 0), 0},     // ends at the midnight closing its day
        {FALSE, Date(2024, 3, 4, 10), Date(2024, 3, 4, 11), 0},
        {FALSE, Date(2024, 3, 4, 10), Date(2024, 3, 6, 0), rowflag::kSpansDays},
        {TRUE, Date(2024, 3, 4), Date(2024, 3, 5), 0},
        {TRUE, Date(2024, 3, 4), Date(2024, 3, 6), rowflag::kSpansDays},
    };
    for (const auto& c : cases) {
        CEventObj event;
        event.SetStartEnd(c.allDay, c.start, c.end);
        auto item = EventItem(event);
        EXPECT_EQ(item->m_flags & kSpanFlags, c.expected) << c.start.m_dt << " " << c.end.m_dt;
        // BOOL is an integer type, so the expected value is converted to bool before it is
        // compared.
        EXPECT_EQ(item->IsAllDay(), bool(c.allDay));
        EXPECT_EQ(item->m_begin, c.start);
        EXPECT_EQ(item->m_end, c.end);
    }
}

// The notes mode decides how much text reaches the item: at most 255 characters on one line, at
// most 4096, or none. The marker is added only after a cut. In the mode without text the flag
// still tells that the event has notes, and it stays off only for empty ones.
TEST(EventCalendarItem, NotesByDisplayMode)
{
    // Order matters here: trimming leaves 298 letters, a space and a "b", 300 characters, of which
    // the first 255 are all "a". Cutting before trimming would spend two places on the leading
    // spaces and leave 253.
    CString longNotes = u"  " + CString(u'a', 298) + u"\tb\r\r";
    const struct {
        int mode;
        CString notes;
        CString expected;
        bool hasNotes;
    } cases[] = {
        {notesmode::kPlain, longNotes, CString(u'a', 255) + u"\r<...>", true}, // trimmed, then cut
        {notesmode::kPlain, u"  short\tnote  \r", u"short note", true},
        {notesmode::kShortened, CString(u'x', 4100), CString(u'x', 4096) + u"\r<...>", true},
        {notesmode::kShortened, u"line\r\r", u"line", true},
        {notesmode::kNone, u"text", u"", true},
        {notesmode::kNone, u"", u"", false},
        {3, u"text\r", u"text", true},
    };
    for (const auto& c : cases) {
        CEventObj event;
        event.SetStartEnd(FALSE, Date(2024, 3, 4, 9), Date(2024, 3, 4, 10));
        event.SetNotesText(c.notes, 10000);
        CVisualItemRequest request;
        request.notesMode = c.mode;
        auto item = EventItem(event, request);
        EXPECT_EQ(item->GetNotesText(), c.expected) << c.mode;
        EXPECT_EQ(item->HasFlags(rowflag::kHasNotes), c.hasNotes) << c.mode;
    }
}

// The item stores display values: the tab in the name becomes a space, and category 4 becomes
// "Work" through the category list in the request.
TEST(EventCalendarItem, TextsReminderAndSharing)
{
    CCategoryMan categories;
    CCategoryObj category;
    category.m_uid = 4;
    category.m_name = u"Work";
    categories.AddOrUpdate(category);
    CEventObj event(17);
    event.SetName(u"Stand\tup");
    event.SetLocation(u"Room 1");
    event.SetStartEnd(FALSE, Date(2024, 3, 4, 9), Date(2024, 3, 4, 10));
    event.GetCategories().Add(4);
    event.SetShowTimeAs(showtimeas::kTentative);
    CReminderSpanArray spans;
    spans.Add(COleDateTimeSpan(0, 0, 15, 0));
    event.SetReminder(TRUE, &spans);
    event.SetReminderOn(TRUE);
    event.SetSharing(itemaccess::kSharingAllUsers);
    event.SetAccess(itemaccess::kPrivate);
    event.SetStateFlags(itemstate::kLocked | itemstate::kReadOnlyFolder | itemstate::kHasAttachments);
    CVisualItemRequest request;
    request.categories = &categories;
    auto item = EventItem(event, request);
    EXPECT_EQ(item->m_kind, itemkind::kEvent);
    EXPECT_EQ(item->m_uid, 17);
    EXPECT_EQ(item->m_caption, CString(u"Stand up"));
    EXPECT_EQ(item->m_location, CString(u"Room 1"));
    EXPECT_EQ(item->m_categoryNames, CString(u"Work"));
    EXPECT_EQ(item->m_showTimeAs, showtimeas::kTentative);
    EXPECT_EQ(item->m_reminderSpans.GetSize(), 1);
    // The whole word is compared, so the flags for notes, all-day and spanning must be off as
    // well. A task shared with several users, by contrast, does keep its private flag, as the task
    // test further down shows.
    EXPECT_EQ(item->m_flags, rowflag::kEventOrTask | rowflag::kReminder | rowflag::kReminderSnoozed |
                                 rowflag::kLocked | rowflag::kReadOnlyFolder | rowflag::kHasAttachments |
                                 rowflag::kSharedWithAll); // private does not show when shared with all
}

// The series is all-day and daily, and the exception for 6 March makes that day a timed hour with
// another name. Everything the exception changes must come from it, while a day without one falls
// back to the series.
TEST(EventCalendarItem, AStoredExceptionGivesTheOccurrenceItsOwnValues)
{
    CEventObj series(5);
    series.SetName(u"Series");
    series.SetStartEnd(TRUE, Date(2024, 3, 4), Date(2024, 3, 5));
    series.SetRecurrence(recur::kDaily | recur::kIntervalForm, 0, 1, 0, 0, Date(2024, 3, 4), Date(2024, 12, 31));
    CEventInstance exception;
    exception.SetInstanceDate(Date(2024, 3, 6));
    exception.SetStartEnd(FALSE, Date(2024, 3, 6, 14), Date(2024, 3, 6, 15));
    exception.SetName(TRUE, u"Moved");
    exception.SetChangeFlags(exceptionchange::kStored);

    CVisualItemRequest request;
    // The date picks the occurrence and the exception supplies its values, so the request carries
    // both. The item keeps the day asked for in m_instanceDate even though it begins at 14:00.
    request.instanceDate = Date(2024, 3, 6);
    request.exception = &exception;
    auto item = EventItem(series, request);
    EXPECT_EQ(item->m_caption, CString(u"Moved"));
    EXPECT_EQ(item->m_begin, Date(2024, 3, 6, 14));
    EXPECT_EQ(item->m_end, Date(2024, 3, 6, 15));
    EXPECT_FALSE(item->IsAllDay());
    EXPECT_EQ(item->m_instanceDate, Date(2024, 3, 6));
    // Both low bits are set for an occurrence with an exception; the plain occurrence below has
    // only the lowest.
    EXPECT_EQ(item->m_flags & 0x3u, 0x3u);

    // An all-day series needs no zone: the instance date is the occurrence's start.
    CVisualItemRequest plain;
    // No exception is given for this day, so the name is the series' own and the length is its one
    // day, from 8 to 9 March.
    plain.instanceDate = Date(2024, 3, 8);
    auto other = EventItem(series, plain);
    EXPECT_EQ(other->m_caption, CString(u"Series"));
    EXPECT_EQ(other->m_begin, Date(2024, 3, 8));
    EXPECT_EQ(other->m_end, Date(2024, 3, 9));
    EXPECT_EQ(other->m_flags & 0x3u, 0x1u);
}

// An occurrence object brings its own instance date, so the request names none. The low two bits
// must be set on both the calendar item and the row.
TEST(EventCalendarItem, AnOccurrenceObjectIsMarkedAsOne)
{
    CEventObjInstance occurrence;
    occurrence.SetStartEnd(FALSE, Date(2024, 3, 6, 9), Date(2024, 3, 6, 10));
    occurrence.SetInstanceDate(Date(2024, 3, 6, 9));
    auto item = EventItem(occurrence);
    EXPECT_EQ(item->m_kind, itemkind::kEvent);
    EXPECT_EQ(item->m_flags & 0x3u, 0x3u);
    EXPECT_EQ(item->m_instanceDate, Date(2024, 3, 6, 9));

    TestTable table(true, {fieldid::kTitle});
    auto row = EventRow(occurrence, table);
    EXPECT_EQ(row->m_flags & 0x3u, 0x3u);
}

// The cells follow the order of the columns with two differences: the due date, a task's column,
// gives no cell, and the availability is appended although the table does not ask for it.
TEST(EventRow, CellsOfTheColumns)
{
    CEventObj event;
    event.SetName(u"Trip");
    event.SetLocation(u"Bergen");
    event.SetStartEnd(TRUE, Date(2024, 6, 1), Date(2024, 6, 3));
    event.SetPriority(1);
    event.SetShowTimeAs(showtimeas::kOutOfOffice);
    event.SetNotesText(u"Pack\rboots", 100);
    TestTable table(true, {fieldid::kTitle, fieldid::kStart, fieldid::kEnd, fieldid::kDuration, fieldid::kPriority,
                           fieldid::kLocation, fieldid::kNotes, fieldid::kReminderTime, fieldid::kStartDay,
                           fieldid::kDueDate});
    auto row = EventRow(event, table);
    EXPECT_EQ(CellIds(*row),
              (std::vector<UINT>{fieldid::kTitle, fieldid::kStart, fieldid::kEnd, fieldid::kDuration, fieldid::kPriority,
                                 fieldid::kLocation, fieldid::kNotes, fieldid::kReminderTime, fieldid::kStartDay,
                                 fieldid::kAvailability}));
    auto* start = static_cast<CDateTimeColumnField*>(row->FindField(fieldid::kStart));
    EXPECT_TRUE(start->IsDateOnly());
    EXPECT_EQ(start->GetDateTime(), Date(2024, 6, 1));
    EXPECT_EQ(row->FindField(fieldid::kEnd)->GetDateTime(), Date(2024, 6, 3));
    // A COleDateTimeSpan converts to a number of days; 1 to 3 June with an exclusive end gives
    // 2.0.
    EXPECT_EQ(double(row->FindField(fieldid::kDuration)->GetDateTimeSpan()), 2.0);
    EXPECT_EQ(row->FindField(fieldid::kPriority)->GetInteger(), 1);
    // An event's row turns the line break into a space.
    EXPECT_EQ(CellText(*row, fieldid::kNotes), CString(u"Pack boots"));
    // Without a reminder the cell is still there, holding a null date.
    EXPECT_EQ(row->FindField(fieldid::kReminderTime)->GetDateTime().GetStatus(), COleDateTime::null);
    EXPECT_EQ(row->FindField(fieldid::kAvailability)->GetInteger(), showtimeas::kOutOfOffice);
    // The row of this two-day all-day event has neither the all-day nor the spanning flag, unlike
    // a calendar item made from such an event.
    EXPECT_EQ(row->m_flags, rowflag::kEventOrTask | rowflag::kHasNotes);
}

// The title goes behind the availability, so both additions come after the table's own columns.
TEST(EventRow, ATableWithoutTitleStillGetsOne)
{
    CEventObj event;
    event.SetName(u"Lunch");
    TestTable table(true, {fieldid::kLocation});
    auto row = EventRow(event, table);
    EXPECT_EQ(CellIds(*row), (std::vector<UINT>{fieldid::kLocation, fieldid::kAvailability, fieldid::kTitle}));
    EXPECT_EQ(CellText(*row, fieldid::kTitle), CString(u"Lunch"));
}

// The cell and the flag depend on the real reminder time alone here: SetReminderOn is FALSE, yet
// the time is shown and kReminder is set.
TEST(EventRow, ReminderTimeShowsTheRealReminderTime)
{
    CEventObj event;
    event.SetReminderOn(FALSE);
    event.SetRealReminderTime(Date(2024, 3, 4, 8, 45));
    TestTable table(true, {fieldid::kReminderTime});
    auto row = EventRow(event, table);
    EXPECT_EQ(row->FindField(fieldid::kReminderTime)->GetDateTime(), Date(2024, 3, 4, 8, 45));
    EXPECT_TRUE(row->HasFlags(rowflag::kReminder));
}

// A task with both dates runs from its start, 7 May, through its due day, 10 May. Only when the
// request's task flag is set and the option is off does it shrink to the due day; it then loses
// the spanning flag but keeps kTaskStart. The end is exclusive, so it is 11 May in each case.
TEST(TaskCalendarItem, DatesDecideTheDaysAndFlags)
{
    eventtest::ScopedClock now(2025, 5, 1); // the tasks are not overdue
    struct Case {
        bool due, start, flag, option;
        COleDateTime expectedBegin;
        DWORD expectedFlags;
    };
    const COleDateTime dueDate = Date(2999, 5, 10);
    const COleDateTime startDate = Date(2999, 5, 7);
    const Case cases[] = {
        {true, false, false, true, dueDate, rowflag::kTaskDue | rowflag::kAllDay},
        {true, true, false, true, startDate, rowflag::kTaskDue | rowflag::kAllDay | rowflag::kTaskStart | rowflag::kSpansDays},
        {true, true, true, true, startDate, rowflag::kTaskDue | rowflag::kAllDay | rowflag::kTaskStart | rowflag::kSpansDays},
        {true, true, true, false, dueDate, rowflag::kTaskDue | rowflag::kAllDay | rowflag::kTaskStart},
        {true, true, false, false, startDate, rowflag::kTaskDue | rowflag::kAllDay | rowflag::kTaskStart | rowflag::kSpansDays},
    };
    ScopedCoreOptions options;
    for (const auto& c : cases) {
        // The option is read from the core options, not from the request, so it has to be set
        // before the item is built.
        options.Change([&](CCoreOptions& o) { o.tasksFromStartToDue = c.option; });
        CTaskObj task;
        if (c.due)
            task.SetDueDate(dueDate);
        if (c.start)
            task.SetStartDate(startDate);
        CVisualItemRequest request;
        request.taskFlag = c.flag;
        auto item = TaskItem(task, request);
        EXPECT_EQ(item->m_begin, c.expectedBegin);
        EXPECT_EQ(item->m_end, Date(2999, 5, 11));
        EXPECT_EQ(item->m_flags, rowflag::kEventOrTask | c.expectedFlags) << c.start << c.flag << c.option;
    }
}

// Completion wins over lateness: the same due date in 2000 makes the open task overdue but not the
// completed one.
TEST(TaskCalendarItem, CompletionOverdueReminderAndMarks)
{
    eventtest::ScopedClock now(2025, 5, 1); // due in 2000: overdue; due in 2999: not yet
    CTaskObj overdue;
    overdue.SetDueDate(Date(2000, 1, 1));
    EXPECT_TRUE(TaskItem(overdue)->HasFlags(rowflag::kTaskOverdue));

    CTaskObj completed;
    completed.SetDueDate(Date(2000, 1, 1));
    completed.MarkCompleted(Date(2000, 1, 3));
    auto done = TaskItem(completed);
    EXPECT_FALSE(done->HasFlags(rowflag::kTaskOverdue));
    EXPECT_TRUE(done->HasFlags(rowflag::kTaskCompleted));
    // A calendar item has no table, yet it carries the completion date as a field, and the
    // reminder time below likewise.
    EXPECT_EQ(done->FindField(fieldid::kDateCompleted)->GetDateTime(), Date(2000, 1, 3));

    CTaskObj reminded;
    reminded.SetDueDate(Date(2999, 1, 1));
    reminded.SetReminderDate(TRUE, Date(2998, 12, 31, 9));
    reminded.SetStateFlags(itemstate::kLocked | itemstate::kTaskRecurrenceException);
    reminded.SetAccess(itemaccess::kPrivate);
    reminded.SetSharing(itemaccess::kSharingSeveralUsers);
    auto item = TaskItem(reminded);
    EXPECT_EQ(item->GetReminderTime(), Date(2998, 12, 31, 9));
    EXPECT_EQ(item->FindField(fieldid::kReminderTime)->GetDateTime(), Date(2998, 12, 31, 9));
    // The recurrence exception state shows as kOccurrence. The private flag appears beside
    // kSharedWithSeveral.
    EXPECT_EQ(item->m_flags, rowflag::kEventOrTask | rowflag::kTaskDue | rowflag::kAllDay | rowflag::kReminder |
                                 rowflag::kOccurrence | rowflag::kLocked | rowflag::kPrivate | rowflag::kSharedWithSeveral);
}

// Unset dates give cells with null status rather than no cells. The event column kStart gives a
// task no cell, and the missing title is appended.
TEST(TaskRow, DateColumnsAreNullUnlessSet)
{
    TestTable table(true, {fieldid::kStartDate, fieldid::kDueDate, fieldid::kDateCompleted, fieldid::kTaskStatus,
                           fieldid::kPercentComplete, fieldid::kStart});
    CTaskObj undated;
    undated.SetName(u"Someday");
    auto row = TaskRow(undated, table);
    EXPECT_EQ(CellIds(*row), (std::vector<UINT>{fieldid::kStartDate, fieldid::kDueDate, fieldid::kDateCompleted,
                                                 fieldid::kTaskStatus, fieldid::kPercentComplete, fieldid::kTitle}));
    for (UINT id : {fieldid::kStartDate, fieldid::kDueDate, fieldid::kDateCompleted})
        EXPECT_EQ(row->FindField(id)->GetDateTime().GetStatus(), COleDateTime::null) << id;
    EXPECT_FALSE(row->HasFlags(rowflag::kTaskDue));
    EXPECT_EQ(row->m_kind, itemkind::kTask);

    CTaskObj dated;
    dated.SetDueDate(Date(2999, 2, 3));
    dated.SetStartDate(Date(2999, 2, 1));
    dated.SetPercentComplete(40);
    dated.SetStatus(taskstatus::kInProgress);
    auto datedRow = TaskRow(dated, table);
    EXPECT_EQ(datedRow->FindField(fieldid::kStartDate)->GetDateTime(), Date(2999, 2, 1));
    EXPECT_EQ(datedRow->FindField(fieldid::kDueDate)->GetDateTime(), Date(2999, 2, 3));
    EXPECT_EQ(datedRow->FindField(fieldid::kPercentComplete)->GetInteger(), 40);
    EXPECT_EQ(datedRow->FindField(fieldid::kTaskStatus)->GetInteger(), taskstatus::kInProgress);
    // The row's own date is the due date, 3 February, not the earlier start.
    EXPECT_EQ(datedRow->m_date, Date(2999, 2, 3));
    EXPECT_TRUE(datedRow->HasFlags(rowflag::kTaskDue));
}


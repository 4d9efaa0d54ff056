// A new item's starting values in a table: the next half hour, the folder's new-event settings, the
// bounds of the dates, the show-time-as rule and the delete-when-completed flag of new tasks.
#include "support/items/EventTestSupport.h"

#include "items/CBaseAlarmImpl.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CEventObj.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "ui/tables/CBaseTable.h"

#include <gtest/gtest.h>

namespace {

// Each test picks its folder defaults by passing one of these uids to SetFolderUid before it calls
// InitNewItem; SetUp gives the matching elements the same uids.
constexpr int kFolderUid = 40;
constexpr int kAllDayFolderUid = 41;

class NewItemTable : public CBaseTable {
public:
    // A test changes this member between InitNewItem calls; GetNewItemOptions returns a copy of
    // its present state, so a change counts from the next item on.
    TableNewItemOptions options;
    TableNewItemOptions GetNewItemOptions() override { return options; }
};

// The clock stopped at a UTC time to the second (the tests run in UTC, so it is also the local time).
class StoppedClock {
public:
    explicit StoppedClock(const COleDateTime& utc)
    {
        // SYSTEMTIME has the day of the week between month and day, which is the 0 here; the last
        // 0 is the milliseconds. The WORD casts are needed because brace initialisation refuses to
        // narrow an int.
        SYSTEMTIME st{WORD(utc.GetYear()), WORD(utc.GetMonth()), 0, WORD(utc.GetDay()), WORD(utc.GetHour()),
                      WORD(utc.GetMinute()), WORD(utc.GetSecond()), 0};
        const int64_t ticks = platform::SystemTimeToTicks(st);
        // The ticks are captured by value, so the function stays valid after the constructor
        // returns, and repeated readings give the same time.
        platform::SetTestClock([ticks] { return ticks; });
    }
    // The empty function takes the stopped time away again. Two of these objects must not overlap,
    // as the first one destroyed would end the stop for both.
    ~StoppedClock() { platform::SetTestClock({}); }
};

class TableNewItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CDbTreeFolderElem::Row timed;
        timed.uid = kFolderUid;
        timed.duration = COleDateTimeSpan(0, 1, 30, 0);
        // The row holds only a pointer to this array, so the array must live at least until the
        // element has been built from the row.
        ReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, 10, 0));
        timed.reminderSpans = &spans;
        timed.settings.dso = 1;
        m_tree.AddChild(new CDbTreeFolderElem(timed));
        CDbTreeFolderElem::Row allDay;
        allDay.uid = kAllDayFolderUid;
        allDay.duration = COleDateTimeSpan(2, 0, 0, 0);
        allDay.settings.allDay = 1;
        // An empty array stands for a folder without reminders: an event from it must come out
        // with its reminder off.
        ReminderSpanArray none;
        allDay.reminderSpans = &none;
        m_tree.AddChild(new CDbTreeFolderElem(allDay));
        m_table.SetItemSources(nullptr, &m_tree);
    }

    eventtest::ScopedZone m_zone{"UTC"};
    // The table is given the address of this tree, so the tree is declared first: members are
    // destroyed in reverse order, and the table goes before it.
    CDbTreeFolderStorage m_tree;
    NewItemTable m_table;
};

TEST_F(TableNewItemTest, NewEventStartsAtTheNextHalfHourWithoutSeconds)
{
    struct Case {
        int hour, minute, second;
        int wantHour, wantMinute;
    };
    // Seconds are dropped before rounding up, so 10:00:15 stays at 10:00, while 10:01:00 goes on
    // to 10:30. The last case, 23:45, rounds to midnight and so moves to the 15th.
    const Case cases[] = {{9, 59, 42, 10, 0}, {10, 0, 15, 10, 0}, {10, 1, 0, 10, 30},
                          {10, 30, 59, 10, 30}, {10, 31, 0, 11, 0}, {23, 45, 0, 0, 0}};
    for (const Case& c : cases) {
        StoppedClock clock(COleDateTime(2024, 5, 14, c.hour, c.minute, c.second));
        CEventObj event;
        event.SetFolderUid(999); // not in the tree: "DD" minutes, not all-day
        // A null date makes the table take the start from the clock; a given date is used in its
        // place.
        m_table.InitNewItem(&event, nullptr, FALSE);
        const COleDateTime start = event.GetStart();
        EXPECT_EQ(start.GetHour(), c.wantHour) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(start.GetMinute(), c.wantMinute) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(start.GetSecond(), 0);
        EXPECT_EQ(start.GetDay(), c.hour == 23 ? 15 : 14);
        EXPECT_FALSE(event.IsAllDay());
        // A span is held as a fraction of a day, and 30 minutes is 1/48, which has no exact binary
        // form, hence the tolerance.
        EXPECT_NEAR(event.GetDuration().GetTotalMinutes(), 30.0, 1e-6);
    }
}

TEST_F(TableNewItemTest, FolderSettingsGiveDurationReminderAndAllDay)
{
    // 9:10 rounds up to 9:30, and the folder's span of 1 hour 30 minutes replaces the 30 minutes
    // of an unknown folder.
    StoppedClock clock(COleDateTime(2024, 5, 14, 9, 10, 0));
    CEventObj timed;
    timed.SetFolderUid(kFolderUid);
    m_table.InitNewItem(&timed, nullptr, FALSE);
    EXPECT_EQ(timed.GetStart(), COleDateTime(2024, 5, 14, 9, 30, 0));
    EXPECT_NEAR(timed.GetDuration().GetTotalMinutes(), 90.0, 1e-6);
    EXPECT_TRUE(timed.IsReminderOn());
    EXPECT_TRUE(timed.GetReminderFlags() & reminderflag::kDontShowIfOver);
    // This must stop the test on failure, since the next line reads element 0.
    ASSERT_EQ(timed.GetReminderSpans().GetSize(), 1);
    EXPECT_NEAR(timed.GetReminderSpans()[0].GetTotalMinutes(), 10.0, 1e-6);

    // The 15:00 is dropped for an all-day event. Two days from 1 July end at midnight on 3 July,
    // so the end is exclusive and the event covers the 1st and 2nd.
    const COleDateTime given(2024, 7, 1, 15, 0, 0);
    CEventObj allDay;
    allDay.SetFolderUid(kAllDayFolderUid);
    m_table.InitNewItem(&allDay, &given, FALSE);
    EXPECT_TRUE(allDay.IsAllDay());
    EXPECT_EQ(allDay.GetStart(), COleDateTime(2024, 7, 1, 0, 0, 0));
    EXPECT_EQ(allDay.GetEndTime(), COleDateTime(2024, 7, 3, 0, 0, 0));
    EXPECT_FALSE(allDay.IsReminderOn());
}

TEST_F(TableNewItemTest, AnAllDayFolderWithAShortDurationGivesAWholeDay)
{
    // A duration of part of a day is no all-day frame: the event would be left without times.
    m_tree.FindByUid(kAllDayFolderUid)->m_defaultDuration = COleDateTimeSpan(0, 1, 30, 0);
    // The table already points to the tree, so the changed duration applies at once. The 90
    // minutes count as one whole day, from midnight on 1 July to midnight on 2 July.
    const COleDateTime given(2024, 7, 1, 15, 0, 0);
    CEventObj event;
    event.SetFolderUid(kAllDayFolderUid);
    m_table.InitNewItem(&event, &given, FALSE);
    EXPECT_TRUE(event.IsAllDay());
    EXPECT_EQ(event.GetStart(), COleDateTime(2024, 7, 1, 0, 0, 0));
    EXPECT_EQ(event.GetEndTime(), COleDateTime(2024, 7, 2, 0, 0, 0));
}

TEST_F(TableNewItemTest, DatesAreKeptWithinTheProgramsBounds)
{
    // The start is pulled back to 31 December 4000. The folder's two days would then end on 2
    // January 4001, so the end is cut too, to 1 January.
    const COleDateTime late(4001, 6, 1, 0, 0, 0);
    CEventObj event;
    event.SetFolderUid(kAllDayFolderUid);
    m_table.InitNewItem(&event, &late, FALSE);
    EXPECT_EQ(event.GetStart(), COleDateTime(4000, 12, 31, 0, 0, 0));
    EXPECT_EQ(event.GetEndTime(), COleDateTime(4001, 1, 1, 0, 0, 0));

    CNoteObj note;
    m_table.InitNewItem(&note, &late, FALSE);
    EXPECT_EQ(note.GetNoteDate(), COleDateTime(4000, 12, 31, 0, 0, 0));

    // A given date fills both the due date and the start date of a task, and both are raised to
    // the lower bound, 1 January 1601.
    const COleDateTime early(1500, 3, 2, 8, 0, 0);
    CTaskObj task;
    m_table.InitNewItem(&task, &early, FALSE);
    EXPECT_EQ(task.GetDueDate(), COleDateTime(1601, 1, 1, 0, 0, 0));
    EXPECT_EQ(task.GetTaskStartDate(), COleDateTime(1601, 1, 1, 0, 0, 0));
}

TEST_F(TableNewItemTest, ShowTimeAsFollowsTheOptionAndTheSharing)
{
    struct Case {
        int nsf;
        BYTE sharing;
        BYTE want;
    };
    // Option 2 gives free even for one user, and 0 gives busy even when shared with all. Only 1
    // looks at the sharing: free for all users, busy for one. The unknown value 7 falls back to
    // busy.
    const Case cases[] = {{2, itemaccess::kSharingOneUser, showtimeas::kFree},
                          {0, itemaccess::kSharingAllUsers, showtimeas::kBusy},
                          {1, itemaccess::kSharingAllUsers, showtimeas::kFree},
                          {1, itemaccess::kSharingOneUser, showtimeas::kBusy},
                          {7, itemaccess::kSharingAllUsers, showtimeas::kBusy}};
    for (const Case& c : cases) {
        m_table.options.newEventAvailability = c.nsf;
        CEventObj event;
        // The sharing has to be set before InitNewItem, which reads it to choose the value.
        event.SetSharing(c.sharing);
        m_table.InitNewItem(&event, nullptr, FALSE);
        // A BYTE would be streamed as a character, so it is cast to print as a number.
        EXPECT_EQ(event.GetShowTimeAs(), c.want) << "NSF " << c.nsf << " sharing " << int(c.sharing);
    }
}

TEST_F(TableNewItemTest, NewTasksAreMarkedForDeletionWhenCompletedOnlyWithTheOption)
{
    CTaskObj plain;
    m_table.InitNewItem(&plain, nullptr, FALSE);
    EXPECT_FALSE(plain.HasStateFlags(itemstate::kTaskDeleteCompleted));
    EXPECT_FALSE(plain.HasDueDate());

    // The option is off by default, as the first task shows. Without a given date a task stays
    // undated, unlike an event, which takes its start from the clock.
    m_table.options.deleteCompletedTasks = true;
    CTaskObj marked;
    m_table.InitNewItem(&marked, nullptr, FALSE);
    EXPECT_TRUE(marked.HasStateFlags(itemstate::kTaskDeleteCompleted));
    EXPECT_FALSE(marked.HasDueDate());
    EXPECT_FALSE(marked.HasTaskStartDate());
}

} // namespace

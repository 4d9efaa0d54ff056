// The reminder window's accept and snooze on real databases, with the clock standing still: what the
// items look like afterwards in memory and as stored, and what reaches the changed list.
#include "itemman/CItemObjMan.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "platform/dates/SystemTimeCalls.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "procs/IPendingReminderTarget.h"
#include "support/db/DbQueries.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// The clock stands at noon (UTC) of a fixed day while it lives, unless the test moves it on.
class StoppedClock {
public:
    // Readings of the clock go through the installed function to m_ticks, so two readings in a
    // test are equal unless MoveOnByHours is called. That is what lets the tests compare times
    // exactly.
    StoppedClock()
    {
        // The third field is the day of the week, not the day: this is Tuesday, 6 May 2031, 12:00.
        SYSTEMTIME noon{2031, 5, 2, 6, 12, 0, 0, 0};
        FILETIME utc{};
        SystemTimeToFileTime(&noon, &utc);
        m_ticks = platform::FileTimeToTicks(utc);
        // The function holds a pointer to this object, so the destructor has to remove it. The
        // tests declare the clock first, which keeps it standing until the session and environment
        // are gone.
        platform::SetTestClock([this] { return m_ticks.load(); });
    }
    ~StoppedClock() { platform::SetTestClock({}); }
    // A tick is 100 ns, so an hour is 3600 * 10,000,000 ticks. The cast comes first because ten
    // hours, 360,000,000,000 ticks, do not fit into 32 bits.
    void MoveOnByHours(int hours) { m_ticks += int64_t(hours) * 3600 * 10000000; }

private:
    std::atomic<int64_t> m_ticks{0};
};

// The reminder manager's list of pending reminders.
class PendingList : public IPendingReminderTarget {
public:
    // Takes ownership of the entry, which is freed together with the list. Entries therefore stay
    // readable after the session that delivered them is closed.
    void AddPending(tagPENDINGREMINDERINFO* entry) override { entries.emplace_back(entry); }
    int GetPendingCount() const override { return int(entries.size()); }
    std::vector<std::unique_ptr<tagPENDINGREMINDERINFO>> entries;
};

// The arguments are days, hours, minutes and seconds. The tests use this for reminder spans,
// snooze times and offsets from now alike; a negative number gives a time in the past.
COleDateTimeSpan ReminderMinutes(int minutes) { return COleDateTimeSpan(0, 0, minutes, 0); }

// Fills in the user, owner, folder and name but saves nothing. The kind has to fit the Item type,
// since it alone chooses the default folder.
template <class Item>
void MakeReminderItem(Item& item, CItemObjMan& manager, int kind, const char16_t* name)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item.SetName(name);
}

// Saves a half-hour event whose reminders lie the given minutes before its start, and returns it
// with the identifier the save gave it. An empty list of spans still switches the reminder on.
CEventObj EventWithReminder(CItemObjMan& manager, const COleDateTime& start, const std::vector<int>& spanMinutes,
                            bool recurring)
{
    CEventObj event;
    MakeReminderItem(event, manager, itemkind::kEvent, u"Dentist");
    const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
    EXPECT_TRUE(event.SetTimes(FALSE, start, start + ReminderMinutes(30), &zone, &zone, u"", u"", u"UTC", u"UTC"));
    // The series repeats every day and ends ten days after the first start, so further occurrences
    // are ahead even when the first is nearly due.
    if (recurring)
        eventtest::SetDaily(event, start, 1, recur::kHasEnd, start + COleDateTimeSpan(10, 0, 0, 0));
    CReminderSpanArray spans;
    for (int minutes : spanMinutes)
        spans.Add(ReminderMinutes(minutes));
    event.SetReminder(TRUE, &spans);
    // An EXPECT and not an ASSERT, because the fatal GoogleTest checks can only be used in
    // functions that return void.
    EXPECT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
    return event;
}

// The item as stored now.
std::unique_ptr<CBaseObj> ReloadStored(CItemObjMan& manager, const CBaseObj& item)
{
    // The load works on an object of the holder's own, so the caller's item keeps its state in
    // memory and can be compared with the stored one.
    CNewObjContainer holder(item);
    CLoadItemParams load(0.0, holder.GetObj(), 0);
    EXPECT_EQ(manager.GetItemForEdit(holder, load), 0);
    // Detach gives the object up to the caller; without it the holder would still own what the
    // returned pointer frees.
    return std::unique_ptr<CBaseObj>(holder.Detach());
}

} // namespace

TEST(ItemObjManReminders, TheReminderListFillsRightAfterTheOpenWhenThereIsOne)
{
    StoppedClock clock;
    SessionEnvironment env;
    ItemManSession session(env);
    const COleDateTime now = GetCurrentDateTime();
    // Starting in 25 minutes with a span of 15, the event is due to remind in 10 minutes, so it is
    // pending each time the database is opened below.
    EventWithReminder(session.item, now + ReminderMinutes(25), {15}, false);
    session.item.Disconnect();
    // Without a list no reminders are read; with one the open itself reads none (the main window's
    // first picture does not wait for them), the frame's next timer brings the pending reminder.
    ASSERT_EQ(session.item.OpenDatabase(CString(), CString(), TRUE), 0) << env.Log();
    // Without a list the loaded mark is set all the same once the timer has run, so waiting for it
    // ends in both cases.
    EXPECT_TRUE(session.frame.PumpUntil([&] { return session.item.ArePendingRemindersLoaded(); }));
    session.item.Disconnect();
    PendingList list;
    session.host.reminderList = &list;
    ASSERT_EQ(session.item.OpenDatabase(CString(), CString(), TRUE), 0) << env.Log();
    EXPECT_EQ(list.GetPendingCount(), 0);
    // Checked before any messages are pumped: the open has returned, but the reading is still to
    // come.
    EXPECT_FALSE(session.item.ArePendingRemindersLoaded());
    EXPECT_TRUE(session.frame.PumpUntil([&] { return session.item.ArePendingRemindersLoaded(); }));
    ASSERT_EQ(list.GetPendingCount(), 1);
    // Once per session: the start timer's call reads nothing again.
    EXPECT_EQ(session.item.LoadPendingReminders(), 0);
    EXPECT_EQ(list.GetPendingCount(), 1);
    // Closing resets the loaded mark so that the next session reads again. The entries already
    // handed over stay in the list, as the checks below rely on.
    session.item.Disconnect();
    EXPECT_FALSE(session.item.ArePendingRemindersLoaded());
    // The list was declared after the session and is destroyed before it, so the host must let go
    // of the pointer while the list still exists.
    session.host.reminderList = nullptr;
    ASSERT_EQ(list.GetPendingCount(), 1);
    EXPECT_EQ(list.entries[0]->name, CString(u"Dentist"));
    EXPECT_EQ(list.entries[0]->kind, itemkind::kEvent);
}

TEST(ItemObjManReminders, ReadingThePendingRemindersAgainFollowsTheClock)
{
    StoppedClock clock;
    SessionEnvironment env;
    ItemManSession session(env);
    PendingList list;
    session.host.reminderList = &list;
    // Lets the session's own first reading finish, so that the counts below come from the explicit
    // reloads alone.
    ASSERT_TRUE(session.frame.PumpUntil([&] { return session.item.ArePendingRemindersLoaded(); }));
    // Due in 29 h 45 min: beyond the day ahead that is read.
    EventWithReminder(session.item, GetCurrentDateTime() + COleDateTimeSpan(1, 6, 0, 0), {15}, false);
    // The host may already have been told to empty the list during the first reading, so the check
    // compares with this number and not with zero.
    const int clearedBefore = session.host.Count("pending");
    EXPECT_EQ(session.item.ReloadPendingReminders(), 0);
    EXPECT_EQ(list.GetPendingCount(), 0);
    EXPECT_EQ(session.host.Count("pending"), clearedBefore + 1) << "the list is emptied before it is filled again";

    // The clock was set ten hours on: now the reminder lies within the day ahead.
    clock.MoveOnByHours(10);
    // The reminder was 29 h 45 min away; with the clock ten hours on it is 19 h 45 min away and is
    // read without the event having been touched.
    EXPECT_EQ(session.item.ReloadPendingReminders(), 0);
    ASSERT_EQ(list.GetPendingCount(), 1);
    EXPECT_EQ(list.entries[0]->name, CString(u"Dentist"));
    EXPECT_TRUE(session.item.ArePendingRemindersLoaded());

    // A closed session reads nothing.
    session.item.Disconnect();
    // Taken after the disconnect, which may itself report to the host. From here on the number
    // must not change, and the entry already in the list must stay.
    const int cleared = session.host.Count("pending");
    EXPECT_EQ(session.item.ReloadPendingReminders(), 0);
    EXPECT_EQ(session.host.Count("pending"), cleared);
    EXPECT_EQ(list.GetPendingCount(), 1);
    session.host.reminderList = nullptr;
}

TEST(ItemObjManReminders, AcceptingAnEventReminderKeepsItOnlyWhileItsLastReminderIsAhead)
{
    // The last reminder is the start minus the smallest span. In the first case that is 60 - 15 =
    // 45 minutes ahead, in the second 10 - 15 = 5 minutes ago. In the third the 60-minute reminder
    // passed half an hour ago, but the 15-minute one is still 15 minutes ahead, so the reminder
    // stays on.
    const struct {
        std::vector<int> spans;
        int startInMinutes;
        bool recurring;
        bool staysOn;
    } cases[] = {
        {{15}, 60, false, true},     // the last reminder (start - 15 min) is still ahead
        {{15}, 10, false, false},    // it has passed
        {{15, 60}, 30, false, true}, // the smallest span gives the last reminder
        {{}, 10, false, true},       // without spans the start itself counts
        {{}, -10, false, false},
        {{15}, 10, true, true},      // a series reminds again
    };
    StoppedClock clock;
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    // Read once for all cases. As the clock stands still, each offset in the table is exact
    // however long the saves take.
    const COleDateTime now = GetCurrentDateTime();
    for (const auto& c : cases) {
        const CEventObj event =
            EventWithReminder(manager, now + ReminderMinutes(c.startInMinutes), c.spans, c.recurring);
        // The reminder is accepted on the holder's object, while event keeps the state from before
        // and serves to find the stored row.
        CNewObjContainer holder(event);
        CItemRefreshList changed;
        CRefusalCounters counters;
        EXPECT_EQ(manager.AcceptReminder(holder, &changed, counters), 0) << c.startInMinutes << env.Log();
        ASSERT_EQ(changed.GetSize(), 1);
        EXPECT_EQ(changed[0]->GetUid(), event.GetUid());
        const std::unique_ptr<CBaseObj> stored = ReloadStored(manager, event);
        const CEventObj& reloaded = *stored->AsEvent();
        EXPECT_EQ(bool(reloaded.IsReminderOn()), c.staysOn) << c.startInMinutes << " " << c.recurring;
        EXPECT_FALSE(reloaded.IsSnoozed());
        if (c.staysOn) {
            // An exact comparison is possible because the clock stands still: the time of
            // accepting is the very value read before the loop.
            EXPECT_TRUE(reloaded.GetLatestReminderTime() == now) << c.startInMinutes;
        } else {
            // With no reminder left to come, the time of the latest one is reset to zero and not
            // set to now.
            EXPECT_EQ(double(reloaded.GetLatestReminderTime()), 0.0) << c.startInMinutes;
            // The object in memory has to agree with the stored one, so its low three reminder
            // flag bits must be cleared too.
            EXPECT_EQ(holder.GetEvent()->GetReminderFlags() & 0x7, 0u);
        }
    }
}

// Accepting the reminder of a task marks it as completed. For a series the original row becomes
// the completed occurrence, and the rest of the series is stored as a second task with its own
// identifier and GUID.
TEST(ItemObjManReminders, AcceptingATaskReminderCompletesTheOccurrence)
{
    const struct {
        bool recurring;
        int tasksAfter;
    } cases[] = {{false, 1}, {true, 2}};
    for (const auto& c : cases) {
        // Each case gets a new database because the check below counts the whole TASKS table.
        StoppedClock clock;
        SessionEnvironment env;
        ItemManSession session(env);
        CItemObjMan& manager = session.item;
        const COleDateTime today = GetCurrentDate();
        CTaskObj task;
        MakeReminderItem(task, manager, itemkind::kTask, u"Water the plants");
        task.SetDueDate(today);
        // The series runs for ten more days, so there is a next occurrence to carry on with after
        // today's is done.
        if (c.recurring)
            task.SetRecurrence(recur::kDaily | recur::kIntervalForm | recur::kHasEnd, 1, 1, 0, 0, today,
                               today + COleDateTimeSpan(10, 0, 0, 0));
        CReminderSpanArray spans;
        task.SetReminder(TRUE, &spans);
        ASSERT_EQ(manager.SaveTask(task, 0, 0), 0) << env.Log();
        // The identity is copied before the call so that the checks can tell the original task
        // from its successor.
        const int uid = task.GetUid();
        const CString guid = task.GetGuid();

        CNewObjContainer holder(task);
        CItemRefreshList changed;
        CRefusalCounters counters;
        EXPECT_EQ(manager.AcceptReminder(holder, &changed, counters), 0) << c.recurring << env.Log();
        CDbDataBase& db = manager.GetDbManager().GetConnection();
        EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM TASKS"), c.tasksAfter);
        const std::unique_ptr<CBaseObj> done = ReloadStored(manager, task);
        EXPECT_TRUE(done->AsTask()->IsCompleted()) << c.recurring;
        EXPECT_EQ(done->AsTask()->GetUserCompleted(), CString(u"DBA"));
        EXPECT_EQ(done->GetGuid(), guid);
        if (!c.recurring) {
            ASSERT_EQ(changed.GetSize(), 1);
            EXPECT_EQ(changed[0]->GetUid(), uid);
            // A single task has no successor, so the checks on a second entry are only for the
            // series.
            continue;
        }
        ASSERT_EQ(changed.GetSize(), 2);
        EXPECT_EQ(changed[0]->GetUid(), uid) << "the done occurrence first";
        EXPECT_EQ(changed[0]->GetGuid(), guid);
        // The load flag tells the two entries apart: the completed occurrence must not carry it,
        // the newly created task must.
        EXPECT_FALSE(changed[0]->HasLoadFlags(0x2000000));
        EXPECT_NE(changed[1]->GetUid(), uid) << "the series goes on as a new task";
        EXPECT_NE(changed[1]->GetUid(), 0);
        EXPECT_NE(changed[1]->GetGuid(), guid);
        EXPECT_TRUE(changed[1]->HasLoadFlags(0x2000000));
        EXPECT_FALSE(changed[1]->AsTask()->IsCompleted());
        EXPECT_TRUE(changed[1]->AsTask()->GetDueDate() > today);
    }
}

// A snooze that would remind after the occurrence has ended is refused if the event is not to be
// shown once over, and a refusal must leave no trace in the database, the object or the changed
// list.
TEST(ItemObjManReminders, ASnoozePastTheEndOfAnOccurrenceThatShouldNotShowThenIsRefused)
{
    const struct {
        int snoozeMinutes;
        HRESULT result;
    } cases[] = {{60, static_cast<HRESULT>(0x80040501)}, {10, 0}};
    StoppedClock clock;
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const COleDateTime now = GetCurrentDateTime();
    for (const auto& c : cases) {
        // Start is now + 10 and end now + 40. A snooze of 60 minutes would remind at now + 60,
        // after the end, while 10 minutes stay within the event.
        CEventObj event = EventWithReminder(manager, now + ReminderMinutes(10), {15}, false); // ends at now + 40
        event.SetDontShowIfOver(TRUE);
        // The helper has already saved the event without this setting, so it is saved again; with
        // its identifier set, this updates the same row.
        ASSERT_EQ(manager.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
        CNewObjContainer holder(event);
        CItemRefreshList changed;
        CRefusalCounters counters;
        EXPECT_EQ(manager.SnoozeReminder(holder, &changed, counters, event.GetStart(), ReminderMinutes(c.snoozeMinutes)),
                  c.result)
            << c.snoozeMinutes << env.Log();
        const std::unique_ptr<CBaseObj> stored = ReloadStored(manager, event);
        const CEventObj& reloaded = *stored->AsEvent();
        if (c.result != 0) {
            EXPECT_FALSE(reloaded.IsSnoozed());
            EXPECT_FALSE(holder.GetEvent()->IsSnoozed()) << "nothing changed in memory either";
            EXPECT_EQ(changed.GetSize(), 0);
        } else {
            EXPECT_TRUE(reloaded.IsSnoozed());
            // The snooze counts from the present time, not from the original reminder at now - 5.
            // Here now + 10 is also the start of the event.
            EXPECT_TRUE(reloaded.GetRealReminderTime() == now + ReminderMinutes(10));
            EXPECT_EQ(changed.GetSize(), 1);
        }
    }
}

// The row disappears behind the session's back. Both calls must then succeed, name the item in the
// changed list and count no refusal.
TEST(ItemObjManReminders, AnItemDeletedByAnotherConnectionGoesToTheChangedList)
{
    StoppedClock clock;
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const CEventObj event = EventWithReminder(manager, GetCurrentDateTime() + ReminderMinutes(60), {15}, false);
    {
        // A second connection to the same database file stands in for another user. It goes out of
        // scope before the manager is called.
        CDbDataBase other;
        ASSERT_EQ(dbtest::AttachLocal(other, session.path, dbtest::kDba), 0) << dbtest::EngineError(other);
        dbtest::Exec(other, {"DELETE FROM BASE WHERE UID = " + std::to_string(event.GetUid())});
    }
    // The same event serves both rounds: each copies it into a new holder, and the row is already
    // gone for both.
    for (const bool snooze : {false, true}) {
        CNewObjContainer holder(event);
        CItemRefreshList changed;
        CRefusalCounters counters;
        const HRESULT hr = snooze ? manager.SnoozeReminder(holder, &changed, counters, event.GetStart(), ReminderMinutes(5))
                                  : manager.AcceptReminder(holder, &changed, counters);
        EXPECT_EQ(hr, 0) << snooze << env.Log();
        ASSERT_EQ(changed.GetSize(), 1);
        EXPECT_EQ(changed[0]->GetUid(), event.GetUid());
        EXPECT_FALSE(counters.AnyCounted());
    }
    // Neither call may bring the item back by writing it again.
    EXPECT_EQ(QueryInt(manager.GetDbManager().GetConnection(), "SELECT COUNT(*) FROM BASE WHERE UID = " +
                                                        std::to_string(event.GetUid())),
              0);
}

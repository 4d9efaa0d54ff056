// The reminder manager on a real database with the clock standing still: the pending list holds the
// rest of today and is read once a day, the switches, firing (due, deleted, over), and what a save does
// to the list and the window.
#include "ui/reminders/CReminderManager.h"

#include "core/dates/DateTimeUtils.h"
#include "core/paths/Profile.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/dates/SystemTimeCalls.h"
#include "support/items/EventTestSupport.h"
#include "ui/reminders/CReminderVisualItem.h"
#include "ui/reminders/CRemindersPaneWnd.h"
#include "ui/reminders/IReminderHost.h"
#include "ui/reminders/ReminderCommands.h"
#include "ui/extensions/MainCommands.h"
#include "ui/views/ICustomizeViewSheet.h"
#include "platform/window/WindowMessages.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Stands in for the system time while it lives, so that "now" moves only when a test moves it. The
// ticks are those of FILETIME, 100 nanoseconds each.
class StillClock {
public:
    StillClock()
    {
        // The third field of SYSTEMTIME is the day of the week, not the day: this is Monday 16
        // June 2031, 10:00:00. The tests' due times are all counted from this moment.
        SYSTEMTIME start{2031, 6, 1, 16, 10, 0, 0, 0};
        FILETIME utc{};
        SystemTimeToFileTime(&start, &utc);
        m_ticks = platform::FileTimeToTicks(utc);
        // The clock function holds a pointer to this object, so the object must stay where it is
        // and must take the function out again before it dies.
        platform::SetTestClock([this] { return m_ticks.load(); });
    }
    ~StillClock() { platform::SetTestClock({}); }
    // Ten million ticks make a second. The minutes are widened first because the product would
    // overflow an int from four minutes on: 4 * 60 * 10000000 is 2400000000.
    void MoveOnMinutes(int minutes) { m_ticks += int64_t(minutes) * 60 * 10000000; }

private:
    // Atomic, so the clock may be read from another thread while a test moves it.
    std::atomic<int64_t> m_ticks{0};
};

// Plays the program around the manager: it hands out the session's item manager, can claim that
// the computer sleeps, and keeps a record of the update notices sent to it.
class RecordingReminderHost : public IReminderHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    bool IsSuspended() override { return suspended; }
    bool suspended = false;
    void UpdateObjects(CUpdateObjectsParams& notice) override
    {
        // The values are copied out because the notice is a reference that need not outlive the
        // call. Their order must match the members of Notice.
        notices.push_back({notice.m_operation, notice.m_notifyReminders, notice.m_notifySync, notice.m_items.GetSize()});
    }
    struct Notice {
        int operation, reminders, sync, items;
    };
    // Null until SetUp, so the reminder manager is constructed over a host that has no item
    // manager yet.
    CItemObjMan* manager = nullptr;
    std::vector<Notice> notices;
};

// Joins a database session, the still clock and one reminder manager. Store and Move write to the
// database and do not call OnItemSaved; a test that wants the manager to hear of a save calls it
// itself.
class ReminderManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_host.manager = &m_session.item;
        m_session.host.reminderList = &m_manager;
    }
    void TearDown() override
    {
        // The window is closed while the session and the host still exist, since members are
        // destroyed only after TearDown.
        m_manager.CloseWindow();
        // m_manager is destroyed before m_session, so the session must not keep a pointer to it.
        m_session.host.reminderList = nullptr;
    }
    // An event starting at the time with one reminder the minutes before it.
    CEventObj Store(const char16_t* name, const COleDateTime& start, int minutesBefore, bool dontShowIfOver = false)
    {
        CEventObj event;
        event.SetCurrentUser(u"DBA");
        event.SetUserOwner(u"DBA");
        event.AddUser(u"DBA");
        event.SetFolderUid(m_session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kEvent));
        event.SetName(name);
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        // Non-fatal checks are used in the helpers that return a value, because the ASSERT macros
        // compile only in functions returning void.
        EXPECT_TRUE(event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 0, 30, 0), &zone, &zone, u"", u"", u"UTC",
                                   u"UTC"));
        CReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, minutesBefore, 0));
        event.SetReminder(TRUE, &spans);
        event.SetDontShowIfOver(dontShowIfOver ? TRUE : FALSE);
        EXPECT_EQ(m_session.item.SaveEvent(event, COleDateTime(), FALSE, 0, 0), 0);
        return event;
    }
    bool IsPending(int uid) const
    {
        for (int i = 0; i < m_manager.GetPendingCount(); ++i)
            if (m_manager.GetPendingAt(i)->uid == uid)
                return true;
        return false;
    }
    // Loads the event afresh from the database, so a test sees what was stored and not its own
    // copy. Null when it cannot be loaded.
    std::unique_ptr<CEventObj> Stored(int uid)
    {
        CNewObjContainer holder(itemkind::kEvent);
        // The uid and the user are set on the empty object beforehand, since the load parameters
        // take that object as their description of what to load.
        holder.GetObj()->SetUid(uid);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        if (m_session.item.GetItemForEdit(holder, load) != 0)
            return nullptr;
        // Detach gives up the container's ownership, so the caller's pointer is the one owner. The
        // cast holds because the container was made for the event kind.
        return std::unique_ptr<CEventObj>(static_cast<CEventObj*>(holder.Detach()));
    }

    // The stored event moved to the start (the reminder 15 minutes before it, or off), stored and read back.
    std::unique_ptr<CEventObj> Move(int uid, const COleDateTime& start, bool reminder)
    {
        // Starts from the stored event and not from an old copy, so the save builds on the current
        // state. A failed load gives null, which the callers check.
        std::unique_ptr<CEventObj> event = Stored(uid);
        if (!event)
            return nullptr;
        const TIME_ZONE_INFORMATION zone = eventtest::UtcZone();
        EXPECT_TRUE(event->SetTimes(FALSE, start, start + COleDateTimeSpan(0, 0, 30, 0), &zone, &zone, u"", u"", u"UTC",
                                    u"UTC"));
        CReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, 15, 0));
        event->SetReminder(reminder ? TRUE : FALSE, reminder ? &spans : nullptr);
        EXPECT_EQ(m_session.item.SaveEvent(*event, COleDateTime(), FALSE, 0, 0), 0);
        return Stored(uid);
    }

    // The order of the members matters: the zone and the clock are in place before the session
    // opens, and the manager comes last because it keeps to the host. They are destroyed in the
    // reverse order.
    eventtest::ScopedZone m_zone{"Etc/UTC"};
    StillClock m_clock;
    sessiontest::SessionEnvironment m_env;
    itemmantest::ItemManSession m_session{m_env};
    RecordingReminderHost m_host;
    CReminderManager m_manager{m_host};
};

} // namespace

TEST_F(ReminderManagerTest, TheListHoldsTheRestOfTodayUpTo235959AndTheNextDayComesAfterMidnight)
{
    const CEventObj later = Store(u"Lunch", COleDateTime(2031, 6, 16, 12, 0, 0), 15);
    // 00:14:59 less 15 minutes is 23:59:59 today, the last second inside the list. The next event
    // starts one second later and its reminder falls on 00:00:00 tomorrow, the first outside it.
    const CEventObj lastSecond = Store(u"Night call", COleDateTime(2031, 6, 17, 0, 14, 59), 15);
    const CEventObj tomorrow = Store(u"Breakfast", COleDateTime(2031, 6, 17, 0, 15, 0), 15);
    // ForceReload only asks for a reading and Reload does it. Without the request Reload leaves a
    // list of the same day as it is, which the second half of this test relies on.
    m_manager.ForceReload();
    ASSERT_EQ(m_manager.Reload(), 0);
    EXPECT_EQ(m_manager.GetLookAheadEnd(), COleDateTime(2031, 6, 16, 23, 59, 59));
    EXPECT_TRUE(IsPending(later.GetUid()));
    EXPECT_TRUE(IsPending(lastSecond.GetUid())) << "a reminder at 23:59:59 is today's";
    EXPECT_FALSE(IsPending(tomorrow.GetUid())) << "00:00:00 tomorrow is not";

    // Read once a day: another item stored now is not read again by a reload of the same day.
    const CEventObj unseen = Store(u"Unseen", COleDateTime(2031, 6, 16, 15, 0, 0), 15);
    ASSERT_EQ(m_manager.Reload(), 0);
    EXPECT_FALSE(IsPending(unseen.GetUid())) << "the list is current until the day ends";

    // The first poll after midnight reads the new day.
    m_clock.MoveOnMinutes(14 * 60 + 1);
    m_manager.Poll();
    EXPECT_TRUE(IsPending(tomorrow.GetUid()));
    EXPECT_EQ(m_manager.GetLookAheadEnd(), COleDateTime(2031, 6, 17, 23, 59, 59));
}

TEST_F(ReminderManagerTest, TheSwitchesKeepOrForgetTheirStateAndOffEmptiesTheList)
{
    // With KRS at 0 the stored RE does not count and reminders are on. With KRS at 1 RE decides,
    // so the pair 1 and 0 is the one case that starts switched off.
    const struct {
        int keep, on;
        bool enabled;
    } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {0, 1, true}};
    for (const auto& c : cases) {
        WriteProfileInt(u"Reminders", u"KRS", c.keep);
        WriteProfileInt(u"Reminders", u"RE", c.on);
        m_manager.LoadSettings();
        EXPECT_EQ(m_manager.IsEnabled(), c.enabled) << c.keep << c.on;
    }
    WriteProfileInt(u"Reminders", u"KRS", 1);
    WriteProfileInt(u"Reminders", u"RE", 1);
    m_manager.LoadSettings();
    Store(u"Lunch", COleDateTime(2031, 6, 16, 12, 0, 0), 15);
    m_manager.ForceReload();
    m_manager.Reload();
    EXPECT_EQ(m_manager.GetPendingCount(), 1);
    // ToggleEnabled returns the new state, not the former one.
    EXPECT_FALSE(m_manager.ToggleEnabled());
    EXPECT_EQ(m_manager.GetPendingCount(), 0) << "off empties the list";
    // The default of 1 makes sure that the 0 was really written: a missing entry would read as 1.
    EXPECT_EQ(GetProfileInt(u"Reminders", u"RE", 1), 0u);
    EXPECT_TRUE(m_manager.ToggleEnabled());
    // The clock has not moved, so the rule of one reading a day would leave the list empty.
    // Switching on has to get past it.
    EXPECT_EQ(m_manager.GetPendingCount(), 1) << "on reads it again at once";
}

TEST_F(ReminderManagerTest, FiringShowsTheDueDropsTheDeletedAndAcceptsWhatIsOverSilently)
{
    m_manager.CreateReminderWindow();
    ASSERT_NE(m_manager.GetWindow(), nullptr);
    // The reminder falls on 10:00, exactly the present moment, so the boundary itself counts as
    // due.
    CEventObj due = Store(u"Due now", COleDateTime(2031, 6, 16, 10, 15, 0), 15);
    // This event ended at 9:30 and has the flag not to be shown once over, while its reminder of
    // 8:45 is still waiting.
    CEventObj over = Store(u"Over", COleDateTime(2031, 6, 16, 9, 0, 0), 15, true);
    CEventObj gone = Store(u"Gone", COleDateTime(2031, 6, 16, 10, 10, 0), 15);
    m_manager.ForceReload();
    ASSERT_EQ(m_manager.Reload(), 0);
    ASSERT_EQ(m_manager.GetPendingCount(), 3);
    // Deleted after the reload, so the pending list still has its entry and firing has to find out
    // that the event is gone.
    ASSERT_EQ(m_session.item.DeleteEvent(gone, COleDateTime(), FALSE, FALSE, TRUE), 0);

    ASSERT_EQ(m_manager.FireDue(), 0);
    // All three entries leave the list, whatever became of them.
    EXPECT_EQ(m_manager.GetPendingCount(), 0);
    CRemindersPaneWnd& window = *m_manager.GetWindow();
    ASSERT_EQ(window.GetRowCount(), 1) << "only the due one is shown";
    EXPECT_EQ(window.GetTable().GetRow(0)->m_uid, due.GetUid());
    // Read back from the database, because the local copy still has its reminder on.
    std::unique_ptr<CEventObj> stored = Stored(over.GetUid());
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->IsReminderOn()) << "the event that is over was accepted without showing";
    // Firing three entries yields a single notice, that of the changed reminder state. It is sent
    // with the reminders flag at 0, so the manager is not told of its own change.
    ASSERT_EQ(m_host.notices.size(), 1u);
    EXPECT_EQ(m_host.notices[0].operation, updateop::kReminderState);
    EXPECT_EQ(m_host.notices[0].reminders, 0) << "not to the reminders";
    EXPECT_EQ(m_host.notices[0].sync, 0) << "nor to synchronization";
}

TEST_F(ReminderManagerTest, ASaveAddsRemovesOrShowsAsItsReminderNowStands)
{
    m_manager.CreateReminderWindow();
    CEventObj event = Store(u"Dentist", COleDateTime(2031, 6, 16, 12, 0, 0), 15);
    m_manager.OnItemSaved(event, COleDateTime(), FALSE);
    EXPECT_TRUE(IsPending(event.GetUid())) << "later today: pending";
    EXPECT_EQ(m_manager.GetWindow()->GetRowCount(), 0);

    // Moved so that its reminder is due: shown at once, no entry.
    std::unique_ptr<CEventObj> moved = Move(event.GetUid(), COleDateTime(2031, 6, 16, 10, 10, 0), true);
    ASSERT_TRUE(moved);
    m_manager.OnItemSaved(*moved, COleDateTime(), FALSE);
    EXPECT_FALSE(IsPending(event.GetUid()));
    EXPECT_EQ(m_manager.GetWindow()->GetRowCount(), 1) << "due: shown";

    // Moved to tomorrow: entry and row gone.
    moved = Move(event.GetUid(), COleDateTime(2031, 6, 17, 12, 0, 0), true);
    ASSERT_TRUE(moved);
    m_manager.OnItemSaved(*moved, COleDateTime(), FALSE);
    EXPECT_FALSE(IsPending(event.GetUid()));
    EXPECT_EQ(m_manager.GetWindow()->GetRowCount(), 0) << "tomorrow: the row went";

    // Back to later today with the reminder off: nothing.
    moved = Move(event.GetUid(), COleDateTime(2031, 6, 16, 12, 0, 0), false);
    ASSERT_TRUE(moved);
    m_manager.OnItemSaved(*moved, COleDateTime(), FALSE);
    EXPECT_FALSE(IsPending(event.GetUid())) << "reminder off: no entry";
}

TEST_F(ReminderManagerTest, NothingIsReadWhileTheComputerSleepsOrTheTimersRest)
{
    Store(u"Lunch", COleDateTime(2031, 6, 16, 12, 0, 0), 15);
    m_host.suspended = true;
    m_manager.ForceReload();
    // Being suspended is no error: Reload returns 0 and reads nothing.
    EXPECT_EQ(m_manager.Reload(), 0);
    EXPECT_EQ(m_manager.GetPendingCount(), 0) << "suspended";
    m_host.suspended = false;
    m_manager.SetActive(false);
    EXPECT_EQ(m_manager.Reload(), 0);
    EXPECT_EQ(m_manager.GetPendingCount(), 0) << "the timers rest";
    m_manager.SetActive(true);
    // No second ForceReload is made: the two calls that read nothing did not make the list count
    // as current.
    m_manager.Poll();
    EXPECT_EQ(m_manager.GetPendingCount(), 1) << "the timers' start reads the list at the next poll";
}

// Thousands of past-due reminders fire a slice at a time: a message waiting in the queue (a person's
// input, a quit) is taken before the next slice, the window takes the fired ones together after the
// last slice, and what a quit left unfired fires at the next start.
TEST_F(ReminderManagerTest, PastDueRemindersFireInSlicesBehindTheQueuesMessagesAndAQuitLosesNone)
{
    constexpr int kDue = 12;
    // The events start hourly from 8:00 to 19:00 on the day before, so their reminders are all
    // past due. They show that a reading also reaches back before today.
    for (int i = 0; i < kDue; ++i)
        Store(u"Past due", COleDateTime(2031, 6, 15, 8, 0, 0) + COleDateTimeSpan(0, i, 0, 0), 15);
    m_manager.CreateReminderWindow();
    // Four entries make a slice, so twelve need three. The time limit of zero does not cut a slice
    // short, as the count after FireDue shows.
    m_manager.SetSliceLimits(4, std::chrono::milliseconds(0));
    m_manager.ForceReload();
    ASSERT_EQ(m_manager.Reload(), 0);
    ASSERT_EQ(m_manager.GetPendingCount(), kDue);

    // Fires the first slice and returns with the rest still pending, so the caller's message loop
    // can run in between.
    ASSERT_EQ(m_manager.FireDue(), 0);
    EXPECT_EQ(m_manager.GetPendingCount(), kDue - 4) << "one slice";
    EXPECT_TRUE(m_manager.HasDueLeft());
    const HWND window = m_manager.GetWindow()->GetSafeHwnd();
    // WM_NULL does nothing by itself; the 7 marks it as this test's message among others in the
    // queue.
    ASSERT_TRUE(::PostMessageW(window, WM_NULL, 7, 0));
    MSG msg{};
    bool taken = false, sliceFirst = false;
    // The messages are taken out but not dispatched, so no slice can run in this loop and the
    // count must stay at eight. Posted messages come out ahead of WM_TIMER, which Windows makes
    // only when nothing else waits.
    while (!taken && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken = msg.message == WM_NULL && msg.wParam == 7;
        sliceFirst = sliceFirst || msg.message == WM_TIMER;
    }
    EXPECT_TRUE(taken);
    EXPECT_FALSE(sliceFirst) << "the waiting message comes before the next slice";
    EXPECT_EQ(m_manager.GetPendingCount(), kDue - 4);
    // Called directly in place of the timer. True tells that due entries are left, here four of
    // them.
    EXPECT_TRUE(m_manager.FireNextSlice());
    EXPECT_EQ(m_manager.GetPendingCount(), kDue - 8);
    EXPECT_FALSE(::IsWindowVisible(window)) << "the window pops up after the last slice";

    // The quit: the session's end empties the list and stops the slices.
    m_manager.CloseWindow();
    // Ends the run with four reminders unfired. HasDueLeft and FireNextSlice must both say no
    // afterwards, so that a late timer finds nothing to do.
    m_manager.ClearPending();
    EXPECT_FALSE(m_manager.HasDueLeft());
    EXPECT_FALSE(m_manager.FireNextSlice());

    // The next start reads every past-due reminder again (a fired one stays due until dismissed) and
    // its timer fires the slices to the end.
    CReminderManager next(m_host);
    m_session.host.reminderList = &next;
    next.CreateReminderWindow();
    next.SetSliceLimits(4, std::chrono::milliseconds(0));
    next.ForceReload();
    ASSERT_EQ(next.Reload(), 0);
    // All twelve again, including the eight that the first manager had fired, since nobody
    // dismissed them.
    EXPECT_EQ(next.GetPendingCount(), kDue);
    ASSERT_EQ(next.FireDue(), 0);
    next.ApplyWindowChanges(0);
    // The turns are limited so that a timer that stays away ends in a failed check and not in an
    // endless loop. The sleep leaves real time for the window timer, which does not follow the
    // still clock.
    for (int turn = 0; turn < 200 && next.HasDueLeft(); ++turn) {
        // Here the messages are dispatched, for the timer message is what fires the next slice.
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(next.HasDueLeft());
    EXPECT_EQ(next.GetPendingCount(), 0);
    EXPECT_EQ(next.GetWindow()->GetRowCount(), kDue) << "none lost";
    EXPECT_TRUE(::IsWindowVisible(next.GetWindow()->GetSafeHwnd()));
    next.CloseWindow();
    m_session.host.reminderList = &m_manager;
}

namespace {
// The customization sheet as the program installs it, recording what the window asks of it.
class RecordingCustomizeSheet : public ICustomizeViewSheet {
public:
    bool Run(CBaseViewWnd&, int, CBaseTable&, bool&) override { return false; }
    // Keeps what it was asked with, for the test to compare. It returns true and leaves reload as
    // the caller set it.
    bool RunForTable(CWnd* owner, int sectionId, CBaseTable& table, bool& reload) override
    {
        ++runs;
        kind = sectionId;
        shownTable = &table;
        asker = owner;
        return true;
    }
    int runs = 0;
    int kind = 0;
    CBaseTable* shownTable = nullptr;
    CWnd* asker = nullptr;
};
} // namespace

TEST_F(ReminderManagerTest, CustomizeViewOfTheListAndOfTheSystemMenuRunsTheRemindersSheet)
{
    m_manager.CreateReminderWindow();
    CRemindersPaneWnd& window = *m_manager.GetWindow();
    RecordingCustomizeSheet sheet;
    // The sheet is a local object behind a global setting, so the former one is kept and put back
    // before the test ends.
    ICustomizeViewSheet* previous = SetCustomizeViewSheet(&sheet);
    // SendMessage returns after the window has handled the command, so the counters can be read at
    // once.
    window.SendMessage(WM_COMMAND, cmd::kCustomizeView);
    EXPECT_EQ(sheet.runs, 1) << "the list's context menu";
    EXPECT_EQ(sheet.kind, 79);
    EXPECT_EQ(sheet.shownTable, &window.GetTable());
    EXPECT_EQ(sheet.asker, &window);
    window.SendMessage(WM_SYSCOMMAND, cmd::kRemindersCustomizeMenu);
    EXPECT_EQ(sheet.runs, 2) << "the window menu's \"Customize View...\"";
    // With the former setting back, the same command must no longer reach the recording sheet, so
    // its count stays at 2.
    SetCustomizeViewSheet(previous);
    window.SendMessage(WM_COMMAND, cmd::kCustomizeView);
    EXPECT_EQ(sheet.runs, 2) << "without the sheets nothing runs";
}

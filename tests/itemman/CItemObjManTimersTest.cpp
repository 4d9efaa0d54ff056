// The session timers on the hidden frame and other users' changes, by the database's events and by the
// periodic poll, on real databases.
#include "itemman/CItemObjMan.h"

#include "core/paths/Profile.h"
#include "itemman/ItemManTestSupport.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemUptime.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/dates/TimeZones.h"
#include "platform/window/MessageCore.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// A notification for DBA, as the schema's procedures write one for another user's change.
std::string NotifyDba(int uid)
{
    // The changing user is ANNA, so a session running as DBA sees a foreign change. The tests
    // insert her into USERS before they call this.
    return "EXECUTE PROCEDURE I_NOTIFICATION('DBA', " + std::to_string(uid) + ", 5, NULL, 'ANNA', 0, 'U', NULL)";
}

// The local time 2030-05-06 at the time of day, for the test clock.
int64_t LocalTicks(int hour, int minute, int second, int milliseconds)
{
    // The third member of SYSTEMTIME is the day of the week and the fourth the day of the month: 1
    // is Monday, which 2030-05-06 is.
    SYSTEMTIME local{2030, 5, 1, 6, WORD(hour), WORD(minute), WORD(second), WORD(milliseconds)};
    SYSTEMTIME utc{};
    // The null zone means the machine's current one, so the session reads back the same local time
    // wherever the test runs.
    EXPECT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
    FILETIME ft{};
    EXPECT_TRUE(SystemTimeToFileTime(&utc, &ft));
    return platform::FileTimeToTicks(ft);
}

// Freezes clock and uptime for one scope. The destructor clears both overrides, as a frozen time
// would otherwise reach later tests.
struct ScopedClockAndUptime {
    ScopedClockAndUptime(int64_t now, ULONGLONG uptime)
    {
        // The values are captured by copy because the functions are called long after the
        // constructor's arguments are gone.
        platform::SetTestClock([now] { return now; });
        platform::SetTestUptime([uptime] { return uptime; });
    }
    ~ScopedClockAndUptime()
    {
        platform::SetTestClock({});
        platform::SetTestUptime({});
    }
};

} // namespace

// The clock starts at 10:00 plus the given seconds. From 10:00:30.5 a delay of 29800 ms ends at
// 10:01:00.3. The first two cases sit on either side of 600000 ms of uptime: just below it the
// timer waits for the second whole minute instead of the next.
TEST(ItemObjManTimers, TheStartTimerFiresJustAfterAWholeMinute)
{
    const struct {
        WORD second, milliseconds;
        ULONGLONG uptime;
        UINT delay;
    } cases[] = {
        {30, 0, 599999, 91300},  // 10:02:01.3
        {30, 500, 600000, 29800}, // 10:01:00.3
        {0, 0, 600000, 61300},   // 10:01:01.3: whole milliseconds add a second
        {55, 0, 600000, 6300},   // 10:01:01.3: 5 s ahead is the whole minute itself
        {54, 999, 600000, 5301}, // 10:01:00.3
    };
    for (const auto& c : cases) {
        SYSTEMTIME local{2030, 5, 1, 6, 10, 0, c.second, c.milliseconds};
        EXPECT_EQ(ComputeStartTimerDelay(local, c.uptime), c.delay) << c.second << "." << c.milliseconds;
    }
}

TEST(ItemObjManTimers, OpeningArmsTheStartTimerAndItArmsThePeriodicOne)
{
    SessionEnvironment env;
    // Declared before the session because opening already computes the delay, and destroyed after
    // it. With 1000 ms of uptime this is the situation of the first case above, hence the 91300 ms
    // in the log.
    ScopedClockAndUptime clock(LocalTicks(10, 0, 30, 0), 1000);
    ItemManSession session(env);
    ASSERT_TRUE(session.item.IsConnected());
    EXPECT_TRUE(Contains(env.Log(), "Start timer 91300 ms")) << env.Log();
    EXPECT_FALSE(Contains(env.Log(), "1 users ")) << "the statistics wait for the start timer";

    // Without the event connection the start timer's work has to arm the periodic poll, which the
    // log then shows with 5000 ms.
    session.item.GetDbManager().GetConnection().SetEventsEnabled(false);
    session.host.calls.clear();
    // OnTimer takes a number 2 lower than the identifier the timer has on the window, here and in
    // the other tests.
    EXPECT_EQ(session.item.OnTimer(session.frame.Window(), sessiontimer::kStart - 2), 1);
    EXPECT_TRUE(Contains(env.Log(), "Periodic timer 5000 ms")) << env.Log();
    EXPECT_TRUE(Contains(env.Log(), "; 2 items ")) << env.Log();
    EXPECT_EQ(session.host.Count("running:1"), 1);
    EXPECT_EQ(session.host.Count("remindertimer"), 0) << "right after a boot the periodic work waits";
    // KillTimer succeeds only for a timer that exists, so each call both tests for the timer and
    // removes it. The start timer must already be gone: its handler ends it.
    EXPECT_TRUE(KillTimer(session.frame.Window(), sessiontimer::kPeriodic)) << "timer 4 runs";
    EXPECT_TRUE(KillTimer(session.frame.Window(), sessiontimer::kUpdate)) << "timer 5 runs";
    EXPECT_FALSE(KillTimer(session.frame.Window(), sessiontimer::kStart)) << "timer 3 ran once";
}

TEST(ItemObjManTimers, ThePeriodicWorkWaitsWhileBusyRestoringOrClosed)
{
    SessionEnvironment env;
    ItemManSession session(env);
    session.item.GetDbManager().GetConnection().SetEventsEnabled(false);
    const UINT_PTR periodic = sessiontimer::kPeriodic - 2;
    session.host.calls.clear();
    session.item.OnTimer(session.frame.Window(), periodic);
    // Shows that the periodic work runs when nothing holds it back. The calls are not cleared
    // again, so the count staying at 1 below means that neither later tick did any work.
    EXPECT_EQ(session.host.Count("remindertimer"), 1);
    {
        ReleaseBusyCount busy(&session.item);
        session.item.OnTimer(session.frame.Window(), periodic);
    }
    EXPECT_EQ(session.host.Count("remindertimer"), 1);
    session.item.Disconnect();
    session.item.OnTimer(session.frame.Window(), periodic);
    EXPECT_EQ(session.host.Count("remindertimer"), 1);
}

TEST(ItemObjManTimers, TheUpdateTimerHandsOverToTheFrame)
{
    SessionEnvironment env;
    ItemManSession session(env);
    // One minute is long enough that the timer does not fire by itself; the test calls the handler
    // directly.
    SetTimer(session.frame.Window(), sessiontimer::kUpdate, 60000, nullptr);
    session.item.OnTimer(session.frame.Window(), sessiontimer::kUpdate - 2);
    MSG msg{};
    // The filter admits WM_APP alone, so other messages waiting for the frame cannot be mistaken
    // for the handover.
    ASSERT_TRUE(PeekMessageW(&msg, session.frame.Window(), WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(msg.wParam, WPARAM(3));
    // Fails because the handler has already ended the timer set above.
    EXPECT_FALSE(KillTimer(session.frame.Window(), sessiontimer::kUpdate));
}

TEST(ItemObjManTimers, AnotherConnectionsChangeArrivesByEventAndByThePoll)
{
    for (const bool events : {true, false}) {
        SessionEnvironment env;
        // Written before the session is made, since it decides at the opening whether the event
        // connection is used; the check of AreEventsEnabled confirms it.
        if (!events)
            WriteProfileInt(u"Common", u"UFBE", 1);
        // Soon after a boot: the poll comes from the periodic timer, not from the start timer's work.
        platform::SetTestUptime([] { return ULONGLONG(1000); });
        ItemManSession session(env);
        ASSERT_TRUE(session.item.IsConnected());
        CDbManager& db = session.item.GetDbManager();
        ASSERT_EQ(db.GetConnection().AreEventsEnabled(), events);
        if (!events)
            session.item.OnTimer(session.frame.Window(), sessiontimer::kStart - 2); // arms the 5-second poll

        // The change comes from a second connection, so the session can learn of it only through
        // an event or the poll.
        CDbDataBase other;
        ASSERT_EQ(dbtest::AttachLocal(other, session.path, dbtest::kDba, u""), 0);
        Exec(other, {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')", NotifyDba(42)});
        const long long newest = QueryInt(other, "SELECT MAX(NUM) FROM NOTIFICATIONS");
        // The number of the newest notification read so far reaches the newest stored one.
        // Messages must be pumped meanwhile, because both ways of delivery end on the frame's
        // thread.
        EXPECT_TRUE(session.frame.PumpUntil([&] { return db.m_ownLastNumber == newest; })) << events;
        EXPECT_EQ(other.Detach(), 0);
        platform::SetTestUptime({});
    }
}

TEST(ItemObjManTimers, AChangeOfAnotherConnectionIdChangesNothing)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CDbManager& db = session.item.GetDbManager();
    // Leaves an unread notification in the table, so an event that was wrongly accepted would move
    // the last number.
    Exec(db.GetConnection(), {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')", NotifyDba(7)});
    const int before = db.m_ownLastNumber;
    // An event carrying an identifier other than the session's current one is ignored and still
    // returns 0, so it is not an error.
    EXPECT_EQ(session.item.OnDatabaseEvent(session.item.GetConnectionId() + 1, 1), 0);
    EXPECT_EQ(db.m_ownLastNumber, before);
}

TEST(ItemObjManTimers, EndingTheLastHoldCatchesUp)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CDbManager& db = session.item.GetDbManager();
    // With the event connection, a hold during which nothing arrived ends quietly.
    ASSERT_TRUE(db.GetConnection().AreEventsEnabled());
    session.item.BeginNotificationHold();
    session.host.calls.clear();
    session.item.EndNotificationHold();
    EXPECT_TRUE(session.host.calls.empty());
    // An end without a begin leaves the counter at 0; without the event connection it still refreshes.
    db.GetConnection().SetEventsEnabled(false);
    session.item.EndNotificationHold();
    EXPECT_EQ(session.item.GetNotificationState().holdCount.load(), 0);
    // The order counts: the refresh comes before the reload.
    EXPECT_EQ(session.host.calls, (std::vector<std::string>{"refresh", "reload"}));
    // A change held back is read when the hold ends.
    db.GetConnection().SetEventsEnabled(true);
    Exec(db.GetConnection(), {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')", NotifyDba(8)});
    const long long newest = QueryInt(db.GetConnection(), "SELECT MAX(NUM) FROM NOTIFICATIONS");
    session.item.BeginNotificationHold();
    // The event is accepted during the hold but nothing is read yet. EndNotificationHold does the
    // reading itself before it returns, so no messages need pumping before the last check.
    EXPECT_EQ(session.item.OnDatabaseEvent(session.item.GetConnectionId(), 1), 0);
    EXPECT_NE(db.m_ownLastNumber, newest) << "held";
    session.item.EndNotificationHold();
    EXPECT_EQ(db.m_ownLastNumber, newest);
}

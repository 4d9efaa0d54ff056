// Other users' change notifications as the session reads them, through the engine's events or by
// polling, and the purge after connecting. The notifications are written by the schema's own
// procedures on databases made by the program's creation code.
#include "core/log/ResultCodesDatabase.h"
#include "dbman/CDbManager.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/CoreWindows.h"
#include "db/ConnectionStrings.h"

#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

using namespace sessiontest;

namespace {

// A notification for the recipient, written as the schema's procedures write one.
std::string Notify(const std::string& recipient, int uid, int kind, char action, const std::string& text = "NULL")
{
    // The arguments go into the SQL unescaped. The text is also pasted without quotes, so a caller
    // passes a finished SQL literal such as "'host-b'" with its own quotes, while the default
    // stays a real SQL NULL.
    return "EXECUTE PROCEDURE I_NOTIFICATION('" + recipient + "', " + std::to_string(uid) + ", " +
           std::to_string(kind) + ", NULL, 'ANNA', 0, '" + action + "', " + text + ")";
}

// count notifications about different notes for DBA.
std::string NotifyManyNotes(int count)
{
    // One block does the whole loop inside the engine, so hundreds of rows cost a single
    // statement. Each row gets its own uid: a count of 501 gives 5000 to 5500, clear of the small
    // uids that the single notifications use.
    return "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(count) +
           ") DO BEGIN EXECUTE PROCEDURE I_NOTIFICATION('DBA', 5000 + :I, 5, NULL, 'ANNA', 0, 'U', NULL); "
           "I = I + 1; END END";
}

// The maximum runs over the rows of all recipients. It can be compared with one of the manager's
// numbers only when the last row written was for the name that number belongs to.
long long NewestNumber(CDbDataBase& db) { return QueryInt(db, "SELECT MAX(NUM) FROM NOTIFICATIONS"); }

// A connected session that polls (no event connection).
struct PollingSession {
    explicit PollingSession(SessionEnvironment& env) : manager(&host)
    {
        EXPECT_EQ(ConnectLocal(manager, env.NewDatabase()), 0) << env.Log();
        // With events switched off, a call of ProcessDatabaseEvents(0, 0) goes straight to the
        // table, so the tests need no window and no waiting for a delivery.
        manager.GetConnection().SetEventsEnabled(false);
        // Notify puts ANNA into every row beside the recipient, and the purge test also writes a
        // row to her, so she is made a user first.
        Exec(manager.GetConnection(), {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')"});
    }
    // Must stay declared before the manager, which is given its address on construction. Members
    // are destroyed in reverse order, so the host outlives the manager.
    TestHost host;
    CDbManager manager;
};

} // namespace

// While the host's hold count is above zero, a call leaves only marks in the host's state. The
// reading happens on the first call after the hold has ended.
TEST(DbManagerNotifications, MessagesDuringAHoldAreOnlyRemembered)
{
    SessionEnvironment env;
    PollingSession session(env);
    // Written after connecting, so the row is newer than the number the session holds and an
    // unwanted reading would show in that number.
    Exec(session.manager.GetConnection(), {Notify("DBA", 1, 5, 'U')});
    const int before = session.manager.m_ownLastNumber;
    session.host.state.holdCount = 1;
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(1, 1), 0);
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(1, 2), 0);
    // The flags of both calls, 1 and 2, are gathered into 3, while the counter of missed events
    // goes up by one per call.
    EXPECT_EQ(session.host.state.pendingFlags.load(), 3u);
    EXPECT_EQ(session.host.state.missedEvents.load(), 2);
    EXPECT_EQ(session.manager.m_ownLastNumber, before);

    session.host.state.holdCount = 0;
    // Ending the hold reads nothing by itself; this call fetches the row that was written before
    // the hold began.
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), 0);
    EXPECT_EQ(session.manager.m_ownLastNumber, NewestNumber(session.manager.GetConnection()));
}

TEST(DbManagerNotifications, AMessageWithoutAnEventReadsNothing)
{
    SessionEnvironment env;
    // Declared before the manager so that the window still exists while the manager is being
    // destroyed.
    NotifyTarget target;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    ASSERT_EQ(manager.RegisterEvents(CString(), 0, target.Window()), 1);
    // The engine's answer to the new request, then the change's own delivery: once both are in, no
    // delivery is on its way while the request is read and cancelled below.
    ASSERT_TRUE(target.TakeNextMessage());
    Exec(manager.GetConnection(), {Notify("DBA", 1, 5, 'U')});
    WPARAM fired = 0;
    ASSERT_TRUE(target.TakeNextMessage(&fired));
    EXPECT_EQ(fired, WPARAM(1));
    const int before = manager.m_ownLastNumber;
    // The flag is 0 here, so the call answers 1 and leaves the waiting row unread, as the
    // unchanged number shows. Compare the next call, which has the flag but no request.
    EXPECT_EQ(manager.ProcessDatabaseEvents(1, 0), 1);
    EXPECT_EQ(manager.m_ownLastNumber, before);
    // Without a queued request there is nothing to read either.
    EXPECT_EQ(manager.GetConnection().CancelEvents(FALSE), 0);
    EXPECT_EQ(manager.ProcessDatabaseEvents(1, 1), 0);
    EXPECT_EQ(manager.m_ownLastNumber, before);
}

// Up to 500 new notifications are read without asking. From 501 on the option word decides whether
// there is a question, and a refusal leaves the last number where it was.
TEST(DbManagerNotifications, ManyNotificationsAreReadOnlyWhenTheUserAgrees)
{
    const struct {
        int count;
        // The low digits are the same in all cases; only the higher bits differ. With 501 rows,
        // 0xD1E and 0x21E lead to the question, while 0x11E skips both the question and the
        // reading.
        DWORD options;
        int reply;    // 0: no question expected
        bool read;    // the item notifications were read
    } cases[] = {
        {500, 0xD1E, 0, true},
        {501, 0xD1E, IDNO, false},
        {501, 0xD1E, IDYES, true},
        {501, 0x21E, IDCANCEL, false},
        {501, 0x11E, 0, false},
    };
    for (const auto& c : cases) {
        SessionEnvironment env;
        PollingSession session(env);
        Exec(session.manager.GetConnection(), {NotifyManyNotes(c.count)});
        session.manager.m_notifyOptions = c.options;
        if (c.reply)
            env.Boxes().QueueReply(c.reply);
        // The question is asked inside the program's modal state.
        CWindowManager windows;
        // The global pointer now refers to a local object. It is put back right after the call and
        // before the first ASSERT, because a failing ASSERT returns at once and would leave the
        // global pointing to a destroyed window manager.
        CWindowManager* const previous = std::exchange(GetCoreWindows().windowManager, &windows);
        bool modalWhenAsked = false;
        // Runs at the moment the box is shown, the only time the modal state can be seen.
        // Returning 0 leaves the answer to the queued reply.
        env.Boxes().onShow = [&](const MessageBoxRequest&) {
            modalWhenAsked = windows.IsInModalState();
            return 0;
        };
        const int before = session.manager.m_ownLastNumber;
        EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), 0);
        GetCoreWindows().windowManager = previous;
        // Without a question the hook never runs and the variable stays false, so one comparison
        // serves both kinds of case.
        EXPECT_EQ(modalWhenAsked, c.reply != 0);
        EXPECT_FALSE(windows.IsInModalState());
        // Has to be an ASSERT: the checks below index the first box, which must exist.
        ASSERT_EQ(env.Boxes().Boxes().size(), c.reply ? 1u : 0u) << c.count << " " << std::hex << c.options;
        if (c.reply) {
            EXPECT_TRUE(Contains(CStringA(env.Boxes().Boxes()[0].text).GetString(),
                                 "There are 501 notifications about modifications made by other users"));
            EXPECT_EQ(env.Boxes().Boxes()[0].type, UINT(MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2));
        }
        // A reading moves the number to the newest row. After a refusal it stays, so the rows
        // still count as new for a later reading.
        const long long expected = c.read ? NewestNumber(session.manager.GetConnection()) : before;
        EXPECT_EQ(session.manager.m_ownLastNumber, expected) << c.count << " " << std::hex << c.options;
    }
}

// A sign-on row for the session's own name returns its error code, closes the session through the
// host once and shows one message with the name and the computer taken from the row.
TEST(DbManagerNotifications, AnotherSignOnOfTheSameUserClosesTheSession)
{
    SessionEnvironment env;
    PollingSession session(env);
    const int before = session.manager.m_ownLastNumber;
    // The ordinary change is written second, so its number is the higher one. The last number must
    // not reach it, nor that of the sign-on row.
    Exec(session.manager.GetConnection(), {Notify("DBA", 1, 1000, 'L', "'host-b'"), Notify("DBA", 2, 5, 'U')});
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), QRVN_E_DB_SAME_USER_SIGNED_ON);
    EXPECT_EQ(session.host.closedWith, std::vector<HRESULT>{QRVN_E_DB_SAME_USER_SIGNED_ON});
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text,
              CString(u"User with the same name 'DBA' has connected to the database from computer 'host-b'.\n\n"
                      u"Your connection has been closed. Please contact your system administrator."));
    EXPECT_EQ(session.manager.m_ownLastNumber, before);
}

// The same kind of row that closes the session under its own name is harmless under the second
// name: it only moves the second number on.
TEST(DbManagerNotifications, ASignOnReadForTheSecondNameDoesNothing)
{
    SessionEnvironment env;
    PollingSession session(env);
    // The second name is registered with no window, since this session polls. From here on the
    // manager keeps a number of its own for $PUBLIC.
    ASSERT_EQ(session.manager.RegisterEvents(u"$PUBLIC", 0, nullptr), 1);
    Exec(session.manager.GetConnection(), {Notify("$PUBLIC", 1, 1000, 'L', "'host-b'")});
    const int ownBefore = session.manager.m_ownLastNumber;
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), 0);
    EXPECT_TRUE(session.host.closedWith.empty());
    EXPECT_TRUE(env.Boxes().Boxes().empty());
    // The two numbers are independent. A row for $PUBLIC must not move the user's own number, or
    // the user's rows with lower numbers could be passed over.
    EXPECT_EQ(session.manager.m_ownLastNumber, ownBefore);
    EXPECT_EQ(session.manager.m_secondLastNumber, NewestNumber(session.manager.GetConnection()));
}

// Here events stay enabled and a request is queued, so the test can see that the shutdown code
// also leaves no request behind: the event id is 0 afterwards.
TEST(DbManagerNotifications, AShutdownEndsTheReading)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    ASSERT_EQ(manager.RegisterEvents(CString(), 0, nullptr), 1);
    Exec(manager.GetConnection(), {Notify("DBA", 1, 1000, 'S')});
    EXPECT_EQ(manager.ProcessDatabaseEvents(0, 0), QRVN_E_DB_SHUTDOWN);
    EXPECT_EQ(manager.GetConnection().GetEventId(), 0);
}

// An empty result must not overwrite the numbers, for instance with zero, because the next reading
// would then start over with old rows.
TEST(DbManagerNotifications, AReadingWithoutRowsKeepsBothNumbers)
{
    SessionEnvironment env;
    PollingSession session(env);
    TestView view;
    session.host.view = &view;
    const int own = session.manager.m_ownLastNumber;
    const int second = session.manager.m_secondLastNumber;
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), 0);
    EXPECT_EQ(session.manager.m_ownLastNumber, own);
    EXPECT_EQ(session.manager.m_secondLastNumber, second);
    EXPECT_TRUE(view.calls.empty()); // nothing new: the view is not touched
}

// The view's calls are compared as a list, so their order counts. A normal reading saves, restores
// and previews. A declined one redraws and shows the count instead of restoring, and resets the
// day marks once.
TEST(DbManagerNotifications, TheActiveViewIsRefreshedAroundTheReading)
{
    SessionEnvironment env;
    PollingSession session(env);
    TestView view;
    session.host.view = &view;
    Exec(session.manager.GetConnection(), {Notify("DBA", 1, 5, 'U')});
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), 0);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"save", "restore", "preview"}));
    EXPECT_EQ(session.host.dayMarkResets, 0);

    // Cleared so that the second list holds only the calls of the declined reading. The first
    // reading has already moved the number on, which leaves exactly the 501 rows written next as
    // new.
    view.calls.clear();
    Exec(session.manager.GetConnection(), {NotifyManyNotes(501)});
    env.Boxes().QueueReply(IDNO);
    EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), 0);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"save", "redraw", "count", "preview"}));
    EXPECT_EQ(session.host.dayMarkResets, 1);
}

// With no view or the user's own view, the row passes. With ANNA's view it passes only when it is
// not public and the host shows other users' reminders, as the last three cases show.
TEST(DbManagerNotifications, ItemRowsActOnlyForTheUsersOwnView)
{
    // An item row with an action letter that acts ('S') shows whether the row passed the filter.
    const struct {
        const char16_t* viewUser; // null: no view
        bool isPublic;
        bool showsReminders;
        bool acts;
    } cases[] = {
        {nullptr, true, false, true},   {u"DBA", true, false, true},  {u"ANNA", true, true, false},
        {u"ANNA", false, false, false}, {u"ANNA", false, true, true},
    };
    for (const auto& c : cases) {
        SessionEnvironment env;
        PollingSession session(env);
        TestView view;
        // In the case without a user the host's view pointer is left unset, which is what stands
        // for no view.
        if (c.viewUser) {
            view.userName = c.viewUser;
            session.host.view = &view;
        }
        session.host.showsOtherUsersReminders = c.showsReminders;
        Exec(session.manager.GetConnection(), {Notify("DBA", 1, 5, 'S')});
        // Notify has no argument for the public flag, so it is set on the finished row.
        if (c.isPublic)
            Exec(session.manager.GetConnection(), {"UPDATE NOTIFICATIONS SET FLAG_PUBLIC = 1 WHERE UID = 1"});
        // The shutdown code serves as the signal: a row that is filtered out gives 0, since its
        // action is never carried out.
        EXPECT_EQ(session.manager.ProcessDatabaseEvents(0, 0), c.acts ? QRVN_E_DB_SHUTDOWN : 0)
            << (c.viewUser ? CStringA(c.viewUser).GetString() : "no view") << " " << c.isPublic << c.showsReminders;
    }
}

// The low byte holds the age in days and the higher bits choose whose rows are purged. With 0xD1E
// the limit is 0x1E = 30 days, so rows 2 and 3 at 40 days go, row 1 at 2 days stays, and row 4
// stays although it is 40 days old.
TEST(DbManagerNotifications, ThePurgeFollowsTheOptionWord)
{
    // Notifications 1 (the user's, 2 days old), 2 (the user's, 40 days), 3 (ANNA's, 40 days) and 4
    // ($PUBLIC's, 40 days): which of them are left.
    const struct {
        // 0xD00 would mean 0 days and is raised to 1, so even the 2-day-old row 1 goes. 0xD2D
        // would mean 45 days, which would spare row 2 at 40 days; lowered to 30 it does not.
        DWORD options;
        const char* left;
    } cases[] = {
        {0xD1E, "1,4"},
        {0x4D1E, "1,4"},
        {0xD00, "4"},   // 0 days count as 1
        {0xD2D, "1,4"}, // 45 days count as 30
        {0x21E, "1,3"},
        {0x01E, "1,3,4"},
    };
    for (const auto& c : cases) {
        SessionEnvironment env;
        PollingSession session(env);
        CDbDataBase& db = session.manager.GetConnection();
        // The update trigger is switched off while the dates are pushed back, so that it cannot
        // interfere with the values written here, and switched on again before the purge runs.
        Exec(db, {Notify("DBA", 1, 5, 'U'), Notify("DBA", 2, 5, 'U'), Notify("ANNA", 3, 5, 'U'),
                  Notify("$PUBLIC", 4, 5, 'U'), "ALTER TRIGGER NOTIFICATIONS_BU INACTIVE",
                  "UPDATE NOTIFICATIONS SET DT_MODIFIED = DATEADD(-2 DAY TO DT_MODIFIED) WHERE UID = 1",
                  "UPDATE NOTIFICATIONS SET DT_MODIFIED = DATEADD(-40 DAY TO DT_MODIFIED) WHERE UID IN (2, 3, 4)",
                  "ALTER TRIGGER NOTIFICATIONS_BU ACTIVE"});
        session.manager.m_notifyOptions = c.options;
        EXPECT_EQ(session.manager.ProcessNotifications(0), 0);
        // The uid and OBJ conditions keep other rows of the database out of the list. The inner
        // ORDER BY gives the fixed order that the comparison with a text needs.
        EXPECT_EQ(QueryText(db, "SELECT LIST(UID, ',') FROM (SELECT UID FROM NOTIFICATIONS WHERE UID BETWEEN 1 AND 4 "
                                "AND OBJ = 5 ORDER BY UID)"),
                  c.left)
            << std::hex << c.options;
        EXPECT_TRUE(env.Boxes().Boxes().empty());
    }
}

// Yes to the first question ends the matter. No and Cancel both lead to the second question,
// whether to keep the rows for the next time, so two replies have to be queued.
TEST(DbManagerNotifications, ManyRemainingNotificationsAreOfferedForKeeping)
{
    const struct {
        std::vector<int> replies;
        size_t boxes;
    } cases[] = {{{IDYES}, 1}, {{IDNO, IDYES}, 2}, {{IDNO, IDNO}, 2}, {{IDCANCEL, IDCANCEL}, 2}};
    for (const auto& c : cases) {
        SessionEnvironment env;
        PollingSession session(env);
        Exec(session.manager.GetConnection(), {NotifyManyNotes(501)});
        for (int reply : c.replies)
            env.Boxes().QueueReply(reply);
        EXPECT_EQ(session.manager.ProcessNotifications(0), 0);
        const auto boxes = env.Boxes().Boxes();
        ASSERT_EQ(boxes.size(), c.boxes);
        // One more than the 501 written here: DBA already has one row in the table, and the count
        // at the end of the test includes it as well.
        EXPECT_TRUE(Contains(CStringA(boxes[0].text).GetString(), "There are 502 notifications"));
        if (c.boxes == 2) {
            EXPECT_EQ(boxes[1].text, CString(u"Do you want to keep these notifications to load them the next time?"));
        }
        // Recent notifications are never purged, whatever the answers.
        EXPECT_EQ(QueryInt(session.manager.GetConnection(), "SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = 'DBA'"), 502);
    }
}

// The whole path without polling: another attachment writes the row, the engine's event reaches
// the window, and handling that message moves the manager's number to the new row.
TEST(DbManagerNotifications, AnotherConnectionsChangeArrivesByEvent)
{
    SessionEnvironment env;
    TestHost host;
    NotifyTarget target;
    host.notifyWindow = target.Window();
    CDbManager manager(&host);
    const std::string path = env.NewDatabase();
    ASSERT_EQ(ConnectLocal(manager, path), 0);
    ASSERT_EQ(manager.RegisterEvents(CString(), 0, target.Window()), 1);

    // Another program of the database (embedded: another attachment of this process) records a change
    // for this user.
    CDbManager other;
    ASSERT_EQ(other.GetConnection().Attach(other.GetConnection().m_status, 4, 0, CString(), CString(path.c_str()), kAdmin, CString(),
                                CString(), u"UTF8"),
              0);
    Exec(other.GetConnection(), {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')", Notify("DBA", 42, 5, 'U')});
    // Taken through the other attachment, which wrote the row, so the target is known before the
    // manager handles any message.
    const long long newest = NewestNumber(other.GetConnection());
    std::vector<HRESULT> results;
    // Waits for the number and not for a count of messages, because the engine's first answer
    // arrives as a message too and brings no change.
    EXPECT_TRUE(target.ProcessUntil(manager, [&] { return manager.m_ownLastNumber == newest; }, &results));
    for (HRESULT hr : results)
        EXPECT_TRUE(hr == 0 || hr == 1) << std::hex << hr; // 1: the engine's first answer carries no count
    EXPECT_EQ(other.GetConnection().Detach(), 0);
    // Disconnects while the window still exists, so the event request ends before its receiver
    // does.
    EXPECT_EQ(manager.Disconnect(FALSE), 0);
}

TEST(DbManagerNotifications, TheEventTargetMayChangeWhileEventsArrive)
{
    // The client library's thread reads the receiving window and the events switch of each delivery
    // while another thread sets them. Both sides must take the events lock: a ThreadSanitizer build
    // reports any side that does not. In every build each change is delivered to one of the two
    // windows and the session goes on receiving changes afterwards.
    SessionEnvironment env;
    NotifyTarget first;
    NotifyTarget second;
    CDbManager manager;
    const std::string path = env.NewDatabase();
    ASSERT_EQ(ConnectLocal(manager, path), 0);
    CDbDataBase other;
    ASSERT_EQ(other.Attach(other.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), kAdmin, CString(),
                           CString(), u"UTF8"),
              0);
    // Switches events on first, since the toggling thread may have left them off, and takes the
    // engine's first answer so that it is not mistaken for a change. An ASSERT in here leaves only
    // the lambda, not the test.
    const auto registerEvents = [&] {
        manager.GetConnection().SetEventsEnabled(true);
        ASSERT_EQ(manager.RegisterEvents(CString(), 0, first.Window()), 1);
        ASSERT_TRUE(first.TakeNextMessage()); // the engine's answer to the new request
    };
    registerEvents();
    constexpr int kChanges = 40;
    for (int change = 0; change < kChanges; ++change) {
        std::atomic<bool> delivered{false};
        std::thread toggler([&] {
            // Two bits of the counter run through all four combinations: 0 is the first window
            // with events on, 1 the second with events on, 2 the first with events off, 3 the
            // second with events off.
            for (unsigned i = 0; !delivered; ++i) {
                manager.GetConnection().SetNotifyWindow((i & 1) ? second.Window() : first.Window());
                manager.GetConnection().SetEventsEnabled((i & 2) == 0);
                std::this_thread::yield();
            }
        });
        // Posts the bare event under the user's name without writing a notification; only the
        // delivery matters in this loop.
        Exec(other, {"EXECUTE BLOCK AS BEGIN POST_EVENT 'DBA'; END"});
        WPARAM fired = 0;
        // Not tied to one window, because the toggling decides which of the two gets the message.
        const bool arrived = TakeNextChangeMessage(nullptr, &fired);
        delivered = true;
        // The thread is stopped and joined before the ASSERT below. Returning with a joinable
        // std::thread would end the whole program, and the thread also uses locals of this pass.
        toggler.join();
        ASSERT_TRUE(arrived) << change;
        // A delivery that found the events switched off has not queued the request again.
        if (fired == 0)
            registerEvents();
    }

    // The last toggle may have left the second window set or events off, so the session is brought
    // back to the first window, the one waited on below.
    registerEvents();
    Exec(other, {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')", Notify("DBA", 42, 5, 'U')});
    const long long newest = NewestNumber(other);
    EXPECT_TRUE(first.ProcessUntil(manager, [&] { return manager.m_ownLastNumber == newest; }));
    EXPECT_EQ(other.Detach(), 0);
}

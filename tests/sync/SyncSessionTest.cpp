// Whole sessions of the engine over a real database and the in-memory Google side: the first session
// sends the local calendar, a second one finds nothing to do, remote changes reach the database under
// the synchronization's modifier, switched-off folders and failed sends end the session with their
// codes, an old Google mark forces a full load, and a failing folder-state write leaves everything as
// it was.
#include "sync/SyncEngineSupport.h"

#include "platform/kernel/KernelObjects.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using synctest::EngineDatabase;
using synctest::EngineLog;

// Compares whole lines, so a short text such as "1 1" is not found inside a longer line.
bool HasLine(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Searching backwards from position 0 can only match at the very start, which makes this a prefix
// test. It serves lines that go on with counts or other varying text.
bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start)
{
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

// Gives each test its own home, log and database. The home is declared first, so it exists before
// the other two are built and is destroyed after them.
class SyncSession : public ::testing::Test {
protected:
    // Each call builds a new manager and destroys it on return. What one session leaves for the
    // next is therefore found in m_db, in its tables and its remote events, and not in a surviving
    // manager object.
    HRESULT RunOnce()
    {
        auto manager = m_db.NewManager();
        return manager->RunSession();
    }

    void TearDown() override
    {
        // The log is printed only for a failed test. It has to happen here, while m_log still
        // exists.
        if (!HasFailure())
            return;
        for (const std::string& line : m_log.Texts())
            std::printf("log: %s\n", line.c_str());
    }

    testsupport::TempHome m_home;
    EngineLog m_log;
    EngineDatabase m_db;
};

} // namespace

TEST_F(SyncSession, TheFirstSessionSendsTheCalendarAndTheNextFindsNothingToDo)
{
    // In UTC alone a mix-up of local and universal time would go unnoticed, so the same steps run
    // in a zone with an offset too. Each zone gets a fresh database instead of the fixture's, as
    // the second pass also needs a first session.
    for (const char* zone : {"UTC", "Europe/Berlin"}) {
        SCOPED_TRACE(zone);
        testsupport::ScopedTimeZone scopedZone(zone);
        EngineDatabase db;
        db.AddEvent(5001, "Dentist");
        db.AddEvent(5002, "Lunch");
        auto first = db.NewManager();
        ASSERT_EQ(first->RunSession(), 0);
        EXPECT_EQ(db.remote.size(), 2u);
        EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9001 AND UID IN (5001, 5002)"), 2);
        EXPECT_EQ(db.Db().QueryInt("SELECT COUNT(*) FROM S_INFO WHERE UIDS = 9001 AND DT_SYNC_PC IS NOT NULL"), 1);
        // The first manager goes before the second is made, so the two sessions do not overlap.
        first.reset();

        auto second = db.NewManager();
        // The events just sent must count as unchanged on both sides. A wrongly stored time or
        // version would make this session send or apply them again and end with another code.
        EXPECT_EQ(second->RunSession(), HRESULT(0x80040702));
        EXPECT_EQ(db.remote.size(), 2u);
    }
}

TEST_F(SyncSession, ARemoteChangeReachesTheDatabaseUnderTheSynchronizationsModifier)
{
    m_db.AddEvent(5001, "Dentist");
    ASSERT_EQ(RunOnce(), 0);
    ASSERT_EQ(m_db.remote.size(), 1u);
    auto& event = m_db.remote.begin()->second;
    event.name = u"Dentist (moved)";
    // The event gets both a later time and a new version, so that it counts as changed at Google
    // since the first session.
    event.modified = synctest::LocalNowPlus(5);
    ++event.version;
    ASSERT_EQ(RunOnce(), 0);
    EXPECT_EQ(m_db.Db().QueryText("SELECT SZ_NAME FROM EVENTS WHERE UID = 5001"), "Dentist (moved)");
    // The modifier is the user's name with a # in front. It tells a change written by the
    // synchronization from one the user DBA made.
    EXPECT_EQ(m_db.Db().QueryText("SELECT SZ_USER_MODIFIED FROM BASE WHERE UID = 5001"), "#DBA");
    // The lock row that guards an item during its update must not outlive the session.
    EXPECT_EQ(m_db.Db().QueryInt("SELECT COUNT(*) FROM LOCKS WHERE UID = 5001"), 0);
}

TEST_F(SyncSession, ANewRemoteEventIsAddedToTheCalendar)
{
    ASSERT_EQ(RunOnce(), 0); // the first session of the empty calendar
    m_db.remote[u"g-1"] = synctest::RemoteEvent{u"Concert", synctest::LocalNowPlus(5), false, 1};
    ASSERT_EQ(RunOnce(), 0);
    // The positive UID shows that the binding points to a stored local item and is not just a note
    // of the remote id.
    EXPECT_EQ(m_db.Db().QueryInt("SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9001 AND GUIDR = 'g-1' AND UID > 0"), 1);
    EXPECT_EQ(m_db.Db().QueryText("SELECT B.SZ_USER_CREATED FROM BASE B JOIN S_DATA D ON D.UID = B.UID "
                                  "WHERE D.GUIDR = 'g-1'"),
              "#DBA");
}

TEST_F(SyncSession, ASwitchedOffCalendarEndsTheSessionAsDisabled)
{
    m_db.AddEvent(5001, "Dentist");
    synctest::WriteSyncSwitch(u"SDA", 1);
    EXPECT_EQ(RunOnce(), HRESULT(0x80040703));
    const auto lines = m_log.Texts();
    EXPECT_TRUE(HasLine(lines, "Google Calendar synchronization disabled"));
    EXPECT_TRUE(m_db.remote.empty());
}

TEST_F(SyncSession, UnsentAndFailedChangesEndTheSessionWithoutTheCompletionLines)
{
    m_db.AddEvent(5001, "Dentist");
    auto manager = m_db.NewManager();
    // Makes the in-memory Google side fail, which needs the manager itself; RunOnce would not give
    // access to it.
    manager->Google()->failing = 1;
    EXPECT_EQ(manager->RunSession(), HRESULT(0x8004070b));
    const auto lines = m_log.Texts();
    EXPECT_TRUE(HasLine(lines, "1 1"));
    EXPECT_FALSE(HasLineStarting(lines, "Google Calendar synchronization complete"));
    // An event that Google did not take must not get a binding row, as that would present it as
    // already sent.
    EXPECT_EQ(m_db.Db().QueryInt("SELECT COUNT(*) FROM S_DATA WHERE UID = 5001"), 0);
}

TEST_F(SyncSession, AGoogleMarkOlderThanTwentyDaysForcesAFullLoad)
{
    // UTC has no clock changes, so a mark moved back by whole days is not an hour off.
    testsupport::ScopedTimeZone zone("UTC");
    m_db.AddEvent(5001, "Dentist");
    ASSERT_EQ(RunOnce(), 0);
    // The two sides of the limit. By the time the session reads the mark it is slightly older than
    // 20 days, and that must still do for a partial load; at 21 days everything is loaded.
    const struct {
        int days;
        bool full;
    } cases[] = {{20, false}, {21, true}};
    for (const auto& c : cases) {
        m_db.Db().Exec("UPDATE S_INFO SET DT_SYNC_HH = DATEADD(" + std::to_string(-c.days) +
                       " DAY TO CURRENT_TIMESTAMP) WHERE UIDS = 9001");
        // The log keeps growing over the sessions of this test. Only lines after this position
        // belong to the session at hand; otherwise an earlier session's lines would be searched
        // too.
        const size_t before = m_log.Texts().size();
        auto manager = m_db.NewManager();
        manager->RunSession();
        const auto all = m_log.Texts();
        const std::vector<std::string> lines(all.begin() + long(before), all.end());
        EXPECT_EQ(HasLine(lines, "syncall"), c.full) << c.days;
        EXPECT_EQ(HasLineStarting(lines, "Loading sync info: 1 (FULL SYNC)"), c.full) << c.days;
        EXPECT_EQ(manager->IsFullSyncRequired(), c.full);
    }
}

TEST_F(SyncSession, AFailingApplyLeavesItemsBindingsAndStateAsBefore)
{
    // Both cases let a first session succeed and then break the second at a different step. Each
    // names the statement that causes the failure and the code the session must end with.
    const struct {
        const char* what;
        const char* statement;
        HRESULT result;
    } cases[] = {
        // The account now belongs to another user: his binding rows are refused after the items were written.
        {"another user's rows refused", "UPDATE S_DEVICE SET SZ_USER = 'EVA' WHERE UID = 8001", HRESULT(0x80040603)},
        // Another session holds the item's lock row.
        {"lock held elsewhere",
         "INSERT INTO LOCKS (UID, OBJ, DT_MODIFIED, SZ_USER_MODIFIED) VALUES (5001, 3, CURRENT_TIMESTAMP, 'EVA')",
         HRESULT(0x800405B2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EngineDatabase db;
        db.AddEvent(5001, "Dentist");
        ASSERT_EQ(db.NewManager()->RunSession(), 0);
        // Version and time are joined into one text, so a single comparison notices a change in
        // either of them.
        const std::string binding = "SELECT ETAG || '/' || DT_MODIFIED2 FROM S_DATA WHERE UID = 5001";
        const std::string bindingBefore = db.Db().QueryText(binding);
        const std::string stateBefore = db.Db().QueryText("SELECT DT_SYNC_PC FROM S_INFO WHERE UIDS = 9001");
        auto& event = db.remote.begin()->second;
        event.name = u"Dentist (moved)";
        event.modified = synctest::LocalNowPlus(5);
        ++event.version;
        db.Db().Exec(c.statement);
        EXPECT_EQ(db.NewManager()->RunSession(), c.result);
        // In the first case the new name was already written when the binding was refused, so
        // finding the old name shows that the item was rolled back with it.
        EXPECT_EQ(db.Db().QueryText("SELECT SZ_NAME FROM EVENTS WHERE UID = 5001"), "Dentist");
        EXPECT_EQ(db.Db().QueryText(binding), bindingBefore);
        // The folder's time has not moved on, so the failed session does not pass for a completed
        // one.
        EXPECT_EQ(db.Db().QueryText("SELECT DT_SYNC_PC FROM S_INFO WHERE UIDS = 9001"), stateBefore);
    }
}

TEST_F(SyncSession, AnUpdateRefusedForPermissionIsIgnoredAndItsBindingRewritten)
{
    m_db.AddEvent(5001, "Dentist");
    ASSERT_EQ(RunOnce(), 0);
    auto& event = m_db.remote.begin()->second;
    event.name = u"Dentist (moved)";
    event.modified = synctest::LocalNowPlus(5);
    ++event.version;
    // The change arrives from Google as usual, but the read-only folder does not let it be written
    // to the event.
    m_db.Db().Exec("UPDATE FOLDERS SET F_READONLY = 1 WHERE UID = " + std::to_string(m_db.Folder()));
    EXPECT_EQ(RunOnce(), 0);
    const auto lines = m_log.Texts();
    EXPECT_TRUE(HasLine(lines, "UPDATE (IGNORED - NO PERMISSION) \"\""));
    EXPECT_TRUE(HasLineStarting(lines, "Database:          Added: 0    Updated: 0 "));
    EXPECT_EQ(m_db.Db().QueryText("SELECT SZ_NAME FROM EVENTS WHERE UID = 5001"), "Dentist");
    // The remote version went from 1 to 2. The binding takes over "v2" although the event keeps
    // its old name, so the refused version is on record as seen.
    EXPECT_EQ(m_db.Db().QueryText("SELECT ETAG FROM S_DATA WHERE UID = 5001"), "v2");
    EXPECT_EQ(m_db.Db().QueryInt("SELECT COUNT(*) FROM LOCKS WHERE UID = 5001"), 0);
}

TEST_F(SyncSession, AStopRequestEndsTheSessionAsStopped)
{
    m_db.AddEvent(5001, "Dentist");
    // The module is initialized before its stop event is fetched. The event is set before the
    // session starts, so the session must end without having sent anything.
    ASSERT_TRUE(m_log.Module().InitInstance());
    ASSERT_TRUE(SetEvent(m_log.Module().GetStopEvent()));
    EXPECT_EQ(RunOnce(), HRESULT(0x80040740));
    EXPECT_TRUE(m_db.remote.empty());
    m_log.Module().ExitInstance();
}

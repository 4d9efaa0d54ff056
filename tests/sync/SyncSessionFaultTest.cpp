// The database side of a whole synchronization session with each of its statements failed in turn: the
// first session, which sends the local calendar and writes the bindings and the folder state. After
// each failure the database is as before and the session ends with a code. Google's side is put back
// before every run, as a session that failed leaves it to the next one to find what was already sent.
#include "sync/SyncEngineSupport.h"

#include "support/TestSupport.h"
#include "support/db/FaultLoop.h"

#include <gtest/gtest.h>

namespace syncfaults {

using synctest::EngineDatabase;
using synctest::EngineLog;

// Nothing to do is how a session without changes ends; every other code is a failure.
constexpr HRESULT kNothingToDo = HRESULT(0x80040702);

int LoopSessions(EngineDatabase& db, const std::string& operation)
{
    const auto remote = db.remote;
    const int nextId = db.nextRemoteId;
    return faultloop::RunFaultLoop(
        db.Db().Db(), operation,
        [&] {
            db.remote = remote;
            db.nextRemoteId = nextId;
            return db.NewManager()->RunSession();
        },
        {}, [](HRESULT hr) { return hr != 0 && hr != kNothingToDo; });
}

TEST(SyncSessionFaults, TheDatabaseSideOfASessionLeavesNothingBehind)
{
    testsupport::TempHome home;
    EngineLog log;
    EngineDatabase db;
    db.AddEvent(5001, "Dentist");
    db.AddEvent(5002, "Lunch");
    db.AddEvent(5003, "Concert");
    EXPECT_GT(LoopSessions(db, "the first session, sending three events"), 0);
    ASSERT_EQ(db.remote.size(), 3u);
}

TEST(SyncSessionFaults, ASessionApplyingRemoteChangesLeavesNothingBehind)
{
    testsupport::TempHome home;
    EngineLog log;
    EngineDatabase db;
    db.AddEvent(5001, "Dentist");
    db.AddEvent(5002, "Lunch");
    ASSERT_EQ(db.NewManager()->RunSession(), 0);
    ASSERT_EQ(db.remote.size(), 2u);
    // One remote change, one remote deletion and one new remote event.
    auto changed = db.remote.begin();
    changed->second.name = u"Dentist (moved)";
    changed->second.modified = synctest::LocalNowPlus(5);
    ++changed->second.version;
    auto removed = std::next(changed);
    removed->second.deleted = true;
    removed->second.modified = synctest::LocalNowPlus(5);
    db.remote[u"g-new"] = synctest::RemoteEvent{u"Concert", synctest::LocalNowPlus(5), false, 1};
    EXPECT_GT(LoopSessions(db, "a session applying a change, a deletion and a new event"), 0);
}

} // namespace syncfaults

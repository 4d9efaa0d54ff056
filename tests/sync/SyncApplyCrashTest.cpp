// A session cut short: a program of the tests synchronizes a calendar, then is killed with SIGKILL while
// its second session has written half of its records inside the database side's one transaction; the
// database then holds exactly what the first session left.
#include "sync/SyncEngineSupport.h"

#include "support/ChildProcess.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(SyncApplyCrash, ASessionKilledInsideItsApplyLeavesTheDatabaseAsBefore)
{
    testsupport::TempHome home;
    testsupport::TempDir dir;
    std::string run;
    int folder = 0;
    {
        synctest::SyncDatabase database;
        folder = synctest::PairCalendar(database);
        synctest::AddCalendarEvent(database, folder, 5001, "Dentist");
        synctest::AddCalendarEvent(database, folder, 5002, "Lunch");
        database.Db().Detach();
        // The child works on a copy the tests' own engine has never opened.
        run = dir.File("run.fdb");
        std::filesystem::copy_file(database.Path(), run);
    }
    testsupport::ChildProcess child({QRVN_SYNC_APPLY_CHILD, run, std::to_string(folder)},
                                    testsupport::PrivateEngineLocks(dir.File("child-locks")));
    ASSERT_EQ(child.ReadLine(), "bound");
    ASSERT_EQ(child.ReadLine(), "half");
    child.Kill();

    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, run), 0);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM EVENTS"), 2);
    EXPECT_EQ(dbtest::QueryText(db, "SELECT LIST(SZ_NAME, '|') FROM (SELECT SZ_NAME FROM EVENTS ORDER BY UID)"),
              "Dentist|Lunch");
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM S_DATA WHERE UIDS = 9001 AND ETAG = 'v1'"), 2);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM S_DATA"), 2);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM S_INFO"), 1);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM LOCKS"), 0);
    db.Detach();
}

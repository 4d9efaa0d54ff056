// An Outlook import cut short: a program of the tests imports a store of 10,000 appointments into a
// local database file in one transaction and is killed with SIGKILL when half of them are read; the
// database then opens, and holds nothing of the run: no event, no folder.
#include "ImportSession.h"
#include "support/ChildProcess.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pstcrashtest {

constexpr int kAppointments = 10000;

TEST(PstImportCrash, AnImportKilledHalfwayLeavesNothingOfItsRun)
{
    importtest::ImportSession session;
    const long long items = session.Query("SELECT COUNT(*) FROM BASE");
    const long long folders = session.Query("SELECT COUNT(*) FROM FOLDERS");
    session.Disconnect();
    const std::string standIn = session.dir.File("Mine.pst");
    testsupport::WriteFileBytes(standIn, "stand-in");

    const std::string run = session.dir.File("run.fdb");
    std::filesystem::copy_file(session.DatabasePath(), run);
    testsupport::ChildProcess child({QRVN_IMPORT_CRASH_CHILD, "pst", run, std::to_string(kAppointments), standIn});
    ASSERT_EQ(child.ReadLine(), "importing");
    std::string line;
    do {
        line = child.ReadLine();
        ASSERT_EQ(line.rfind("reading ", 0), 0u) << "the import ended before it was half done: " << line;
    } while (line != "reading " + std::to_string(kAppointments / 2));
    child.Kill();

    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, run, dbtest::kDba), 0) << dbtest::EngineError(db);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM EVENTS"), 0);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM BASE"), items);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM FOLDERS"), folders);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM LOCKS"), 0);
    db.Detach();
}

} // namespace pstcrashtest

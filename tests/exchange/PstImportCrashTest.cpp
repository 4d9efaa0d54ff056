// An Outlook import cut short: a program of the tests imports a store of 10,000 appointments into a
// local database file in one transaction and is killed with SIGKILL when half of them are read; the
// database then opens, and holds nothing of the run: no event, no folder.
#include "exchange/ImportSession.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace pstcrashtest {

constexpr int kAppointments = 10000;

TEST(PstImportCrash, AnImportKilledHalfwayLeavesNothingOfItsRun)
{
    importtest::ImportSession session;
    const importtest::CrashBaseline before = importtest::CountBeforeRun(session);
    session.Disconnect();
    const std::string standIn = session.dir.File("Mine.pst");
    testsupport::WriteFileBytes(standIn, "stand-in");

    const std::string run = session.dir.File("run.fdb");
    std::filesystem::copy_file(session.DatabasePath(), run);
    testsupport::ChildProcess child({QRVN_IMPORT_CRASH_CHILD, "pst", run, std::to_string(kAppointments), standIn},
                                    importtest::CrashChildEnvironment(session));
    ASSERT_TRUE(importtest::KillWhenReported(child, "reading ", kAppointments / 2));
    importtest::ExpectNothingOfTheRun(run, before);
}

} // namespace pstcrashtest

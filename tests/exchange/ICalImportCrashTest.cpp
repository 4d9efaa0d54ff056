// An import cut short: a program of the tests imports a calendar file of 10,000 events into a local
// database file in one transaction and is killed with SIGKILL when half of them are stored; the
// database then opens, and holds none of them.
#include "exchange/ImportSession.h"
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace crashtest {

constexpr int kEvents = 10000;

std::string LargeCalendar()
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
    for (int i = 0; i < kEvents; ++i) {
        const int day = 1 + i % 28;
        char line[160];
        std::snprintf(line, sizeof line, "DTSTART:203003%02dT%02d0000Z\r\nDURATION:PT1H\r\n", day, 6 + i % 12);
        text += "BEGIN:VEVENT\r\nUID:crash-" + std::to_string(i) + "\r\n" + line + "SUMMARY:Event " +
                std::to_string(i) + "\r\n" + (i % 5 == 0 ? "RRULE:FREQ=WEEKLY;COUNT=13\r\n" : "") + "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

TEST(ICalImportCrash, AnImportKilledHalfwayLeavesNoneOfItsEvents)
{
    importtest::ImportSession session;
    const importtest::CrashBaseline before = importtest::CountBeforeRun(session);
    session.Disconnect();
    const std::string calendar = session.dir.File("large.ics");
    testsupport::WriteFileBytes(calendar, LargeCalendar());

    // The child works on a copy the tests' own engine has never opened.
    const std::string run = session.dir.File("run.fdb");
    std::filesystem::copy_file(session.DatabasePath(), run);
    testsupport::ChildProcess child({QRVN_IMPORT_CRASH_CHILD, "ical", run, calendar},
                                    importtest::CrashChildEnvironment(session));
    ASSERT_TRUE(importtest::KillWhenReported(child, "stored ", kEvents / 2));
    importtest::ExpectNothingOfTheRun(run, before);
}

} // namespace crashtest

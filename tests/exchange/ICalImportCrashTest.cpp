// An import cut short: a program of the tests imports a calendar file of 10,000 events into a local
// database file in one transaction and is killed with SIGKILL when half of them are stored; the
// database then opens, and holds none of them.
#include "ImportSession.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

// The importing program, started with fork and exec; its standard output is read line by line.
class ImportChild {
public:
    ImportChild(const std::string& database, const std::string& calendar)
    {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(output[1], 1);
            const char* argv[] = {QRVN_ICAL_IMPORT_CHILD, database.c_str(), calendar.c_str(), nullptr};
            ::execv(argv[0], const_cast<char* const*>(argv));
            ::_exit(127);
        }
        ::close(output[1]);
        m_output = output[0];
    }
    ~ImportChild() { Kill(); }
    ImportChild(const ImportChild&) = delete;
    ImportChild& operator=(const ImportChild&) = delete;

    // The next line the program writes; empty at its end.
    std::string ReadLine()
    {
        std::string line;
        char c;
        while (m_output >= 0 && ::read(m_output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    void Kill()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        if (m_output >= 0)
            ::close(m_output);
        m_output = -1;
    }

private:
    pid_t m_pid = -1;
    int m_output = -1;
};

TEST(ICalImportCrash, AnImportKilledHalfwayLeavesNoneOfItsEvents)
{
    importtest::ImportSession session;
    const long long items = session.Query("SELECT COUNT(*) FROM BASE");
    const long long folders = session.Query("SELECT COUNT(*) FROM FOLDERS");
    session.Disconnect();
    const std::string calendar = session.dir.File("large.ics");
    testsupport::WriteFileBytes(calendar, LargeCalendar());

    // The child works on a copy the tests' own engine has never opened.
    const std::string run = session.dir.File("run.fdb");
    std::filesystem::copy_file(session.DatabasePath(), run);
    ImportChild child(run, calendar);
    ASSERT_EQ(child.ReadLine(), "importing");
    std::string line;
    do {
        line = child.ReadLine();
        ASSERT_EQ(line.rfind("stored ", 0), 0u) << "the import ended before it was half done: " << line;
    } while (line != "stored " + std::to_string(kEvents / 2));
    child.Kill();

    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, run, dbtest::kDba), 0) << dbtest::EngineError(db);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM EVENTS"), 0);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM EVENTSX"), 0);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM BASE"), items);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM FOLDERS"), folders);
    EXPECT_EQ(dbtest::QueryInt(db, "SELECT COUNT(*) FROM LOCKS"), 0);
    db.Detach();
}

} // namespace crashtest

// The program itself, as a person meets it: qrvn started on a fresh account makes its database and
// shows its icon, a second start hands its file over and ends, "qrvn -quit" ends the running copy,
// and a new start opens the same database; the libraries of rarely used features wait for their first
// use. Real processes, display-less.
#include "core/paths/ProgramFolders.h"
#include "core/paths/Profile.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Generous: the first start makes a database, which takes seconds on a busy machine.
constexpr auto kStartLimit = 180s;

class Program {
public:
    Program(const testsupport::TempHome& home, const std::string& name, std::vector<std::string> args = {})
        : m_ready(home.Dir().Path() + "/" + name + ".ready"), m_painted(home.Dir().Path() + "/" + name + ".painted"),
          m_process(Arguments(std::move(args)), Environment(home, m_ready, m_painted))
    {
    }
    // Whether the main window was painted in time (a start that shows it).
    bool WaitForFirstPaint()
    {
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < end) {
            if (fs::exists(m_painted))
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    // The file names of the shared objects mapped into the running program.
    std::string MappedLibraries() const { return testsupport::ReadFileBytes("/proc/" + std::to_string(m_process.Pid()) + "/maps"); }
    // What the start said once its start-up was over ("running", "handed over", "ended"); "" when it
    // said nothing in time.
    std::string WaitForStartup()
    {
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < end) {
            if (fs::exists(m_ready)) {
                std::string said = testsupport::ReadFileBytes(m_ready);
                while (!said.empty() && said.back() == '\n')
                    said.pop_back();
                return said;
            }
            std::this_thread::sleep_for(50ms);
        }
        return std::string();
    }
    bool WaitForEnd()
    {
        const auto end = std::chrono::steady_clock::now() + kStartLimit;
        while (std::chrono::steady_clock::now() < end) {
            if (m_process.Ended())
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    void Kill() { m_process.Kill(); }

private:
    static std::vector<std::string> Arguments(std::vector<std::string> args)
    {
        args.insert(args.begin(), QRVN_PROGRAM);
        return args;
    }
    static std::vector<std::pair<std::string, std::string>> Environment(const testsupport::TempHome& home,
                                                                        const std::string& ready,
                                                                        const std::string& painted)
    {
        return {{"QRVN_DISPLAY", "none"}, {"QRVN_READY_FILE", ready}, {"QRVN_PAINTED_FILE", painted},
                {"FIREBIRD_LOCK", home.Dir().Path() + "/engine-locks"}};
    }
    std::string m_ready;
    std::string m_painted;
    testsupport::ChildProcess m_process;
};

std::string DefaultDatabase()
{
    return platform::Utf16ToUtf8(GetDefaultDatabasePath(GetDefaultDataFolder()).GetString());
}

// Everything the program logged so far.
std::string ProgramLog()
{
    std::string text;
    const char* machine = std::getenv("QRVN_MACHINE_DATA_DIR");
    for (const auto& entry : fs::recursive_directory_iterator(machine ? machine : "/nonexistent"))
        if (entry.is_regular_file() && entry.path().filename().string().rfind("qrvn_log_dba_prog", 0) == 0)
            text += testsupport::ReadFileBytes(entry.path().string());
    return text;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(ProgramShellJourney, StartHandOverQuitAndStartAgainOnTheSameDatabase)
{
    testsupport::TempHome home;
    fs::create_directories(home.Dir().Path() + "/engine-locks");
    const std::string file = home.Dir().Path() + "/week.ics";
    testsupport::WriteFileBytes(file, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    {
        Program first(home, "first");
        ASSERT_EQ(first.WaitForStartup(), "running");
        ASSERT_TRUE(fs::exists(DefaultDatabase())) << DefaultDatabase();
        EXPECT_TRUE(Contains(ProgramLog(), "The notification-area icon is shown"));
        // The engine's search for ICU was answered by the program, not by the file system.
        EXPECT_TRUE(Contains(ProgramLog(), "The engine's search for ICU: "));

        Program second(home, "second", {"/ics", file});
        EXPECT_EQ(second.WaitForStartup(), "handed over");
        EXPECT_TRUE(second.WaitForEnd());
        EXPECT_TRUE(Contains(ProgramLog(), "A second start hands over: " + file));

        Program quit(home, "quit", {"-quit"});
        EXPECT_EQ(quit.WaitForStartup(), "handed over");
        EXPECT_TRUE(quit.WaitForEnd());
        ASSERT_TRUE(first.WaitForEnd());
    }
    const std::uintmax_t size = fs::file_size(DefaultDatabase());
    {
        Program again(home, "again");
        ASSERT_EQ(again.WaitForStartup(), "running");
        EXPECT_TRUE(Contains(ProgramLog(), "Default database"));
        EXPECT_GE(fs::file_size(DefaultDatabase()), size);
        Program quit(home, "quit2", {"-quit"});
        EXPECT_TRUE(quit.WaitForEnd());
        EXPECT_TRUE(again.WaitForEnd());
    }
}

TEST(ProgramShellJourney, AfterTheRunningCopyIsKilledTheNextStartBecomesTheFirst)
{
    testsupport::TempHome home;
    fs::create_directories(home.Dir().Path() + "/engine-locks");
    {
        Program killed(home, "killed");
        ASSERT_EQ(killed.WaitForStartup(), "running");
        killed.Kill();
    }
    Program next(home, "next");
    EXPECT_EQ(next.WaitForStartup(), "running");
    Program quit(home, "quit", {"-quit"});
    EXPECT_TRUE(quit.WaitForEnd());
    EXPECT_TRUE(next.WaitForEnd());
}

// Synchronization, printing, spelling, iCalendar, Outlook data files, sounds and desktop notifications
// open their system libraries at their first use: a start to the painted main window maps none of
// them (each would bring its own dependencies, some fifty files in all, into every start). Nor does it
// load the window layers as libraries: they are part of the program.
TEST(ProgramShellJourney, TheStartToTheFirstPaintLoadsNoLibraryOfARarelyUsedFeature)
{
    testsupport::TempHome home;
    fs::create_directories(home.Dir().Path() + "/engine-locks");
    WriteProfileInt(u"Common", u"MSS", 1); // the main window is shown at the start
    Program first(home, "first");
    ASSERT_EQ(first.WaitForStartup(), "running");
    ASSERT_TRUE(first.WaitForFirstPaint());
    const std::string maps = first.MappedLibraries();
    ASSERT_TRUE(Contains(maps, "libqrvn_core.so")) << maps;
    // The window layers are linked into the program: none is loaded as a library of its own.
    for (const char* layer : {"libqrvn_app.so", "libqrvn_framework.so", "libqrvn_uicalendar.so", "libqrvn_gtk.so"})
        EXPECT_FALSE(Contains(maps, std::string("/") + layer)) << layer;
    for (const char* library : {"libcurl.so", "libical.so", "libcups.so", "libhunspell-", "libpff.so", "libminizip.so",
                                "libmicrohttpd.so", "libnotify.so", "libgstreamer-1.0.so", "libcanberra.so"})
        EXPECT_FALSE(Contains(maps, std::string("/") + library)) << library;
    Program quit(home, "quit", {"-quit"});
    EXPECT_TRUE(quit.WaitForEnd());
    EXPECT_TRUE(first.WaitForEnd());
}

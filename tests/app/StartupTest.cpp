// The program's start-up in this process, display-less, on a temporary account: its steps in their
// order, the first start that makes the database, the notification-area icon and the hot keys it
// registers, a second start's record, and the failures that end the start-up or leave the program
// without a session.
#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "app/FakeNotificationService.h"
#include "app/MainWindowOpener.h"
#include "app/StartedProgram.h"
#include "app/SingleInstance.h"
#include "core/log/ProgramLogPath.h"
#include "core/log/ResultCodeTexts.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/paths/Profile.h"
#include "core/paths/SyncSupport.h"
#include "core/paths/ProgramFolders.h"
#include "platform/files/ProcessLauncher.h"
#include "platform/registry/Registry.h"
#include "platform/window/HotKeys.h"
#include "platform/window/MessageCore.h"
#include "platform/window/MessageBoxPresenter.h"
#include "platform/window/NotifyIcons.h"
#include "platform/window/SystemEvents.h"
#include "support/db/OldDatabase.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <numeric>
#include <sys/stat.h>
#include <thread>

namespace fs = std::filesystem;

namespace {

class RecordedKeys : public IHotKeyGrabber {
public:
    RecordedKeys() : m_previous(SetHotKeyGrabber(this)) {}
    ~RecordedKeys() override { SetHotKeyGrabber(m_previous); }
    bool Grab(UINT modifiers, UINT vk) override
    {
        grabbed.push_back({modifiers, vk});
        return true;
    }
    void Release(UINT modifiers, UINT vk) override { released.push_back({modifiers, vk}); }
    std::vector<std::pair<UINT, UINT>> grabbed, released;

private:
    IHotKeyGrabber* m_previous;
};

std::vector<int> Steps(int first, int last, std::initializer_list<int> without = {})
{
    std::vector<int> steps;
    for (int step = first; step <= last; ++step)
        if (std::find(without.begin(), without.end(), step) == without.end())
            steps.push_back(step);
    return steps;
}

std::string DefaultDatabase()
{
    return platform::Utf16ToUtf8(GetDefaultDatabasePath(GetDefaultDataFolder()).GetString());
}

} // namespace

// The permission bits of a file or folder.
static unsigned StartupModeOf(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0xFFFFu;
}

TEST(Startup, AFirstStartRunsEveryStepInOrderMakesTheDatabaseAndLivesInTheTray)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    RecordedKeys keys;
    WriteProfileInt(u"Common", u"MSS", 0);
    WriteProfileInt(u"Common", u"HKNE", 0x0645); // control + alt + E
    WriteProfileInt(u"Common", u"HKMW", 0x0951); // shift + Windows + Q
    // A real first start: the backup of the new database is made at once, beside the start.
    WriteProfileInt(u"Backup", u"BA", 1);
    ASSERT_FALSE(fs::exists(DefaultDatabase()));
    {
        StartedApp run;
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.app.GetStartupTrace(), Steps(1, 38, {11}));
        EXPECT_FALSE(run.app.IsStartingUp());
        EXPECT_TRUE(run.app.GetItemManager().IsConnected());
        EXPECT_EQ(run.app.GetPendingStartupError(), 0);
        for (const MessageBoxRequest& box : boxes.Boxes())
            ADD_FAILURE() << "box: " << platform::Utf16ToUtf8(box.text.GetString());
        EXPECT_TRUE(fs::exists(DefaultDatabase())) << DefaultDatabase();
        EXPECT_EQ(ReadInstallSetting(u"TemplatePath").IsEmpty(), false);
        // The database and its folder are the user's alone, and so are the log and its folder.
        EXPECT_EQ(StartupModeOf(DefaultDatabase()), 0600);
        EXPECT_EQ(StartupModeOf(fs::path(DefaultDatabase()).parent_path().string()), 0700);
        const std::string log = CStringA(GetProgramLogPath()).GetString();
        EXPECT_EQ(StartupModeOf(log), 0600) << log;
        EXPECT_EQ(StartupModeOf(fs::path(log).parent_path().string()), 0700) << log;

        // The icon is added without a session, then shown with the session's icon.
        ASSERT_FALSE(tray.shown.empty());
        EXPECT_EQ(tray.shown.back().id, frame::kTrayIconId);
        EXPECT_EQ(tray.shown.back().callbackMessage, frame::kTrayNotify);
        EXPECT_NE(tray.shown.back().icon, nullptr);
        // Hot keys in the frame's order, modifiers turned from the hot-key control's bits.
        ASSERT_EQ(keys.grabbed.size(), 2u);
        EXPECT_EQ(keys.grabbed[0], std::make_pair(UINT(MOD_SHIFT | MOD_WIN), UINT('Q')));
        EXPECT_EQ(keys.grabbed[1], std::make_pair(UINT(MOD_CONTROL | MOD_ALT), UINT('E')));
    }
    // Closing the frame gave the keys back and removed the icon.
    EXPECT_EQ(keys.released.size(), 2u);
    EXPECT_EQ(tray.removed, std::vector<UINT>{frame::kTrayIconId});

    // A looser mode given meanwhile is taken back at the next start.
    fs::permissions(DefaultDatabase(), fs::perms(0660));
    fs::permissions(fs::path(DefaultDatabase()).parent_path(), fs::perms(0755));
    // Started again, it opens the same file.
    const auto written = fs::last_write_time(DefaultDatabase());
    StartedApp again;
    ASSERT_TRUE(again.started);
    EXPECT_TRUE(again.app.GetItemManager().IsConnected());
    EXPECT_GE(fs::last_write_time(DefaultDatabase()), written);
    EXPECT_EQ(StartupModeOf(DefaultDatabase()), 0600);
    EXPECT_EQ(StartupModeOf(fs::path(DefaultDatabase()).parent_path().string()), 0700);
    EXPECT_EQ(fs::directory_iterator(fs::path(DefaultDatabase()).parent_path()) != fs::directory_iterator(), true);
}

// Nothing a person did not ask for runs before the window is painted: the day's missed backup and the
// reading of the pending reminders wait while the start-up runs and until the message loop's first idle
// moment after the window's paints (display-less here); the backup is made within a minute of it. The profile's changes made after the database
// session opened (the window's) reach the file then too.
TEST(Startup, TheDaysFirstBackupWaitsForTheFirstPaintAndRunsWithinAMinuteOfIt)
{
    testsupport::TempHome home;
    testsupport::TempDir backups;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    WriteProfileInt(u"Common", u"MSS", 0);
    WriteProfileInt(u"Backup", u"BA", 1);
    WriteProfileInt(u"Backup", u"Period", 1440);
    WriteProfileInt(u"Backup", u"Time", 0); // due at midnight: today's is missed
    WriteProfileString(u"Backup", u"Folder", CString(backups.Path().c_str()));
    const std::string profile = platform::GetRegistryHivePath(HKEY_CURRENT_USER);
    auto backupFiles = [&] {
        size_t count = 0;
        for (const auto& entry : fs::directory_iterator(backups.Path()))
            count += entry.path().extension() == ".fbk";
        return count;
    };

    StartedApp run;
    ASSERT_TRUE(run.started);
    EXPECT_FALSE(run.app.IsStartWorkReleased());
    const auto profileWritten = fs::last_write_time(profile);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(backupFiles(), 0u) << "no backup before the first paint";
    EXPECT_EQ(fs::last_write_time(profile), profileWritten) << "the start's profile changes wait in memory";
    const auto pumpTimers = [] {
        MSG msg;
        for (int turn = 0; turn < 20; ++turn) {
            while (PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
                DispatchMessageW(&msg);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    };
    pumpTimers();
    EXPECT_FALSE(run.app.GetItemManager().ArePendingRemindersLoaded()) << "no reminders read before the first paint";

    const auto log = [] { return testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString())); };
    EXPECT_EQ(log().find("Start trace"), std::string::npos) << "the trace is written once the window is painted";
    const auto painted = std::chrono::steady_clock::now();
    run.app.OnIdle(0);
    EXPECT_TRUE(run.app.IsStartWorkReleased());
    // Which step took how long, as a detail line (the log's level below warnings and errors).
    const std::string written = log();
    const size_t trace = written.find("Start trace (ms after the process started");
    ASSERT_NE(trace, std::string::npos);
    const size_t lineStart = written.rfind('\n', trace) + 1;
    const std::string prefix = written.substr(lineStart, trace - lineStart);
    ASSERT_GE(prefix.size(), 3u);
    EXPECT_EQ(prefix.substr(prefix.size() - 3), " . ") << "at the detail level: " << prefix;
    EXPECT_NE(written.find("first idle moment", trace), std::string::npos);
    EXPECT_NE(fs::last_write_time(profile), profileWritten) << "written once the window is painted";
    pumpTimers();
    EXPECT_TRUE(run.app.GetItemManager().ArePendingRemindersLoaded()) << "the reminders read after the first paint";
    while (backupFiles() == 0 && std::chrono::steady_clock::now() - painted < std::chrono::minutes(1))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(backupFiles(), 1u) << "the day's backup within a minute of the first paint";
}

// No helper program runs on the start's path: the block about the system, which asks the desktop for the
// mail program (xdg-mime), is written once the window is painted, and the priority is set at once.
TEST(Startup, TheSystemBlockAndItsHelperProgramsWaitForTheFirstPaint)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    platform::CRecordingProcessLauncher launcher;
    platform::CScopedProcessLauncher scopedLauncher(launcher);
    WriteProfileInt(u"Common", u"MSS", 1);
    const auto log = [] { return testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString())); };

    StartedApp run;
    ASSERT_TRUE(run.started);
    ASSERT_FALSE(run.app.IsStartWorkReleased());
    for (const platform::ArgumentVector& argv : launcher.Ran())
        ADD_FAILURE() << "ran before the first paint: " << (argv.empty() ? std::string() : argv[0]);
    EXPECT_TRUE(launcher.Started().empty());
    EXPECT_EQ(log().find(" - clr:"), std::string::npos) << "no system block before the first paint";

    run.app.OnIdle(0);
    ASSERT_TRUE(run.app.IsStartWorkReleased());
    const std::string written = log();
    const size_t block = written.find(" - clr:");
    ASSERT_NE(block, std::string::npos) << "the system block once the window is painted";
    EXPECT_LT(written.find("Start trace"), block) << "the trace measures the start without the block";
    bool askedForMail = false;
    for (const platform::ArgumentVector& argv : launcher.Ran())
        askedForMail |= argv.size() == 4 && argv[0] == "xdg-mime" && argv[3] == "x-scheme-handler/mailto";
    EXPECT_TRUE(askedForMail);
}

// The main window made at the start reads its start section's items once, when it stands placed (each
// read of the view writes its line to the log); made with them and refreshed for the session after, it
// read the month of a full calendar twice before its first paint.
TEST(Startup, TheMainWindowReadsItsStartSectionOnceBeforeItsFirstPaint)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    WriteProfileInt(u"Common", u"MSS", 1);

    StartedApp run;
    ASSERT_TRUE(run.started);
    ASSERT_NE(GetOpenMainWindow(), nullptr);
    const std::string log = testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString()));
    size_t reads = 0;
    for (size_t at = log.find("[CBaseViewWndReload.cpp:"); at != std::string::npos;
         at = log.find("[CBaseViewWndReload.cpp:", at + 1))
        ++reads;
    EXPECT_EQ(reads, 1u) << log;
}

TEST(Startup, WithoutItsInstallFolderTheProgramAsksToBeReinstalledAndEnds)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    StartedApp run({}, home.Dir().Path() + "/nowhere/bin/qrvn");
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.app.GetStartupTrace(), Steps(1, 12, {11}));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"Please reinstall the software."));
}

TEST(Startup, WithoutTheSynchronizationLibraryOrWithOneOfAnotherReleaseTheStartUpEndsWithItsMessage)
{
    const struct {
        const char* name;
        const char* library; // put into the install folder as libqrvnsync.so, or none
    } cases[] = {
        {"missing", nullptr},
        {"another release", QRVN_OTHER_RELEASE_SYNC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempHome home;
        CScriptedMessageBoxPresenter boxes;
        CScopedMessageBoxPresenter scoped(boxes);
        // An install folder with the template and the engine beside it.
        const fs::path tree = home.Dir().Path() + "/tree";
        const fs::path built = fs::path(QRVN_PROGRAM).parent_path().parent_path();
        fs::create_directories(tree / "bin");
        fs::create_directory_symlink(built / "template", tree / "template");
        fs::create_directory_symlink(built / "firebird", tree / "firebird");
        if (c.library)
            fs::create_symlink(c.library, tree / "bin" / "libqrvnsync.so");
        StartedApp run({}, (tree / "bin" / "qrvn").string());
        EXPECT_FALSE(run.started);
        EXPECT_EQ(run.app.GetStartupTrace(), Steps(1, 33, {11}));
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_FALSE(boxes.Boxes()[0].text.IsEmpty());
    }
}

TEST(Startup, ADatabaseThatCannotBeOpenedLeavesTheProgramRunningAndTellsWhy)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"MSS", 0);
    const CString missing(platform::Utf8ToUtf16(home.Dir().Path() + "/gone/qrvn.fdb").c_str());
    WriteProfileString(u"Database", u"R3", missing.GetString());
    StartedApp run;
    ASSERT_TRUE(run.started);
    EXPECT_EQ(run.app.GetStartupTrace(), Steps(1, 38, {11}));
    EXPECT_FALSE(run.app.GetItemManager().IsConnected());
    // Until the main window exists, the frame tells the error at once (and only once).
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(run.app.GetPendingStartupError(), 0);
    EXPECT_FALSE(fs::exists(platform::Utf16ToUtf8(missing.GetString())));
}

// A database of the previous version (its owner updated the program) is upgraded and opened at the
// start: the start-up's silent open leaves the upgrade to the open that follows, which once told
// "Incompatible version of database." and left the program without its data.
TEST(Startup, ADatabaseOfThePreviousVersionIsUpgradedAndOpened)
{
    testsupport::TempHome home;
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    WriteProfileInt(u"Common", u"MSS", 0);
    const std::string database = DefaultDatabase();
    fs::create_directories(fs::path(database).parent_path());
    dbtest::CopyOldDatabase(0x0400000F, database);
    StartedApp run;
    ASSERT_TRUE(run.started);
    EXPECT_TRUE(run.app.GetItemManager().IsConnected());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(run.app.GetPendingStartupError(), 0);
}

TEST(Startup, TheFrameTakesASecondStartsRecordAndOpensOnTheClickTheOptionNames)
{
    testsupport::TempHome home;
    dbtest::PlaceCreatedDefaultDatabase();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    StartedApp run;
    ASSERT_TRUE(run.started);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();
    EXPECT_EQ(FindWindowW(instance::kTrayClass, nullptr), frame);

    // The record is answered at once; what it asks for (the item's question, a refusal's box) runs from the
    // frame's queue afterwards.
    const auto pump = [] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    };
    std::vector<uint8_t> record = MakeCommandLineRecord(cmdline::kSubscribe, CString(u"webcal://example.org/a.ics"));
    COPYDATASTRUCT copy{instance::kCommandLineRecordId, DWORD(record.size()), record.data()};
    boxes.Clear();
    EXPECT_EQ(::SendMessageW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 1);
    EXPECT_TRUE(boxes.Boxes().empty());
    pump();
    EXPECT_FALSE(boxes.Boxes().empty()); // the subscription's question
    // A record of another size, another id, or without a terminator is not taken.
    copy.cbData = DWORD(record.size() - 2);
    EXPECT_EQ(::SendMessageW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
    copy.cbData = DWORD(record.size());
    copy.dwData = 7;
    EXPECT_EQ(::SendMessageW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
    std::vector<uint8_t> unterminated(instance::kRecordSize, 'a');
    COPYDATASTRUCT bad{instance::kCommandLineRecordId, DWORD(unterminated.size()), unterminated.data()};
    EXPECT_EQ(::SendMessageW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&bad)), 0);

    // "SCT" on (the default): a single click opens, a double click does not; off: the other way.
    int opened = 0;
    run.app.GetAppFrame()->SetMainWindowOpener([&] { ++opened; });
    const auto click = [&](UINT event) { ::SendMessageW(frame, frame::kTrayNotify, frame::kTrayIconId, LPARAM(event)); };
    click(WM_LBUTTONUP);
    EXPECT_EQ(opened, 1);
    click(WM_LBUTTONDBLCLK);
    EXPECT_EQ(opened, 1);
    run.app.GetOptions().m_singleClickTray = false;
    click(WM_LBUTTONUP);
    EXPECT_EQ(opened, 1);
    click(WM_LBUTTONDBLCLK);
    EXPECT_EQ(opened, 2);
    // While a dialog of the program is open, a click opens nothing, and a second start is told why; a
    // third start while that box is up gets no second box.
    run.app.GetWindowManager().BeginModalState(FALSE, frame, 0);
    click(WM_LBUTTONDBLCLK);
    EXPECT_EQ(opened, 2);
    boxes.Clear();
    copy.dwData = instance::kCommandLineRecordId;
    int nested = -1;
    boxes.onShow = [&](const MessageBoxRequest&) {
        if (nested == -1)
            nested = int(::SendMessageW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)));
        return IDOK;
    };
    EXPECT_EQ(::SendMessageW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    pump();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"A dialog box is open. Close it and try again."));
    EXPECT_EQ(nested, 0);
    run.app.GetWindowManager().EndModalLevel();
    // A long operation: the program is busy.
    boxes.onShow = nullptr;
    boxes.Clear();
    run.app.SetFlags(appflag::kLongOperation);
    EXPECT_EQ(::SendMessageW(frame, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)), 0);
    pump();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, CString(u"The program is busy. Please try again later."));
    run.app.ClearFlags(appflag::kLongOperation);
}

TEST(Startup, TheFrameSleepsWithTheComputerAndEndsWithTheUsersSession)
{
    testsupport::TempHome home;
    dbtest::PlaceCreatedDefaultDatabase();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    StartedApp run;
    ASSERT_TRUE(run.started);
    const HWND frame = run.app.GetAppFrame()->GetSafeHwnd();
    const auto log = [] { return testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString())); };

    // Settings changes: the frequent ones are not even logged.
    ::SendMessageW(frame, WM_SETTINGCHANGE, 20, 0);
    ::SendMessageW(frame, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS, 0);
    ::SendMessageW(frame, WM_DISPLAYCHANGE, 24, MAKELPARAM(1920, 1080));
    EXPECT_EQ(log().find("SettingChange: 0x14"), std::string::npos);
    EXPECT_NE(log().find("SettingChange: 0x2a <null>"), std::string::npos);
    EXPECT_NE(log().find("DisplayChange: 24 1920x1080"), std::string::npos);

    // Asleep, the timers and a clock change do nothing; the log file is closed over the sleep.
    ::SendMessageW(frame, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    EXPECT_TRUE(run.app.GetFlags() & appflag::kSuspended);
    EXPECT_NE(log().find("SUSPEND"), std::string::npos);
    const size_t iconsShown = tray.shown.size();
    ::SendMessageW(frame, WM_TIMER, sessiontimer::kStart, 0);
    ::SendMessageW(frame, WM_TIMECHANGE, 0, 0);
    EXPECT_EQ(tray.shown.size(), iconsShown);
    EXPECT_EQ(log().find("The clock was set"), std::string::npos);

    ::SendMessageW(frame, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    EXPECT_FALSE(run.app.GetFlags() & appflag::kSuspended);
    EXPECT_TRUE(run.app.GetItemManager().IsConnected());
    EXPECT_NE(log().find("RESUME"), std::string::npos);
    ::SendMessageW(frame, WM_TIMER, sessiontimer::kStart, 0);
    EXPECT_GT(tray.shown.size(), iconsShown);
    ::SendMessageW(frame, WM_TIMECHANGE, 0, 0);
    EXPECT_NE(log().find("The clock was set: "), std::string::npos);
    ::SendMessageW(frame, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    EXPECT_NE(log().find("A resume without a suspend"), std::string::npos);

    // The session may end; when it does not end after all, the program stays; when it ends, it closes.
    EXPECT_EQ(::SendMessageW(frame, WM_QUERYENDSESSION, 0, 0), TRUE);
    ::SendMessageW(frame, WM_ENDSESSION, FALSE, 0);
    EXPECT_NE(run.app.GetAppFrame(), nullptr);
    ::SendMessageW(frame, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(run.app.GetAppFrame(), nullptr);
    EXPECT_FALSE(run.app.GetItemManager().IsConnected());
    EXPECT_EQ(tray.removed, (std::vector<UINT>{frame::kTrayIconId}));
}

TEST(Startup, TheStatisticsWaitForTheStartTimerAndOneBalloonShowsAtATime)
{
    testsupport::TempHome home;
    dbtest::PlaceCreatedDefaultDatabase();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    struct BalloonTray : RecordedTray {
        bool ShowBalloon(const NotifyIcon&, const std::u16string& title, const std::u16string& text, DWORD flags,
                         UINT timeout) override
        {
            balloons.push_back({title, text, flags, timeout});
            return true;
        }
        struct Balloon {
            std::u16string title, text;
            DWORD flags;
            UINT timeout;
        };
        std::vector<Balloon> balloons;
    } tray;
    StartedApp run;
    ASSERT_TRUE(run.started);
    CMainFrame& frame = *run.app.GetAppFrame();
    const auto log = [] { return testsupport::ReadFileBytes(platform::Utf16ToUtf8(GetProgramLogPath().GetString())); };
    // The database's statistics wait for the start timer: the start-up does not count every row.
    EXPECT_EQ(log().find("; 2 items "), std::string::npos);
    ::SendMessageW(frame.GetSafeHwnd(), WM_TIMER, sessiontimer::kStart, 0);
    EXPECT_NE(log().find("; 2 items "), std::string::npos);

    EXPECT_TRUE(frame.ShowBalloon(balloon::kSync, 0x22, u"Google Calendar", u"Unable to connect to Google."));
    EXPECT_FALSE(frame.ShowBalloon(balloon::kUpdate, 0x21, u"New update is available", u"Quorvane 4.2"));
    ASSERT_EQ(tray.balloons.size(), 1u);
    EXPECT_EQ(tray.balloons[0].title, u"Google Calendar");
    EXPECT_EQ(tray.balloons[0].flags, 0x22u);
    EXPECT_EQ(tray.balloons[0].timeout, 10000u);

    // The click takes the balloon: the synchronization log is gone, so the user is told so.
    std::error_code ignored;
    fs::remove(platform::Utf16ToUtf8(GetFullSyncLogName().GetString()), ignored);
    ::SendMessageW(frame.GetSafeHwnd(), frame::kTrayNotify, frame::kTrayIconId, LPARAM(NIN_BALLOONUSERCLICK));
    EXPECT_EQ(frame.GetBalloonKind(), balloon::kNone);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text.Find(u"The file does not exist.\n\n"), 0);
    // A click without a balloon only beeps.
    ::SendMessageW(frame.GetSafeHwnd(), frame::kTrayNotify, frame::kTrayIconId, LPARAM(NIN_BALLOONUSERCLICK));
    EXPECT_EQ(boxes.Boxes().size(), 1u);

    // A balloon's time-out frees the place for the next one.
    EXPECT_TRUE(frame.ShowBalloon(balloon::kUpdate, 0x21, u"New update is available", u"Quorvane 4.2"));
    ::SendMessageW(frame.GetSafeHwnd(), WM_TIMER, frame::kBalloonTimer, 0);
    EXPECT_EQ(frame.GetBalloonKind(), balloon::kNone);
    EXPECT_TRUE(frame.ShowBalloon(balloon::kSync, 0x22, u"Google Calendar", u"Authorization failed."));
    EXPECT_EQ(tray.balloons.size(), 3u);

    // "CU" 0: no automatic update check, ever.
    WriteProfileInt(u"Common", u"CU", 0);
    ::SendMessageW(frame.GetSafeHwnd(), WM_APP, 3, 0);
    EXPECT_EQ(GetProfileInt(u"Common", u"CU", 1), 0u);
}

TEST(Startup, ASwitchOfTheUserClosesTheSessionAndTheReturnReopensItAndWipesWhatWasKept)
{
    testsupport::TempHome home;
    dbtest::PlaceCreatedDefaultDatabase();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    StartedApp run;
    ASSERT_TRUE(run.started);
    CMainFrame& frame = *run.app.GetAppFrame();
    ASSERT_TRUE(run.app.GetItemManager().IsConnected());

    ::SendMessageW(frame.GetSafeHwnd(), WM_WTSSESSION_CHANGE, WTS_CONSOLE_DISCONNECT, 0);
    EXPECT_FALSE(run.app.GetItemManager().IsConnected());
    EXPECT_TRUE(frame.IsSessionLocked());
    EXPECT_EQ(run.app.GetOptions().m_sessionState, 16);

    ::SendMessageW(frame.GetSafeHwnd(), WM_WTSSESSION_CHANGE, WTS_CONSOLE_CONNECT, 0);
    EXPECT_TRUE(run.app.GetItemManager().IsConnected());
    EXPECT_FALSE(frame.IsSessionLocked());
    EXPECT_FALSE(frame.HoldsKeptConnection());
    EXPECT_EQ(run.app.GetOptions().m_sessionState, 0);
    EXPECT_TRUE(boxes.Boxes().empty());

    // With "UFUS" off the program does not follow the user's switches.
    run.app.GetOptions().m_sessionNotifications = 0;
    ::SendMessageW(frame.GetSafeHwnd(), WM_WTSSESSION_CHANGE, WTS_CONSOLE_DISCONNECT, 0);
    EXPECT_TRUE(run.app.GetItemManager().IsConnected());
}

TEST(Startup, AnErrorThatEndsTheSessionClosesItAndTellsWhyUnlessTheCodeIsSilent)
{
    testsupport::TempHome home;
    dbtest::PlaceCreatedDefaultDatabase();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    RecordedTray tray;
    StartedApp run;
    ASSERT_TRUE(run.started);
    CItemObjMan& items = run.app.GetItemManager();
    ASSERT_TRUE(items.IsConnected());
    boxes.Clear();
    const size_t iconsShown = tray.shown.size();

    // What the item manager reports when the database went away under it: the session closes, the
    // icon turns to the disconnected one, and the user reads the code's message.
    items.Host().CloseSessionOnError(QRVN_E_DB_SHUTDOWN, 11);
    EXPECT_FALSE(items.IsConnected());
    EXPECT_GT(tray.shown.size(), iconsShown);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, GetErrorMessageText(QRVN_E_DB_SHUTDOWN));

    // A code whose message was shown already, or the quiet 1, closes without a box.
    for (HRESULT quiet : {HRESULT(QRVN_E_DB_ERROR_SHOWN), HRESULT(1)}) {
        boxes.Clear();
        ASSERT_EQ(items.OpenDatabase(CString(), CString(), TRUE), 0);
        ASSERT_TRUE(items.IsConnected());
        items.Host().CloseSessionOnError(quiet, 11);
        EXPECT_FALSE(items.IsConnected());
        EXPECT_TRUE(boxes.Boxes().empty()) << std::hex << quiet;
    }
}

TEST(Startup, WithANotificationServiceTheNoticesAreNotificationsAndBalloonsFollowWhenItFails)
{
    FakeNotificationService service;
    ASSERT_TRUE(service.Start());
    testsupport::TempHome home;
    dbtest::PlaceCreatedDefaultDatabase();
    CScriptedMessageBoxPresenter boxes;
    CScopedMessageBoxPresenter scoped(boxes);
    struct BalloonTray : RecordedTray {
        bool ShowBalloon(const NotifyIcon&, const std::u16string& title, const std::u16string& text, DWORD,
                         UINT) override
        {
            balloons.push_back(title + u"|" + text);
            return true;
        }
        std::vector<std::u16string> balloons;
    } tray;
    StartedApp run;
    ASSERT_TRUE(run.started);
    CMainFrame& frame = *run.app.GetAppFrame();

    // The synchronization result goes to the service, not to a balloon; its click opens the log.
    EXPECT_TRUE(frame.ShowNotice(balloon::kSync, 0x22, u"Google Calendar", u"Unable to connect to Google."));
    EXPECT_TRUE(tray.balloons.empty());
    EXPECT_EQ(frame.GetBalloonKind(), balloon::kNone);
    auto shown = service.ShownNotifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].summary, "Google Calendar");
    EXPECT_EQ(shown[0].body, "Unable to connect to Google. Click here for details.");
    std::error_code ignored;
    fs::remove(platform::Utf16ToUtf8(GetFullSyncLogName().GetString()), ignored);
    service.Click(shown[0].id);
    ASSERT_TRUE(PumpNotificationsUntil([&] { return !boxes.Boxes().empty(); }));
    EXPECT_EQ(boxes.Boxes()[0].text.Find(u"The file does not exist.\n\n"), 0);

    // The update notice: a later one of the same kind replaces the earlier notification.
    EXPECT_TRUE(frame.ShowNotice(balloon::kUpdate, 0x21, u"New update is available", u"Quorvane 4.2"));
    EXPECT_TRUE(frame.ShowNotice(balloon::kUpdate, 0x21, u"New update is available", u"Quorvane 4.3"));
    shown = service.ShownNotifications();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2].body, "Quorvane 4.3 is now available for downloading.");
    ASSERT_TRUE(PumpNotificationsUntil([&] { return !service.ClosedNotifications().empty(); }));
    EXPECT_EQ(service.ClosedNotifications()[0], shown[1].id);

    // A service that refuses: the balloon follows.
    service.RefuseNotifications(true);
    EXPECT_TRUE(frame.ShowNotice(balloon::kSync, 0x22, u"Google Calendar", u"Authorization failed."));
    EXPECT_EQ(tray.balloons, std::vector<std::u16string>{u"Google Calendar|Authorization failed.\nClick here for details."});
    EXPECT_EQ(frame.GetBalloonKind(), balloon::kSync);
}

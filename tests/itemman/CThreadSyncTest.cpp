// The synchronization thread over fake synchronization libraries: binding, the runs and their order,
// the result record, stopping, and the schedule, on real database sessions.
#include "itemman/CThreadSync.h"

#include "core/dates/FileTimes.h"
#include "core/log/AppRunFlags.h"
#include "core/log/CLogMan.h"
#include "core/log/ModuleVersion.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/SyncSupport.h"
#include "core/text/StringConversions.h"
#include "itemman/CItemObjMan.h"
#include "itemman/SyncTestSupport.h"
#include "platform/dates/SystemUptime.h"
#include "platform/kernel/KernelObjects.h"
#include "support/net/LocalHttpServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <atomic>
#include <chrono>
#include <thread>

using namespace synctest;
using sessiontest::SessionEnvironment;

// The test program carries the release's version record, as the program does.
QRVN_DEFINE_PRODUCT_VERSION("item manager tests");

namespace syncthreadtest {

// 2030-01-02 03:04:05 as a FILETIME's ticks (taken as it is, without a zone).
constexpr uint64_t kSyncTicks = 0x01E0F7A381C4C080ull;

std::string SyncLogText()
{
    GetAppLog()->Flush();
    return testsupport::ReadFileBytes(WideToUtf8Std(GetFullSyncLogName()));
}

std::string Text(const char16_t* units)
{
    return WideToUtf8Std(CString(units));
}

// A session whose synchronization thread is bound to the good fake and runs for a Google group (and an
// internet-calendar group when asked); automatic runs stay far away ("TF" 3600).
struct RunningSync {
    explicit RunningSync(SessionEnvironment& env, bool internetCalendars = false) : session(env)
    {
        SetSyncValue(u"TF", 3600);
        SetSyncValue(u"SCIC", 0);
        session.receiver.Watch(&thread());
        EXPECT_EQ(session.item.LoadSyncModule(), 0) << env.Log();
        session.AddSyncGroup(folderroot::kGoogle, 910001);
        if (internetCalendars)
            session.AddSyncGroup(folderroot::kInternetCalendars, 910002);
        session.item.RefreshSyncSchedule();
        EXPECT_TRUE(thread().IsRunning()) << env.Log();
        // The thread arms its timer itself when it starts: a test that fires the timer or asks for a
        // run waits until then, or the thread's first arming would overwrite what the test set.
        EXPECT_TRUE(session.receiver.PumpUntil([&] { return thread().GetArmedDelaySeconds() != 0; })) << env.Log();
    }
    CThreadSync& thread() { return session.item.GetSyncThread(); }
    FakeLibrary fake{"good"};
    SyncSession session;
};

} // namespace syncthreadtest

using namespace syncthreadtest;

// A relative install folder would be looked up from whatever the current folder is: never loaded.
TEST(SyncThreadBinding, ALibraryUnderARelativeInstallFolderIsNotBound)
{
    SessionEnvironment env;
    char* previous = ::getcwd(nullptr, 0);
    ASSERT_NE(previous, nullptr);
    ASSERT_EQ(::chdir(QRVN_FAKE_SYNC_DIR), 0);
    UseInstallFolder("good");
    {
        SyncSession session(env, false);
        EXPECT_EQ(session.item.LoadSyncModule(), QRVN_E_MODULE_MISSING);
        EXPECT_FALSE(session.item.GetSyncThread().IsLoaded());
    }
    EXPECT_EQ(::chdir(previous), 0);
    std::free(previous);
    EXPECT_NE(env.Log().find("0x80040700"), std::string::npos) << env.Log();
}

TEST(SyncThreadBinding, OnlyTheRightVersionWithItsExportIsBound)
{
    const struct {
        const char* kind;
        HRESULT result;
        std::vector<std::string> logged; // in this order
    } cases[] = {
        {"missing", QRVN_E_MODULE_MISSING, {"0x80040700", "0x80040551"}},
        {"beta", QRVN_E_MODULE_MISSING, {"4.1.0.0b (4.1.0.0b)", "0x80040551"}},
        {"noexport", QRVN_E_MODULE_MISSING, {"0x80040701", "0x80040551"}},
        {"good", 0, {"4.1.0.0r (4.1.0.0r)", "INIT 4.1.0.0r (4.1.0.0r)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        SessionEnvironment env;
        UseFakeLibrary(c.kind);
        SyncSession session(env, false);
        EXPECT_EQ(session.item.LoadSyncModule(), c.result);
        EXPECT_EQ(session.item.GetSyncThread().IsLoaded(), c.result == 0);
        const std::string log = env.Log();
        size_t at = 0;
        for (const std::string& part : c.logged) {
            at = log.find(part, at);
            ASSERT_NE(at, std::string::npos) << part << "\n" << log;
        }
        if (c.result == 0)
            EXPECT_NE(SyncLogText().find("INIT 4.1.0.0r (4.1.0.0r)"), std::string::npos) << SyncLogText();
    }
}

TEST(SyncThread, RequestsAreServedInTheirOrderAndCarryTheSession)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    RunningSync sync(env, true);
    sync.fake.Add({0, syncentry::kChangedItems | syncentry::kChangedCategories, kSyncTicks, FakeSyncScript::kUntilRelease});

    sync.session.item.SyncNow(FALSE);
    ASSERT_EQ(WaitForSingleObject(sync.fake.Entered(), 120000), WAIT_OBJECT_0);
    // While the run is in the library: a local change, an internet-calendar request and run-now.
    sync.thread().NotifyLocalChange();
    sync.session.item.SyncInternetCalendarsNow(0);
    sync.session.item.SyncNow(FALSE);
    SetEvent(sync.fake.Release());
    // Nothing is read until the three runs have posted their results: each post keeps its own record.
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((sync.fake.Calls() < 3 || (GetAppRunFlags() & appflag::kSyncRunning) != 0) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(sync.session.receiver.PumpUntilResults(3)) << env.Log();
    // A local change alone is a fast run.
    sync.thread().NotifyLocalChange();
    const auto& receiver = sync.session.receiver;
    ASSERT_TRUE(sync.session.receiver.PumpUntil([&] { return receiver.results.size() >= 4 && receiver.progress.size() >= 5; }))
        << env.Log();
    ASSERT_EQ(sync.fake.Calls(), 4);

    const struct {
        int mode, googleRun, all;
    } expected[] = {{1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}};   // a manual update asks for every subscription
    for (int i = 0; i < 4; ++i) {
        const FakeSyncCall call = sync.fake.Call(i);
        EXPECT_EQ(call.mode, expected[i].mode) << i;
        EXPECT_EQ(call.googleRun, expected[i].googleRun) << i;
        EXPECT_EQ(call.allSubscriptions, expected[i].all) << i;
    }
    // The first call's arguments: the session's connection, the program's version, the sync log.
    const FakeSyncCall first = sync.fake.Call(0);
    EXPECT_EQ(first.window, sync.session.receiver.Window());
    EXPECT_EQ(first.programVersion, 0x04010000u);
    EXPECT_EQ(Text(first.databasePath), sync.session.path);
    EXPECT_EQ(Text(first.user), "DBA");
    EXPECT_EQ(Text(first.server), "");
    EXPECT_EQ(Text(first.keyPassword), "");
    EXPECT_EQ(first.protocol, 4);
    EXPECT_EQ(first.port, 16040);
    EXPECT_EQ(first.changeFlagsIn, 0u);
    EXPECT_EQ(first.lastSyncTimeIn, 0u);
    EXPECT_NE(SyncLogText().find("FAKE SYNC RUN"), std::string::npos);
    EXPECT_NE(SyncLogText().find("SYNC BEGIN MANUAL 1"), std::string::npos);

    // Progress frames only the Google runs: 1 and 0 around manual ones, 0 after the fast one.
    EXPECT_EQ(sync.session.receiver.progress, (std::vector<WPARAM>{1, 0, 1, 0, 0}));
    // The first record: kind Google, manual, change bits 0x10000 (bit 5) and 0x1 (bit 7), the time.
    const auto& results = sync.session.receiver.results;
    EXPECT_EQ(results[0].kindBits, 1u);
    EXPECT_EQ(results[0].record.result, 0);
    EXPECT_EQ(results[0].record.flags, 0x1 | (1 << 2) | 0x20 | 0x80);
    const CString synchronized = CThreadSync::FormatSyncTime(
        FileTimeToDateTime(platform::TicksToFileTime(int64_t(kSyncTicks))));
    EXPECT_EQ(CString(results[0].record.text), synchronized);
    EXPECT_EQ(results[1].kindBits, 2u);
    EXPECT_EQ(results[1].record.flags, 0x2 | (1 << 2));
    EXPECT_EQ(results[3].record.flags, 0x1 | (2 << 2));
}

TEST(SyncThread, ARunningSynchronizationRefusesASecondRun)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    RunningSync sync(env, true);
    SetAppRunFlags(appflag::kSyncRunning);
    sync.session.item.SyncNow(FALSE);
    const bool refused = sync.session.receiver.PumpUntil(
        [&] { return sessiontest::Contains(env.Log(), "A synchronization is running already"); });
    EXPECT_EQ(sync.fake.Calls(), 0);
    ClearAppRunFlags(appflag::kSyncRunning);
    ASSERT_TRUE(refused) << env.Log();
    // The refused request waited in its flag: it runs after the next one, in the same pass.
    sync.session.item.SyncInternetCalendarsNow(0);
    ASSERT_TRUE(sync.session.receiver.PumpUntilResults(2)) << env.Log();
    EXPECT_EQ(sync.fake.Call(0).googleRun, 0);
    EXPECT_EQ(sync.fake.Call(1).googleRun, 1);
    // The thread clears the flag after it has posted the pass's last result.
    EXPECT_TRUE(sync.session.receiver.PumpUntil([] { return (GetAppRunFlags() & appflag::kSyncRunning) == 0; }));
}

TEST(SyncThread, WithoutGoogleAfterChangesTheTimerRunsOnlyTheInternetCalendars)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    SetSyncValue(u"GFA", 0);
    RunningSync sync(env, true);
    // Local changes ask for nothing while "GFA" is 0.
    sync.thread().NotifyLocalChange();
    LARGE_INTEGER now{};
    now.QuadPart = -1;
    ASSERT_TRUE(SetWaitableTimer(sync.thread().GetTimer(), &now, 0, nullptr, nullptr, FALSE));
    ASSERT_TRUE(sync.session.receiver.PumpUntilResults(1)) << env.Log();
    ASSERT_EQ(sync.fake.Calls(), 1);
    EXPECT_EQ(sync.fake.Call(0).mode, syncentry::kModeAuto);
    EXPECT_EQ(sync.fake.Call(0).googleRun, 0);
    const std::string block = std::string(58, '=');
    for (const std::string& log : {env.Log(), SyncLogText()}) {
        const size_t rule = log.find(block);
        ASSERT_NE(rule, std::string::npos) << log;
        const size_t text = log.find("Automatic synhronization with Google is disabled", rule);
        ASSERT_NE(text, std::string::npos) << log;
        EXPECT_NE(log.find(block, text), std::string::npos) << log;
    }
    EXPECT_TRUE(sync.session.receiver.progress.empty());
}

TEST(SyncThread, TheStatusTextFollowsTheLibrarysResult)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    RunningSync sync(env, true);
    const CString synchronized =
        CThreadSync::FormatSyncTime(FileTimeToDateTime(platform::TicksToFileTime(int64_t(kSyncTicks))));
    const struct {
        bool google;
        uint32_t result;
        uint64_t time;
        CString text; // of the record and of the thread
        CString status; // the item manager's status text
    } cases[] = {
        {true, 0, kSyncTicks, synchronized, synchronized},
        {false, 0, 0, synchronized, CString()}, // an internet-calendar run keeps the text, not the time
        {true, 0x80040706, 0, u"There were some problems during the sync", u"There were some problems during the sync"},
        {true, 0x80040725, 0, u"There were some problems during the sync", u"There were some problems during the sync"},
        {true, 0x80040503, 0, CString(), u"Synchronization failed"},
        {true, 0x8004077F, 0, u"Synchronization failed", u"Synchronization failed"},
        {true, 0, 0, CString(), CString()},
    };
    size_t runs = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        sync.fake.Add({c.result, 0, c.time, FakeSyncScript::kNoBlock});
        if (c.google)
            sync.session.item.SyncNow(FALSE);
        else
            sync.session.item.SyncInternetCalendarsNow(0);
        ASSERT_TRUE(sync.session.receiver.PumpUntilResults(++runs)) << env.Log();
        const auto& result = sync.session.receiver.results.back();
        EXPECT_EQ(uint32_t(result.record.result), c.result);
        EXPECT_EQ(CString(result.record.text), c.text);
        EXPECT_EQ(sync.thread().GetFailureText(), c.text);
        EXPECT_EQ(sync.session.item.GetSyncStatusText(), c.status);
    }
}

TEST(SyncThread, AManualRunWithoutAConnectionPostsAFailureRecord)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    RunningSync sync(env, true);
    testsupport::LocalHttpServer reachable;
    const std::string refused = "http://127.0.0.1:" + std::to_string(testsupport::LocalHttpServer::UnusedPort()) + "/";
    SetSyncValue(u"SCIC", 1);
    SetSyncText(u"CCG", refused);
    SetSyncText(u"CCW", refused);
    sync.session.item.SyncNow(FALSE);
    ASSERT_TRUE(sync.session.receiver.PumpUntilResults(1)) << env.Log();
    EXPECT_EQ(sync.fake.Calls(), 0);
    const auto failure = sync.session.receiver.results[0];
    EXPECT_EQ(failure.kindBits, 0u);
    EXPECT_EQ(uint32_t(failure.record.result), 0x800407A1u);
    EXPECT_EQ(failure.record.flags, 0);
    EXPECT_EQ(CString(failure.record.text), u"Synchronization failed");
    EXPECT_TRUE(sessiontest::Contains(env.Log(), "Synchronization skipped - no connection")) << env.Log();

    // The second address is enough.
    SetSyncText(u"CCW", reachable.Url("/"));
    sync.session.item.SyncNow(FALSE);
    ASSERT_TRUE(sync.session.receiver.PumpUntilResults(2)) << env.Log();
    EXPECT_EQ(sync.fake.Calls(), 1);
    EXPECT_EQ(sync.session.receiver.results[1].kindBits, 1u);
}

TEST(SyncThread, StopReturnsOnceTheLibraryHasSeenTheStopEvent)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    RunningSync sync(env);
    sync.fake.Add({0, 0, 0, FakeSyncScript::kUntilStop});
    sync.session.item.SyncNow(FALSE);
    ASSERT_EQ(WaitForSingleObject(sync.fake.Entered(), 120000), WAIT_OBJECT_0);
    sync.thread().Stop(INFINITE);
    EXPECT_FALSE(sync.thread().IsRunning());
    const FakeSyncCall call = sync.fake.Call(0);
    EXPECT_EQ(call.sawStop, 1);
    EXPECT_EQ(call.returned, 1);
}

namespace syncthreadtest {

// Releases the library when Stop reports the thread as stuck, as a library that finishes its
// transaction would end by itself.
class ReleasingSyncThread : public CThreadSync {
public:
    ReleasingSyncThread(CItemObjMan& owner, HANDLE release) : CThreadSync(owner), m_release(release) {}
    int stuckReports = 0;

protected:
    void OnStuck(DWORD limitMs) override
    {
        CThreadSync::OnStuck(limitMs);
        ++stuckReports;
        SetEvent(m_release);
    }

private:
    HANDLE m_release;
};

} // namespace syncthreadtest

TEST(SyncThread, AThreadStillInTheLibraryAfterTheLimitIsWaitedForNotKilled)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    SetSyncValue(u"TF", 3600);
    SetSyncValue(u"SCIC", 0);
    FakeLibrary fake("good");
    SyncSession session(env);
    session.AddSyncGroup(folderroot::kGoogle, 910001);
    session.item.RefreshSyncSchedule(); // the folder flags; the manager's own thread is not bound
    ReleasingSyncThread thread(session.item, fake.Release());
    ASSERT_EQ(thread.Load(session.receiver.Window()), 0) << env.Log();
    session.receiver.Watch(&thread);
    thread.Start(1, 10);
    fake.Add({0, 0, 0, FakeSyncScript::kUntilRelease});
    thread.SyncNow();
    ASSERT_EQ(WaitForSingleObject(fake.Entered(), 120000), WAIT_OBJECT_0);
    thread.Stop(1);
    EXPECT_EQ(thread.stuckReports, 1);
    EXPECT_FALSE(thread.IsRunning());
    // The library's call ran to its end and the run was completed.
    EXPECT_EQ(fake.Call(0).returned, 1);
    EXPECT_TRUE(sessiontest::Contains(env.Log(), "has not ended 1 ms after the stop")) << env.Log();
    EXPECT_TRUE(sessiontest::Contains(env.Log(), "SYNC END 0x00000000")) << env.Log();
}

TEST(SyncThread, ResultAndTimeAreNeverMixedBetweenRuns)
{
    SessionEnvironment env;
    SyncSession session(env, false);
    std::atomic<bool> done{false};
    const FILETIME first = platform::TicksToFileTime(int64_t(kSyncTicks));
    const FILETIME second = platform::TicksToFileTime(int64_t(kSyncTicks + 10000000ull * 86400));
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i)
            session.item.SetSyncResult(i % 2 ? HRESULT(0x80040706) : 0, i % 2 ? second : first);
        done = true;
    });
    int mixed = 0;
    while (!done) {
        HRESULT result = 0;
        FILETIME time{};
        session.item.GetSyncResult(result, time);
        const FILETIME& expected = result == 0 ? first : second;
        if (time.dwLowDateTime != expected.dwLowDateTime && (time.dwLowDateTime | time.dwHighDateTime) != 0)
            ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
}

TEST(SyncSchedule, TheFirstRunWaitsForTheDelayOfTF)
{
    const struct {
        DWORD tf; // kNone: no value
        ULONGLONG uptime;
        DWORD delay;
    } cases[] = {
        {5, 10, 10}, {7200, 10, 3600}, {100, 10, 100}, {0xFFFFFFFF, 600000, 10}, {0xFFFFFFFF, 599999, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tf);
        testsupport::TempHome home;
        if (c.tf != 0xFFFFFFFF)
            SetSyncValue(u"TF", c.tf);
        platform::SetTestUptime([&] { return c.uptime; });
        EXPECT_EQ(GetFirstSyncDelaySeconds(), c.delay);
        platform::SetTestUptime({});
    }
}

TEST(SyncSchedule, ThePeriodAndTheModeReArmTheTimer)
{
    SessionEnvironment env;
    UseFakeLibrary("good");
    SetSyncValue(u"Period", 0);
    RunningSync sync(env); // "TF" 3600, "BA" missing: automatic
    // A round trip through the thread: its schedule is set before it serves requests.
    sync.session.item.SyncNow(FALSE);
    ASSERT_TRUE(sync.session.receiver.PumpUntilResults(1)) << env.Log();
    EXPECT_EQ(sync.thread().GetArmedDelaySeconds(), 3600u);
    EXPECT_EQ(sync.thread().GetArmedPeriodSeconds(), 60u); // "Period" 0 reads as one minute
    sync.thread().Start(1, 5);
    EXPECT_EQ(sync.thread().GetArmedDelaySeconds(), 300u);
    sync.thread().Start(0, 5);
    EXPECT_EQ(sync.thread().GetArmedDelaySeconds(), 0u);
    sync.thread().Start(1, 5);
    EXPECT_EQ(sync.thread().GetArmedDelaySeconds(), 3600u);
    EXPECT_EQ(sync.thread().GetArmedPeriodSeconds(), 300u);

    // "Period" 5000 reads as 1440 minutes when the thread starts again.
    SetSyncValue(u"Period", 5000);
    const int panes = sync.session.host.Count("syncpane");
    sync.session.RemoveSyncGroup(folderroot::kGoogle);
    sync.session.item.RefreshSyncSchedule();
    EXPECT_FALSE(sync.thread().IsRunning());
    EXPECT_EQ(sync.session.host.Count("syncpane"), panes + 1); // the stored result is shown
    sync.session.AddSyncGroup(folderroot::kGoogle, 910001);
    sync.session.item.RefreshSyncSchedule();
    sync.session.item.SyncNow(FALSE);
    ASSERT_TRUE(sync.session.receiver.PumpUntilResults(2)) << env.Log();
    EXPECT_EQ(sync.thread().GetArmedPeriodSeconds(), 1440u * 60);
}

TEST(SyncSchedule, AskingWithoutGoogleFoldersOnlyLogsUnlessTold)
{
    SessionEnvironment env;
    SyncSession session(env);
    session.item.SyncNow(FALSE);
    EXPECT_TRUE(env.Boxes().Boxes().empty());
    EXPECT_TRUE(sessiontest::Contains(env.Log(), "0x80040503")) << env.Log();
    session.item.SyncNow(TRUE);
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text, u"There are no Google folders selected for synchronization.");
    session.item.SyncInternetCalendarsNow(0);
    EXPECT_EQ(env.Boxes().Boxes().size(), 1u);
}

TEST(SyncSchedule, FolderHelpers)
{
    SessionEnvironment env;
    SyncSession session(env);
    CDbTreeFolderStorage& tree = session.item.GetFolderTreeStorage();
    const CDbTreeFolderElem* events = tree.GetDefaultFolder(foldertype::kEvents, true);
    ASSERT_NE(events, nullptr);
    // A read-only folder of the right type gives the type's default.
    session.AddSyncGroup(folderroot::kGoogle, 910001);
    CDbTreeFolderElem* synced = tree.FindByUid(910001);
    EXPECT_EQ(session.item.ResolveFolderForNewItem(foldertype::kEvents, 910001), 910001);
    synced->m_flags |= folderflag::kReadOnly;
    EXPECT_EQ(session.item.ResolveFolderForNewItem(foldertype::kEvents, 910001), events->m_uid);
    EXPECT_EQ(session.item.ResolveFolderForNewItem(foldertype::kTasks, events->m_uid),
              tree.GetDefaultFolder(foldertype::kTasks, true)->m_uid);
    // Types outside 3..7 do not change the defaults.
    const int before = tree.GetDefaultFolderUid(foldertype::kEvents);
    session.item.SetTreeDefaultFolder(2, 910001);
    session.item.SetTreeDefaultFolder(8, 910001);
    EXPECT_EQ(tree.GetDefaultFolderUid(foldertype::kEvents), before);
    synced->m_flags &= ~folderflag::kReadOnly;
    session.item.SetTreeDefaultFolder(foldertype::kEvents, 910001);
    EXPECT_EQ(tree.GetDefaultFolderUid(foldertype::kEvents), 910001);
    // The Google contacts folder and its group folder of a category.
    EXPECT_EQ(session.item.GetGoogleContactsFolder(), nullptr);
    CDbTreeFolderElem* google = tree.FindChildByRootType(folderroot::kGoogle);
    auto* contacts = new CDbTreeFolderElem;
    contacts->m_uid = 910010;
    contacts->m_kind = folderkind::kFolder;
    contacts->m_folderType = foldertype::kContacts;
    contacts->SetName(u"Contacts");
    auto* group = new CDbTreeFolderElem;
    group->m_uid = 910011;
    group->m_kind = 13;
    group->m_folderType = foldertype::kLinked;
    group->m_categoryUid = 77;
    group->SetName(u"Friends");
    ASSERT_TRUE(contacts->AddChild(group));
    ASSERT_TRUE(google->AddChild(contacts));
    EXPECT_EQ(session.item.GetGoogleContactsFolder(), contacts);
    EXPECT_EQ(session.item.FindGoogleFolder(77), group);
    EXPECT_EQ(session.item.FindGoogleFolder(78), nullptr);
    const int sections[] = {3, 4, 5, 6};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ItemTypeToSectionId(i), sections[i]);
}

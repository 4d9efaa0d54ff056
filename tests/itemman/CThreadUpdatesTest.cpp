// The automatic update check against a local version service, its hand-over through the item manager,
// and the upgrade and restore workers.
#include "itemman/CThreadUpdates.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/windowing/RunWorkerWithProgress.h"
#include "dbtools/RestoreDatabase.h"
#include "dbtools/UpdateDatabase.h"
#include "itemman/CItemObjMan.h"
#include "itemman/CThreadRestore.h"
#include "itemman/CThreadUpdateDatabase.h"
#include "online/UpdateCheck.h"
#include "platform/kernel/KernelObjects.h"
#include "platform/registry/Registry.h"
#include "itemman/SyncTestSupport.h"
#include "support/net/LocalHttpServer.h"

#include <gtest/gtest.h>

using sessiontest::SessionEnvironment;

namespace updatethreadtest {

constexpr const char* kAutomaticCheck = "/t/qrvn-versioncheck?product=qrvn&version=4.1.0.0&src=rel&type=a";

// The maker's web site at the local server.
void PointWebSiteAt(const testsupport::LocalHttpServer& server)
{
    HKEY key = nullptr;
    // ASSERT_EQ leaves only this helper: if the key cannot be created the value is not written,
    // but the calling test carries on.
    ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Velmoor Software\\Quorvane\\Install", &key), ERROR_SUCCESS);
    std::u16string site = CString(server.Url("").c_str()).GetString();
    // REG_SZ data includes its terminator, so the zero is counted in the byte size: 10 characters
    // become 11 units, 22 bytes.
    site.push_back(0);
    RegSetValueExW(key, u"WebSite", 0, REG_SZ, reinterpret_cast<const BYTE*>(site.data()), DWORD(site.size() * 2));
    RegCloseKey(key);
}

// Runs the item manager's update thread once and waits for its end.
HRESULT RunCheck(CItemObjMan& item)
{
    CThreadUpdates& thread = item.GetUpdateThread();
    thread.SetStartDelay(0);
    EXPECT_TRUE(thread.StartOnce());
    // The wait comes before GetResult so that the result of a finished run is read.
    EXPECT_EQ(WaitForSingleObject(thread.GetThreadHandle(), 120000), WAIT_OBJECT_0);
    return thread.GetResult();
}

} // namespace updatethreadtest

using namespace updatethreadtest;

TEST(UpdateThread, ANewerVersionIsPostedToTheHiddenFrame)
{
    const struct {
        int status;
        const char* answer;
        bool posted;
        int result;
    } cases[] = {
        {200, "4.2.0.0", true, 0},   {200, "4.1.0.0", false, 0},  {200, "4.1.1.0b", true, 0},
        {200, "4.1.256.0", false, 0}, {200, "4", false, 0},        {404, "no such product", false, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Environment, server and session are new for each case, so the single request and single
        // notice expected below cannot come from an earlier one.
        SessionEnvironment env;
        testsupport::LocalHttpServer server;
        PointWebSiteAt(server);
        server.Set(kAutomaticCheck, {c.status, c.answer});
        synctest::SyncSession session(env, false);
        session.item.PrepareUpdateCheck(&RequestLatestVersion);
        EXPECT_EQ(RunCheck(session.item), c.result);
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].path, kAutomaticCheck);
        MSG msg{};
        // The thread has ended, so whatever it posted is already queued; emptying the queue once
        // delivers it without further waiting.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (c.posted) {
            ASSERT_EQ(session.receiver.notices.size(), 1u);
            EXPECT_EQ(session.receiver.notices[0], (std::pair<WPARAM, LPARAM>(4, 1)));
            // The hidden frame fetches the record with the value the message carried.
            UpdateCheckInfo info;
            info.notify = int(session.receiver.notices[0].second);
            EXPECT_EQ(session.item.GetUpdateInfo(info), 1);
            EXPECT_EQ(info.newerAvailable, 1);
            EXPECT_EQ(CString(info.answer), CString(c.answer));
        } else {
            EXPECT_TRUE(session.receiver.notices.empty());
        }
        // The body of an error answer is kept as the thread's error text.
        if (c.status != 200) {
            EXPECT_EQ(session.item.GetUpdateThread().GetLastErrorText(), CString(c.answer));
        }
    }
}

TEST(UpdateThread, TheRecordIsHandedOverOnlyForTheThreadsNotice)
{
    SessionEnvironment env;
    synctest::SyncSession session(env, false);
    UpdateCheckInfo info;
    // No check has run here, and 2 is not the 1 that the notice carries. The 77 is a marker: a
    // refused call returns 0 and leaves the caller's record as it was.
    info.notify = 2;
    info.status = 77;
    EXPECT_EQ(session.item.GetUpdateInfo(info), 0);
    EXPECT_EQ(info.status, 77);
    EXPECT_EQ(info.notify, 2);
}

TEST(UpgradeThread, TheUpgradeRunsOnItsWorkerBetweenItsLogLines)
{
    SessionEnvironment env;
    SetWorkerCompletionPause(0);
    // Nothing creates this file, so the upgrade must fail, and its name in the log marks where.
    const CString missing(env.Dir().File("missing.fdb").c_str());
    EXPECT_EQ(UpdateDatabaseWithProgress(nullptr, missing, CString()), kDbUpgradeFileFailure);
    const std::string log = env.Log();
    // A missing file name needs no assertion of its own: npos is the largest size_t, so failure <
    // end would not hold.
    const size_t begin = log.find("Update DB begin"), failure = log.find("missing.fdb"), end = log.find("Update DB end");
    ASSERT_NE(begin, std::string::npos) << log;
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_LT(begin, failure);
    EXPECT_LT(failure, end);
    // The upgrade's lines come from its worker thread, lettered 'U'.
    EXPECT_NE(log.find("[U]", begin), std::string::npos) << log;
}

TEST(RestoreThread, TheRestoreJobRunsOnItsWorker)
{
    SessionEnvironment env;
    CThreadRestore thread;
    const CString backup(env.Dir().File("none.fbk").c_str());
    const CString target(env.Dir().File("restored.fdb").c_str());
    // The job gets its paths before the thread starts; the test creates none of these files.
    ASSERT_TRUE(thread.SetParams(backup, CString(env.Dir().File("live.fdb").c_str()), target, CString()));
    thread.SetStartDelay(0);
    ASSERT_TRUE(thread.StartOnce());
    EXPECT_EQ(WaitForSingleObject(thread.GetThreadHandle(), 120000), WAIT_OBJECT_0);
    // A backup that does not exist: the restore service fails and the user is told.
    EXPECT_EQ(thread.GetResult(), QRVN_E_DB_ERROR_SHOWN);
    EXPECT_FALSE(env.Boxes().Boxes().empty());
    EXPECT_NE(env.Log().find("[R]"), std::string::npos) << env.Log();
}

// Opening the database as the start-up does (CItemObjMan::OpenDatabase, silent): connect, the integrity
// check, the caches (rights, folder tree, categories, custom fields, locations) and the pending
// reminders, then the session's timers on a hidden frame. The database holds 100,000 events over ten
// years, every tenth with a reminder 15 minutes ahead, so the reminder load has about 10,000 rows to
// look at. The goal is that the main window can follow within a second, so the open itself takes under
// 300 ms of one core.
//
// The database is written once through the event and reminder writers in one transaction and kept in
// the build tree's database cache under the template's key (DatabaseCache.h); reruns only copy it.
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "db/FirebirdRoot.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventObj.h"
#include "platform/dates/TimeZones.h"
#include "platform/window/MessageCore.h"
#include "procs/DbEventWriters.h"
#include "procs/DbReminderWriters.h"
#include "support/TestSupport.h"
#include "support/db/CreatedDatabase.h"
#include "support/db/DatabaseCache.h"
#include "support/db/DbQueries.h"

#include "BenchAims.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kEvents = 100000;
constexpr int kReminderEvery = 10;
constexpr double kSpacing = 3652.5 / kEvents;
const COleDateTime kFirstStart(2021, 1, 1, 7, 0, 0);

QRVN_BENCH_AIM("BM_OpenDatabase", "real_time < 300");

void MakeEvent(CEventObj& event, int index, int folder, const TIME_ZONE_INFORMATION& zone)
{
    event.SetCurrentUser(u"DBA");
    event.SetUserOwner(u"DBA");
    event.AddUser(u"DBA");
    event.SetFolderUid(folder);
    CString text;
    text.Format(u"open-bench-%d", index);
    event.SetGuid(text);
    text.Format(u"Event %d", index);
    event.SetName(text);
    const double minutes = double(int(index * kSpacing * 1440.0));
    const COleDateTime start = kFirstStart + COleDateTimeSpan(minutes / 1440.0);
    event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"UTC", u"UTC");
    if (index % kReminderEvery == 0) {
        CReminderSpanArray spans;
        spans.Add(COleDateTimeSpan(0, 0, 15, 0));
        event.SetReminder(TRUE, &spans);
    }
}

HRESULT Connect(CDbManager& manager, const std::string& path)
{
    HRESULT last = 0;
    return manager.Connect(CString(), CString(path.c_str()), u"DBA", CString(), u"STANDARD", u"UTF8", 1, &last,
                           FALSE);
}

std::string MakeDatabase(const std::string& path)
{
    dbtest::CopyCreatedDatabase(path);
    CDbManager manager;
    if (Connect(manager, path) != 0)
        return "cannot connect to " + path;
    const int folder = int(
        dbtest::QueryInt(manager.GetConnection(), "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Etc/UTC", u"UTC", u"UTC", zone);
    const HRESULT hr = RunDbTransaction(
        manager.GetConnection(), TransactionMode::WriteWait,
        [&](CDbTransaction& tr) {
            for (int i = 0; i < kEvents; ++i) {
                CEventObj event;
                MakeEvent(event, i, folder, zone);
                DbExec_I_EVENT(&manager.GetConnection(), &tr, event, nullptr);
                if (i % kReminderEvery == 0)
                    DbExec_I_REMINDER(&manager.GetConnection(), &tr, event);
            }
        },
        __FILE__, __LINE__);
    manager.Disconnect(FALSE);
    return hr == 0 ? std::string() : "writing the events failed: " + std::to_string(hr);
}

// The windows the session needs: a hidden frame for its timers.
class BenchHost : public IItemManagerHost {
public:
    BenchHost()
    {
        WNDCLASSEXW frameClass{};
        frameClass.cbSize = sizeof frameClass;
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.lpszClassName = kHiddenFrameClassName;
        RegisterClassExW(&frameClass);
        m_frame = CreateWindowExW(0, kHiddenFrameClassName, u"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    }
    ~BenchHost() override { DestroyWindow(m_frame); }
    HWND GetHiddenFrame() override { return m_frame; }

private:
    HWND m_frame = nullptr;
};

struct OpenSession {
    OpenSession()
    {
        EnsureFirebirdRoot();
        const std::string cached = dbtest::CachedDatabase("itemman-open-100000", dbtest::TemplateKey(), MakeDatabase);
        path = dir.File("open.fdb");
        dbtest::CopyCachedDatabase(cached, path);
        WriteProfileString(u"Database", u"R3", CString(path.c_str()).GetString());
    }
    testsupport::TempHome home;
    testsupport::TempDir dir;
    std::string path;
};

void BM_OpenDatabase(benchmark::State& state)
{
    static OpenSession session;
    BenchHost host;
    CItemObjMan manager(&host);
    for (auto _ : state) {
        if (manager.OpenDatabase(CString(), CString(), TRUE) != 0) {
            state.SkipWithError("the open failed");
            break;
        }
        state.PauseTiming();
        manager.Disconnect();
        state.ResumeTiming();
    }
    state.counters["folders"] = manager.GetFolderTreeStorage().GetChildCount();
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

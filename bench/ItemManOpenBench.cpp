// Opening the database as the start-up does (CItemObjMan::OpenDatabase, silent): connect, the integrity
// check, the caches (rights, folder tree, categories, custom fields, locations) and the pending
// reminders, then the session's timers on a hidden frame. The database holds 100,000 events over ten
// years, every tenth with a reminder (EventDatabase100k.h), so the reminder load has about 10,000 rows
// to look at. The goal is that the main window can follow within a second, so the open itself takes
// under 300 ms of one core. The pending reminders are read after the open (the main window paints
// first): their read is timed apart, in the counter reminder_read_cpu_ms.
#include "core/log/CoreOptions.h"
#include "core/paths/Profile.h"
#include "db/FirebirdRoot.h"
#include "itemman/CItemObjMan.h"
#include "itemman/IItemManagerHost.h"
#include "platform/window/MessageCore.h"
#include "procs/IPendingReminderTarget.h"
#include "support/TestSupport.h"

#include "bench/BenchAims.h"
#include "bench/EventDatabase100k.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

QRVN_BENCH_AIM("BM_OpenDatabase", "real_time < 300");

// The reminder manager's list as far as the open fills it: the entries are counted and dropped.
class CountingReminderList : public IPendingReminderTarget {
public:
    void AddPending(tagPENDINGREMINDERINFO* entry) override
    {
        delete entry;
        ++m_count;
    }
    int GetPendingCount() const override { return m_count; }
    void Clear() { m_count = 0; }

private:
    int m_count = 0;
};

// The windows the session needs: a hidden frame for its timers, and the list of pending reminders.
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
    IPendingReminderTarget* GetReminderList() override { return &reminders; }

    CountingReminderList reminders;

private:
    HWND m_frame = nullptr;
};

struct OpenSession {
    OpenSession()
    {
        EnsureFirebirdRoot();
        const std::string cached = eventdb::CachedEventDatabase();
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
    double reminderCpuMs = 0;
    int reads = 0;
    for (auto _ : state) {
        if (manager.OpenDatabase(CString(), CString(), TRUE) != 0) {
            state.SkipWithError("the open failed");
            break;
        }
        state.PauseTiming();
        timespec began{}, ended{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &began);
        manager.LoadPendingReminders();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ended);
        reminderCpuMs += double(ended.tv_sec - began.tv_sec) * 1e3 + double(ended.tv_nsec - began.tv_nsec) / 1e6;
        ++reads;
        state.counters["reminders"] = host.reminders.GetPendingCount();
        host.reminders.Clear();
        manager.Disconnect();
        state.ResumeTiming();
    }
    state.counters["folders"] = manager.GetFolderTreeStorage().GetChildCount();
    state.counters["reminder_read_cpu_ms"] = reads > 0 ? reminderCpuMs / reads : 0;
}
BENCHMARK(BM_OpenDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();

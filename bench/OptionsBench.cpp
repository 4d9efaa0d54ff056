// The Options dialog over the item manager's session on a database made by the program's creation
// code: the dialog made and shown at 144 DPI (its General and Calendar pages made, painted once), and
// OK after every page was shown (each page saves, every reaction runs). CPU time of one core.
#include "bench/BenchAims.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/windowing/WindowHelpers.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/CItemObjMan.h"
#include "itemman/ItemManTestSupport.h"
#include "platform/window/WindowPaint.h"
#include "ui/options/COptionsMainDlg.h"
#include "ui/options/IOptionsHost.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/IReminderHost.h"

#include <benchmark/benchmark.h>

QRVN_BENCH_AIM("BM_OptionsShownAt144Dpi", "cpu_time < 60");
QRVN_BENCH_AIM("BM_OptionsOkEveryPage", "cpu_time < 150");

namespace {

class BenchReminderHost : public IReminderHost {
public:
    explicit BenchReminderHost(CItemObjMan& items) : m_items(items) {}
    CItemObjMan* GetItemManager() override { return &m_items; }
    void UpdateObjects(CUpdateObjectsParams&) override {}

private:
    CItemObjMan& m_items;
};

class BenchOptionsHost : public IOptionsHost {
public:
    BenchOptionsHost(CItemObjMan& items, CReminderManager& reminders) : m_items(items), m_reminders(reminders) {}
    CItemObjMan& GetItemManager() override { return m_items; }
    CGlobalOptionsData& GetOptions() override { return options; }
    CReminderManager& GetReminderManager() override { return m_reminders; }
    bool HasHotKeyFrame() override { return true; }
    BOOL UpdateHotKey(int, WORD) override { return TRUE; }
    CalendarOptionValues GetCalendarOptions() override { return calendar; }
    void SetCalendarOptions(const CalendarOptionValues& values) override { calendar = values; }
    CString GetProgramPath() override { return CString(); }
    void ApplyColorTheme() override {}

    CGlobalOptionsData options;
    CalendarOptionValues calendar;

private:
    CItemObjMan& m_items;
    CReminderManager& m_reminders;
};

struct Fixture {
    Fixture() { host.options.Load(); }
    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
    BenchReminderHost reminderHost{session.item};
    CReminderManager reminders{reminderHost};
    BenchOptionsHost host{session.item, reminders};
};

void BM_OptionsShownAt144Dpi(benchmark::State& state)
{
    Fixture f;
    SetScreenDpi(144, 144);
    for (auto _ : state) {
        COptionsMainDlg dialog(f.host, nullptr);
        if (!dialog.Create(COptionsMainDlg::kTemplateId, nullptr)) {
            state.SkipWithError("the dialog was not made");
            break;
        }
        dialog.ShowWindow(SW_SHOW);
        ::UpdateWindow(dialog.GetSafeHwnd());
        dialog.DestroyWindow();
    }
    SetScreenDpi(96, 96);
}

void BM_OptionsOkEveryPage(benchmark::State& state)
{
    Fixture f;
    for (auto _ : state) {
        state.PauseTiming();
        COptionsMainDlg dialog(f.host, nullptr);
        if (!dialog.Create(COptionsMainDlg::kTemplateId, nullptr)) {
            state.SkipWithError("the dialog was not made");
            break;
        }
        for (int page = COptionsMainDlg::kPageCount - 1; page >= 0; --page)
            dialog.ShowPage(page);
        state.ResumeTiming();
        dialog.SendMessage(WM_COMMAND, IDOK);
        state.PauseTiming();
        if (dialog.GetOkSteps().size() < 7)
            state.SkipWithError("a page kept the dialog open");
        dialog.DestroyWindow();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_OptionsShownAt144Dpi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OptionsOkEveryPage)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

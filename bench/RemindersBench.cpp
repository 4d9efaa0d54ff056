// The reminder manager's periodic poll over 5,000 pending reminders of which none is due: the due
// test runs over the in-memory list only. CPU time of one core.
#include "bench/BenchAims.h"

#include "core/dates/DateTimeUtils.h"
#include "itemman/CItemObjMan.h"
#include "support/TestSupport.h"
#include "ui/reminders/CReminderManager.h"
#include "ui/reminders/IReminderHost.h"

#include <benchmark/benchmark.h>

QRVN_BENCH_AIM("BM_PollFiveThousandPendingNoneDue", "cpu_time < 0.2");

namespace {

constexpr int kPending = 5000;

class BenchHost : public IReminderHost {
public:
    CItemObjMan* GetItemManager() override { return &items; }
    void UpdateObjects(CUpdateObjectsParams&) override {}
    CItemObjMan items;
};

void BM_PollFiveThousandPendingNoneDue(benchmark::State& state)
{
    testsupport::TempHome home;
    BenchHost host;
    CReminderManager manager(host);
    manager.PrepareSessionLoad();
    const COleDateTime later = GetCurrentDateTime() + COleDateTimeSpan(0, 1, 0, 0);
    for (int i = 0; i < kPending; ++i) {
        auto* entry = new CPendingReminderInfo;
        entry->kind = 3;
        entry->uid = i + 1;
        entry->reminderTime = later + COleDateTimeSpan(0, 0, i % 600, 0);
        entry->name = u"Meeting";
        manager.AddPending(entry);
    }
    for (auto _ : state)
        manager.Poll();
    if (manager.GetPendingCount() != kPending)
        state.SkipWithError("a reminder fired");
}

} // namespace

BENCHMARK(BM_PollFiveThousandPendingNoneDue)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// A synchronization session over a real database and the in-memory Google side, with 1,000 and 10,000
// events a side of which 10 % changed on Google since the last session: the session reads both sides,
// pairs the records by id, writes the changed events and their binding rows in one transaction. The
// time per record should stay near constant from 1,000 to 10,000 (pairing through the id index, no
// scans of one list per record of the other).
#include "sync/SyncEngineSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

struct Calendar {
    explicit Calendar(int count) : size(count)
    {
        db.AddEvents(100000, count);
        auto first = db.NewManager();
        first->RunSession(); // binds every event to its Google copy
    }
    // Changes the next tenth of the Google events.
    void ChangeTenth()
    {
        const int step = 10;
        int index = 0;
        for (auto& [id, event] : db.remote) {
            if (index++ % step == round % step) {
                event.name += u"*";
                event.modified = synctest::LocalNowPlus(5);
                ++event.version;
            }
        }
        ++round;
    }

    testsupport::TempHome home;
    synctest::EngineLog log;
    synctest::EngineDatabase db;
    int size;
    int round = 0;
};

void BM_SyncSession(benchmark::State& state)
{
    Calendar calendar(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        calendar.ChangeTenth();
        auto manager = calendar.db.NewManager();
        state.ResumeTiming();
        const HRESULT hr = manager->RunSession();
        if (hr != 0)
            state.SkipWithError("the session failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["records"] = double(state.range(0));
}

} // namespace

BENCHMARK(BM_SyncSession)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();

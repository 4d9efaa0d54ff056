// The first full synchronization of a calendar with 1,000 and 10,000 events a side, as the Google run
// makes it: the session runner over a real database and the fake Calendar v3 on the loopback address.
// Every local event goes to Google one request each, every Google event is added locally, and no
// event of one side looks like one of the other, so each is also tried for content binding. The
// time per event should stay near constant from 1,000 to 10,000 (id and content lookups through
// indexes, no scans of one list per record of the other).
#include "sync/GoogleSyncTestSupport.h"
#include "sync/SyncEngineSupport.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/paths/SyncSupport.h"
#include "items/CCategoryMan.h"
#include "online/CGoogleAccountInfo.h"
#include "online/CGoogleFolderInfo.h"
#include "support/ScopedCoreOptions.h"
#include "support/TestSupport.h"
#include "support/online/FakeCalendarV3.h"
#include "support/online/FakeGoogleServer.h"
#include "support/online/ScopedGoogleEndpoints.h"
#include "sync/SyncGoogleRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Both sides of one first synchronization, made before the clock runs.
struct FirstSync {
    explicit FirstSync(int count)
    {
        zones->Load();
        const CString path = dir.WFile("tzi.ini");
        CTimeZoneInfoStorage::WriteTziIni(path);
        zones->SetTziIniPath(path);
        options.Change([this](CCoreOptions& o) { o.timeZones = zones; });
        db.Db().Exec("UPDATE S_DEVICE SET DEVICEID = '" +
                     std::string(CStringA(BuildSyncDeviceId(u"anna@example.org").GetString()).GetString()) + "'");
        db.AddEvents(100000, count);
        calendar.AddCalendar("primary", "Work", "Europe/Berlin");
        for (int i = 0; i < count; ++i) {
            char start[40], end[40];
            std::snprintf(start, sizeof start, "2027-%02d-%02dT%02d:%02d:00Z", 1 + i / 2000 % 12, 1 + i / 80 % 25,
                          i / 4 % 20, i % 4 * 15);
            std::snprintf(end, sizeof end, "2027-%02d-%02dT%02d:%02d:00Z", 1 + i / 2000 % 12, 1 + i / 80 % 25,
                          i / 4 % 20 + 1, i % 4 * 15);
            calendar.Insert("primary", "{\"summary\":\"Google " + std::to_string(i) + "\",\"start\":{\"dateTime\":\"" +
                                           start + "\"},\"end\":{\"dateTime\":\"" + end + "\"}}");
        }
        account.m_deviceRow = synctest::kDevice;
        account.m_email = u"anna@example.org";
        folder.m_itemKind = 3;
        folder.m_selected = 1;
        folder.m_localFolder = db.Folder();
        folder.m_googleId = u"primary";
    }

    HRESULT Run()
    {
        int local = 0, remote = 0;
        return SyncGoogleCalendarFolder(nullptr, 0x04010000, db.Manager(), categories, account, service, folder, true,
                                        local, remote);
    }

    testsupport::TempHome home;
    testsupport::TempDir dir;
    synctest::EngineLog log;
    std::shared_ptr<CTimeZoneInfoStorage> zones = std::make_shared<CTimeZoneInfoStorage>();
    ScopedCoreOptions options;
    synctest::EngineDatabase db;
    testsupport::FakeGoogleServer server;
    testsupport::ScopedGoogleEndpoints endpoints{server};
    testsupport::FakeCalendarV3 calendar{server};
    synctest::TestGoogleService service;
    CCategoryMan categories;
    CGoogleAccountInfo account;
    CGoogleFolderInfo folder;
};

void BM_FirstFullSync(benchmark::State& state)
{
    const int count = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto sides = std::make_unique<FirstSync>(count);
        state.ResumeTiming();
        if (sides->Run() != 0)
            state.SkipWithError("the session failed");
        state.PauseTiming();
        if (sides->calendar.EventIds("primary").size() != size_t(2 * count))
            state.SkipWithError("Google does not hold both sides' events");
        sides.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 2 * count);
    state.counters["events a side"] = double(count);
    state.counters["us per event"] =
        benchmark::Counter(double(2 * count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(BM_FirstFullSync)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

BENCHMARK_MAIN();

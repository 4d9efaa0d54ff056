// The Google side of a first full synchronization of a calendar: every event listed page by page
// from the fake Calendar API and read into records. Run for 1,000 and 10,000 events; the counter
// "per_event" should stay nearly constant as the calendar grows.
#include "core/dates/CTimeZoneInfoStorage.h"
#include "online/CServiceGCal.h"
#include "online/GoogleEndpoints.h"
#include "sync/CSyncObj.h"
#include "sync/CSyncStorageGoogleEvents.h"
#include "sync/IGoogleSessionHost.h"
#include "support/online/FakeCalendarV3.h"
#include "support/online/FakeGoogleServer.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Loads a calendar's events through CSyncStorageGoogleEvents from a fake server and checks that
// one record per event arrives. The host stands in for the sync session with fixed answers: a full
// synchronization is required, and no record is ever found, so nothing loaded is matched with an
// earlier one. It owns the records handed to AddGoogleRecord and deletes them in Clear.
class BenchHost : public IGoogleSessionHost {
public:
    ~BenchHost() override { Clear(); }
    void Clear()
    {
        for (CSyncObj* record : records)
            delete record;
        records.clear();
    }
    void ReportError(HRESULT, const CString&) override {}
    bool IsFullSyncRequired() const override { return true; }
    void SetFullSyncRequired(int) override {}
    bool IsFastRun() const override { return false; }
    std::vector<CSyncObj*>& GoogleRecords() override { return records; }
    void AddGoogleRecord(CSyncObj* record) override { records.push_back(record); }
    CSyncObj* FindGoogleRecord(const CString&) override { return nullptr; }
    CSyncObj* FindLocalRecord(const CString&) override { return nullptr; }
    HRESULT SaveAccountRecord(const std::vector<BYTE>&) override { return 0; }
    std::vector<CSyncObj*> records;
};

void FirstFullLoad(benchmark::State& state)
{
    const int count = int(state.range(0));
    testsupport::FakeGoogleServer server;
    const CStringA base(server.BaseUrl().c_str());
    // The endpoints are global to the process, so the old ones are kept and put back at the end.
    // All four point to the fake server, and must do so before the service makes a request.
    const GoogleEndpoints saved = GetGoogleEndpoints();
    SetGoogleEndpoints(GoogleEndpoints{base, base, base, base});
    testsupport::FakeCalendarV3 calendar(server);
    calendar.AddCalendar("bench@group", "Bench", "UTC");
    for (int i = 0; i < count; ++i)
        calendar.Insert("bench@group", "{\"summary\":\"Event " + std::to_string(i) +
                                           "\",\"description\":\"Line one\\nLine two\","
                                           "\"start\":{\"dateTime\":\"2030-01-01T10:00:00Z\"},"
                                           "\"end\":{\"dateTime\":\"2030-01-01T11:00:00Z\"},"
                                           "\"reminders\":{\"useDefault\":false,\"overrides\":"
                                           "[{\"method\":\"popup\",\"minutes\":10}]}}");
    CTimeZoneInfoStorage zones;
    zones.Load();
    CServiceGCal service;
    service.EnsureHandle();
    service.m_gzip = 0;
    service.m_clockCheck = 0;
    service.SetTokens(u"bench@example.com", u"ya29.fake-0", u"1//refresh");
    BenchHost host;
    for (auto _ : state) {
        CSyncStorageGoogleEvents storage(CGoogleAccountInfo(), &service, &zones);
        storage.host = &host;
        storage.collectionId = u"bench@group";
        // At most 1,000 events a page, so the run with 10,000 needs at least ten requests.
        storage.itemsPerRequest = 1000;
        if (storage.LoadEvents() != 0 || int(host.records.size()) != count)
            state.SkipWithError("the load failed");
        state.PauseTiming();
        // Deleting the records is not timed. It is also needed for the check above: without it the
        // second round would count twice the events.
        host.Clear();
        state.ResumeTiming();
    }
    // The inverted rate gives seconds per event: 10,000 events loaded in 2 s a round show as
    // 0.0002.
    state.counters["per_event"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    SetGoogleEndpoints(saved);
}

} // namespace

// Each size runs the function anew, with its own server, calendar and host.
BENCHMARK(FirstFullLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();

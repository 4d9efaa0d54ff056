// How fast a view gets the occurrences of a recurring event over a range (the calendar's hot path),
// and how fast the reminder search walks occurrences in the order the user sees them. A series with
// many stored exceptions is the costly case: each occurrence looks its exception up.
#include "items/CEnumVInstancesInfo.h"
#include "items/CEventObj.h"
#include "platform/dates/TimeZones.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

// A month walked over a daily series with 2,190 stored exceptions: they are found by date, not by a walk over all.
QRVN_BENCH_AIM("BM_VisibleWalkMonth/1", "cpu_time <= 1000000");

namespace {

TIME_ZONE_INFORMATION UtcZone()
{
    TIME_ZONE_INFORMATION zone{};
    platform::MakeZoneRecord("Etc/UTC", u"UTC", u"UTC", zone);
    return zone;
}

// A daily series from 2020 with every seventh occurrence moved by an hour.
void MakeSeries(CEventObj& event, int movedEvery)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    const COleDateTime start(2020, 1, 1, 9, 0, 0);
    event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"", u"");
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, start, COleDateTime());
    for (int day = 0; day < 365 * 6; day += movedEvery) {
        const COleDateTime date = start + COleDateTimeSpan(double(day));
        if (CEventInstance* exception = event.GetException(date, TRUE))
            exception->SetStartEnd(FALSE, date + COleDateTimeSpan(0, 1, 0, 0), date + COleDateTimeSpan(0, 2, 0, 0));
    }
}

void BM_EnumerateYear(benchmark::State& state)
{
    setenv("TZ", "Etc/UTC", 1);
    ::tzset();
    CEventObj event;
    MakeSeries(event, int(state.range(0)));
    int64_t found = 0;
    for (auto _ : state) {
        CEnumVInstancesInfo cursor(nullptr, &event);
        cursor.SetRange(TRUE, COleDateTime(2024, 1, 1, 0, 0, 0), COleDateTime(2025, 1, 1, 0, 0, 0));
        while (event.MatchesFilter(cursor))
            ++found;
    }
    state.SetItemsProcessed(found);
}
BENCHMARK(BM_EnumerateYear)->Arg(7)->Arg(1);

void BM_VisibleWalkMonth(benchmark::State& state)
{
    setenv("TZ", "Etc/UTC", 1);
    ::tzset();
    CEventObj event;
    MakeSeries(event, int(state.range(0)));
    int64_t found = 0;
    for (auto _ : state) {
        COccurrenceCursor cursor;
        for (int i = 0; i < 31 && event.GetNextVisibleOccurrence(COleDateTime(2024, 3, 1, 0, 0, 0), cursor); ++i)
            ++found;
    }
    state.SetItemsProcessed(found);
}
BENCHMARK(BM_VisibleWalkMonth)->Arg(7)->Arg(1);

} // namespace

BENCHMARK_MAIN();

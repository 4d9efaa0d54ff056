// The month view's table at 1920 x 1080 with a month of 1,000 events (100 of them over several days)
// added, laid out and painted, as one reload and paint do; and the date navigator's marks of three
// months read from a database of 100,000 events (EventDatabase100k.h) in its own read-only
// transaction. CPU time of one core.
#include "bench/BenchAims.h"

#include "bench/EventDatabase100k.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "framework/CWnd.h"
#include "items/CEventObj.h"
#include "items/views/CAddInstanceParams.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/calendar/CDatePickerManEx.h"
#include "ui/calendar/CMonthTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/controls/CBaseWnd.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

QRVN_BENCH_AIM("BM_MonthOf1000Events", "cpu_time < 16");
QRVN_BENCH_AIM("BM_NavigatorMarksOfThreeMonths", "cpu_time < 30");

namespace {

std::vector<std::unique_ptr<CEventObj>> MakeMonth()
{
    TIME_ZONE_INFORMATION zone{};
    // The events take the zone of the machine, for both start and end.
    GetTimeZoneInformation(&zone);
    std::vector<std::unique_ptr<CEventObj>> events;
    for (int i = 0; i < 1000; ++i) {
        auto event = std::make_unique<CEventObj>();
        event->SetUid(i + 1);
        event->SetName(CString(u"Project review with the design team ") + CString(std::to_string(i).c_str()));
        // The events go round the 31 days of March 2027. As 1,000 is 32 * 31 + 8, the first eight
        // days get 33 starts each and the others 32.
        const COleDateTime day = COleDateTime(2027, 3, 1, 0, 0, 0) + COleDateTimeSpan(i % 31, 0, 0, 0);
        // For i = 10 the length is 2 + 1 = 3 days, from 11 to 14 March. Events starting late run
        // past the month: i = 30 goes from 31 March to 2 April. The other 900 last one hour and
        // start between 8:00 and 16:00, such as 13:00 for i = 5.
        if (i % 10 == 0) // a hundred over two to four days
            event->SetTimes(TRUE, day, day + COleDateTimeSpan(2 + i % 3, 0, 0, 0), &zone, &zone, u"", u"", u"", u"");
        else
            event->SetTimes(FALSE, day + COleDateTimeSpan(0, 8 + i % 9, 0, 0), day + COleDateTimeSpan(0, 9 + i % 9, 0, 0),
                            &zone, &zone, u"", u"", u"", u"");
        events.push_back(std::move(event));
    }
    return events;
}

void BM_MonthOf1000Events(benchmark::State& state)
{
    testsupport::TempHome home;
    RegisterUiImageResources();
    InitDateTimeFormats();
    LoadUiResources();
    LoadSettingsColors();
    // Written after the temporary home exists and before LoadSettings is called on the table.
    WriteProfileInt(u"Calendar\\Month", u"WT", 1);
    const auto events = MakeMonth();
    CWnd host;
    // The table is a child window and needs a parent, which this plain popup of the same size
    // provides.
    host.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1920, 1080}, nullptr, 0);
    CMonthTable table;
    table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, &host, 1);
    // The table is measured and painted on this sheet rather than in its window. Fonts, row
    // metrics, layout and drawing all use the same device context, so the measured text sizes fit
    // what is drawn.
    testsupport::CDrawingSheet sheet(1920, 1080, 96);
    table.LoadSettings(1);
    table.CreateFonts(sheet.Dc(), u"Calendar\\Month");
    // The row metrics depend on the fonts, so they are calculated after CreateFonts.
    table.CalcRowMetrics(sheet.Dc());
    table.UpdateColors();
    // The shown month has to be the one MakeMonth fills; with another date most of the events
    // would lie outside the view.
    table.ShowDate(COleDateTime(2027, 3, 15, 0, 0, 0), FALSE);
    CAddInstanceParams params;
    int drawn = 0;
    for (auto _ : state) {
        // Without emptying the table, each pass would add the same events again and the work would
        // grow with the iterations.
        table.DeleteAllVisualItems();
        for (const auto& event : events)
            table.AddItemOccurrences(*event, params);
        // The order is fixed: layout places the items in their sorted order, and drawing needs the
        // places that layout gave them.
        table.SortItems();
        table.Layout(sheet.Dc());
        table.Draw(sheet.Dc());
        drawn = table.GetVisualItemCount();
    }
    state.counters["drawn"] = double(drawn);
    // The child goes before its parent, while its window handle is still valid.
    table.DestroyWindow();
    host.DestroyWindow();
}
// CPU time is taken for the whole process, so work done on other threads would count towards the
// aim too.
BENCHMARK(BM_MonthOf1000Events)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_NavigatorMarksOfThreeMonths(benchmark::State& state)
{
    testsupport::TempHome home;
    testsupport::TempDir dir;
    const std::string path = dir.File("navigator.fdb");
    // The benchmark opens a copy in its temporary folder, so the cached file stays as it is for
    // later runs.
    dbtest::CopyCachedDatabase(eventdb::CachedEventDatabase(), path);
    CDbManager db;
    if (eventdb::Connect(db, path) != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    db.SetConnected(1); // as the item manager marks an opened session
    CWnd host;
    host.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 400, 900}, nullptr, 0);
    CDatePickerManEx navigator;
    navigator.SetMargins(RECT{0, 2, 2, 0});
    navigator.SetFocusDate(COleDateTime(2025, 3, 12, 0, 0, 0));
    navigator.LoadSettings(host.m_hWnd);
    const SIZE block = navigator.GetMonthSize();
    // The grid gets room for one month across and three down. The single 2 in each sum matches the
    // right and top margins set above, and 2 * 2 is left for the two gaps between three months.
    // With a block 150 high the height is 450 + 4 + 2 = 456.
    navigator.RecalcGrid(block.cx + 2, 3 * block.cy + 2 * 2 + 2, TRUE);
    navigator.SetDataSource(&db, u"Local", nullptr, nullptr);
    navigator.SetReady(TRUE);
    int marks = 0;
    for (auto _ : state) {
        // The marks of the previous pass are dropped first, so that each pass loads them afresh.
        navigator.ResetDayData();
        navigator.LoadDayData(nullptr);
        // Set back in each pass, so the counter reports the marks of one load and not a sum over
        // all iterations.
        marks = 0;
        // One running index covers all months: the cells of month m start at m * kDatePickerCells.
        for (int cell = 0; cell < navigator.GetMonthCount() * kDatePickerCells; ++cell)
            marks += navigator.GetDay(cell).m_items.GetSize();
    }
    state.counters["months"] = double(navigator.GetMonthCount());
    state.counters["marks"] = double(marks);
    host.DestroyWindow();
    // The connected mark set by hand above is taken back before the connection itself is closed.
    db.SetConnected(0);
    db.Disconnect(FALSE);
}
BENCHMARK(BM_NavigatorMarksOfThreeMonths)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();

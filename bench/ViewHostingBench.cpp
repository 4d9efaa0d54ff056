// A calendar table of six weeks filled with the occurrences of 1,000 events (a hundred weekly and
// daily series among them) and sorted, as a reload does once the items are in memory; one changed
// event taken through a view's change road among 2,000 drawn items; and 500 drawn items painted on a
// 96-DPI sheet. CPU time of one core. The reload's database road (the item
// manager reading the range) is not part of this measure.
#include "bench/BenchAims.h"

#include "core/dates/DateTimeTexts.h"
#include "core/dates/RecurrenceFlags.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CAddInstanceParams.h"
#include "items/views/CCalendarVisualItem.h"
#include "items/views/CUpdateObjectsParams.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/CBaseViewWnd.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Exercises the month table without creating a window for it: events are expanded into drawn
// items, changed through a view, or drawn straight onto a sheet. The fill benchmark rebuilds the
// whole table in each iteration, the change benchmark keeps one table and replaces a single event
// in it, and the drawing benchmark bypasses the table's own list and hands it items with ready
// rectangles. Dates are fixed, so the amount of work does not depend on the day of the run.
QRVN_BENCH_AIM("BM_FillSixWeeks", "cpu_time < 100");
QRVN_BENCH_AIM("BM_Draw500Items", "cpu_time < 8");
QRVN_BENCH_AIM("BM_ChangeOneAmong2000", "cpu_time < 2");

namespace {

// Shows 42 days from Monday 26 February to Sunday 7 April 2024. The generated events start inside
// this range.
class MonthTable : public CBaseTableCalendar {
public:
    MonthTable()
    {
        m_nTableType = tabletype::kMonth;
        SetShownDates(COleDateTime(2024, 2, 26, 0, 0, 0), 42);
    }
};

// Spreads one-hour events over the 42 days, starting between 8:00 and 17:59. Every tenth is a
// series: weekly on Mondays if i divides by 20, otherwise daily. For example, i = 10 is a daily
// series at 8:10, first placed on 7 March.
std::vector<std::unique_ptr<CEventObj>> MakeEvents()
{
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    std::vector<std::unique_ptr<CEventObj>> events;
    for (int i = 0; i < 1000; ++i) {
        auto event = std::make_unique<CEventObj>();
        event->SetUid(i + 1);
        event->SetName(CString(u"Event ") + CString(std::to_string(i).c_str()));
        const COleDateTime start = COleDateTime(2024, 2, 26, 8, 0, 0) + COleDateTimeSpan(i % 42, i % 10, (i * 7) % 60, 0);
        event->SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"", u"");
        // The series starts 60 days before the event's own date. Even the latest date, 41 days
        // into the range, thus gives a series that began 19 days before the first shown day, so
        // all of them are already running when the table opens.
        if (i % 10 == 0) // a hundred series: weekly and daily
            event->SetRecurrence((i % 20 == 0 ? recur::kWeekly | recur::kMonday : recur::kDaily) | recur::kIntervalForm,
                                 1, 1, 0, 0, start - COleDateTimeSpan(60.0), COleDateTime());
        events.push_back(std::move(event));
    }
    return events;
}

void BM_FillSixWeeks(benchmark::State& state)
{
    testsupport::TempHome home;
    const auto events = MakeEvents();
    MonthTable table;
    CAddInstanceParams params;
    size_t drawn = 0;
    // The events are made once, outside the loop. An iteration covers emptying the table,
    // expanding every event into its occurrences and one sort at the end.
    for (auto _ : state) {
        table.DeleteAllVisualItems();
        for (const auto& event : events)
            table.AddItemOccurrences(*event, params);
        table.SortItems();
        drawn = size_t(table.GetVisualItemCount());
    }
    state.counters["drawn"] = double(drawn);
}
// MeasureProcessCPUTime counts the CPU time of all the process's threads, not just of the one
// running the loop.
BENCHMARK(BM_FillSixWeeks)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_ChangeOneAmong2000(benchmark::State& state)
{
    testsupport::TempHome home;
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    MonthTable table;
    CFolderInfo folder;
    // The same folder uid that the events below carry, so that they belong to a folder the table
    // lists.
    folder.m_uid = 7;
    folder.m_folderType = foldertype::kEvents;
    table.m_folders.Add(folder);
    CAddInstanceParams params;
    // Day and hour follow from the arguments, so calling it again with the same uid and another
    // hour gives the same event moved within its day.
    auto single = [&zone](int uid, int hour) {
        CEventObj event;
        event.SetUid(uid);
        event.SetFolderUid(7);
        event.SetName(u"Review");
        const COleDateTime start = COleDateTime(2024, 2, 26, 0, 0, 0) + COleDateTimeSpan(uid % 42, hour, 0, 0);
        event.SetTimes(FALSE, start, start + COleDateTimeSpan(0, 1, 0, 0), &zone, &zone, u"", u"", u"", u"");
        return event;
    };
    for (int uid = 1; uid <= 2000; ++uid) {
        CEventObj event = single(uid, 8 + uid % 9);
        table.AddItemOccurrences(event, params);
    }
    table.SortItems();
    // Declared after the table it points to, so the view is destroyed first.
    CBaseViewWnd view;
    view.AddTable(&table);
    int hour = 8;
    for (auto _ : state) {
        CUpdateObjectsParams changes(updateop::kSaved, 0, 0);
        // Event 1000 lies on 31 March (1000 % 42 = 34 days in). The assignment inside the call
        // flips the hour, 9, 8, 9 and so on, so each save after the first moves the event from
        // where the previous one put it. Building the new event is part of the time.
        changes.m_items.Add(new CEventObj(single(1000, hour = hour == 8 ? 9 : 8)));
        view.OnItemsChanged(changes);
    }
    // Each event has a single occurrence, so a figure other than 2,000 would mean that the changes
    // added or lost items instead of replacing one.
    state.counters["drawn"] = double(table.GetVisualItemCount());
}
BENCHMARK(BM_ChangeOneAmong2000)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_Draw500Items(benchmark::State& state)
{
    testsupport::TempHome home;
    RegisterUiImageResources();
    InitDateTimeFormats();
    auto resources = std::make_unique<PV_DATA>();
    LoadUiResources();
    LoadSettingsColors();
    testsupport::CDrawingSheet sheet(1920, 1080, 96);
    MonthTable table;
    table.CreateFonts(sheet.Dc(), u"Month View");
    table.CalcRowMetrics(sheet.Dc());
    table.m_bShowStartTime = table.m_bShowEndTime = table.m_bShowLocation = TRUE;
    std::vector<std::unique_ptr<CCalendarVisualItem>> items;
    for (int i = 0; i < 500; ++i) {
        auto item = std::make_unique<CCalendarVisualItem>();
        // Seven is tested before eleven, so 77 becomes a task, not a note. The mix is 72 tasks, 39
        // notes and 389 events.
        item->m_kind = i % 7 == 0 ? itemkind::kTask : (i % 11 == 0 ? itemkind::kNote : itemkind::kEvent);
        item->m_uid = i + 1;
        item->m_caption = u"Project review with the design team";
        item->m_location = u"Room 4.12";
        item->m_begin = COleDateTime(2024, 3, 4, 9, 0, 0);
        // Every fifth item ends two days later, on 6 March; the flag below uses the same condition
        // and has to agree with these dates.
        item->m_end = COleDateTime(2024, 3, i % 5 == 0 ? 6 : 4, 10, 30, 0);
        item->m_flags = i % 5 == 0 ? rowflag::kSpansDays : 0;
        // Twenty columns of 96 pixels fill the width of 1920, and 25 rows of 40 end at 998 within
        // the height of 1080. Heights of 18 or 38 keep the items apart, so none paints over
        // another and all lie on the sheet.
        const int column = i % 20, row = i / 20;
        item->SetRect(column * 96, row * 40, column * 96 + 94, row * 40 + (i % 3 == 0 ? 38 : 18));
        items.push_back(std::move(item));
    }
    for (auto _ : state)
        for (auto& item : items)
            table.DrawItem(sheet.Dc(), 0, item.get(), *item);
}
BENCHMARK(BM_Draw500Items)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();

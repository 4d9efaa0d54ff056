// The calendar print styles on an A4 page in 0.1 mm (a drawing sheet of the page at 150 dots an inch):
// a weekly calendar page and a weekly agenda page of 200 events laid out and drawn, a month page of 1,000 items laid out and
// drawn, and the page count of a 31-day details job of 500 items with notes. The items are the job's
// own (as for a selection), so that the numbers are the layout's and the drawing's. CPU time of one core.
#include "bench/BenchAims.h"

#include "core/dates/DateTimeTexts.h"
#include "core/paths/Profile.h"
#include "draw/Gdi.h"
#include "items/CEventObj.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/printing/CDetailsRangeViewPrintWnd.h"
#include "ui/printing/CMonthViewPrintWnd.h"
#include "ui/printing/CMultiDayViewPrintWnd.h"
#include "ui/printing/CWeekAgendaViewPrintWnd.h"
#include "ui/views/CPrintInfoVL.h"

#include <benchmark/benchmark.h>

#include <memory>

QRVN_BENCH_AIM("BM_WeeklyPageOf200Events", "cpu_time < 30");
QRVN_BENCH_AIM("BM_WeeklyAgendaPageOf200Events", "cpu_time < 30");
QRVN_BENCH_AIM("BM_MonthPageOf1000Items", "cpu_time < 40");
QRVN_BENCH_AIM("BM_DetailsPageCountOf500Items", "cpu_time < 500");

namespace {

constexpr RECT kLandscapeBody{100, -100, 2870, -2000};
constexpr RECT kPortraitBody{100, -100, 2000, -2870};

// Events from the first day over the days, a tenth of them all-day over two to four days.
void AddEvents(CPrintInfoVL& job, int count, int days, bool notes)
{
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    CString text;
    for (int i = 0; i < 12; ++i)
        text += u"Bring the signed contract and the revised budget for the second quarter. ";
    for (int i = 0; i < count; ++i) {
        auto event = std::make_unique<CEventObj>();
        event->SetUid(i + 1);
        event->SetName(CString(u"Project review with the design team ") + CString(std::to_string(i).c_str()));
        const COleDateTime day = COleDateTime(2027, 3, 1, 0, 0, 0) + COleDateTimeSpan(i % days, 0, 0, 0);
        if (i % 10 == 0)
            event->SetTimes(TRUE, day, day + COleDateTimeSpan(2 + i % 3, 0, 0, 0), &zone, &zone, u"", u"", u"", u"");
        else
            event->SetTimes(FALSE, day + COleDateTimeSpan(0, 8 + i % 9, 0, 0), day + COleDateTimeSpan(0, 9 + i % 9, 0, 0),
                            &zone, &zone, u"", u"", u"", u"");
        if (notes)
            event->SetNotesText(text, 4000);
        job.m_items.push_back(std::move(event));
    }
}

// The job's steps on the window up to its fonts; the window belongs to the job.
template <typename Window>
Window& Prepare(CPrintInfoVL& job, std::unique_ptr<Window> window, int style, const COleDateTime& first,
                const COleDateTime& last, HDC dc)
{
    job.m_nStyle = style;
    Window& result = *window;
    job.m_pPrintWnd = std::move(window);
    result.PreparePrintJob(job);
    job.ApplySettings();
    job.m_dtRangeStart = first;
    job.m_dtRangeEnd = last;
    result.AdjustPrintRange(job.m_dtRangeStart, job.m_dtRangeEnd);
    job.PrepareDC(dc);
    return result;
}

// A landscape page of a calendar style laid out and drawn again and again (its overflow pages off).
template <typename Window>
void TimeCalendarPage(benchmark::State& state, const char16_t* section, std::unique_ptr<Window> made, int style,
                      const COleDateTime& first, const COleDateTime& last, int events, int days)
{
    testsupport::TempHome home;
    InitDateTimeFormats();
    WriteProfileInt(section, u"POI", 0);
    testsupport::CDrawingSheet sheet(2970 * 150 / 254, 2100 * 150 / 254, 150);
    SetMapMode(sheet.Dc(), MM_LOMETRIC);
    CPrintInfoVL job;
    auto& window = Prepare(job, std::move(made), style, first, last, sheet.Dc());
    AddEvents(job, events, days, false);
    window.CountPrintPages(sheet.Dc(), job, kLandscapeBody);
    for (auto _ : state) {
        job.m_nCurPage = 1;
        job.m_nLastLaidOutPage = 0;
        window.PrintPage(sheet.Dc(), kLandscapeBody, job);
    }
    state.counters["items"] = double(window.GetTablePrinter()->GetVisualItemCount());
}

void BM_WeeklyPageOf200Events(benchmark::State& state)
{
    const COleDateTime wednesday(2027, 3, 3, 0, 0, 0);
    TimeCalendarPage(state, u"Printing\\Calendar\\Week\\Calendar",
                     std::make_unique<CMultiDayViewPrintWnd>(multidayview::kFullWeek), 2, wednesday, wednesday, 200, 7);
}
BENCHMARK(BM_WeeklyPageOf200Events)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_WeeklyAgendaPageOf200Events(benchmark::State& state)
{
    const COleDateTime wednesday(2027, 3, 3, 0, 0, 0);
    TimeCalendarPage(state, u"Printing\\Calendar\\Week\\Agenda", std::make_unique<CWeekAgendaViewPrintWnd>(), 3,
                     wednesday, wednesday, 200, 7);
}
BENCHMARK(BM_WeeklyAgendaPageOf200Events)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MonthPageOf1000Items(benchmark::State& state)
{
    TimeCalendarPage(state, u"Printing\\Calendar\\Month", std::make_unique<CMonthViewPrintWnd>(), 4,
                     COleDateTime(2027, 3, 1, 0, 0, 0), COleDateTime(2027, 3, 31, 0, 0, 0), 1000, 31);
}
BENCHMARK(BM_MonthPageOf1000Items)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_DetailsPageCountOf500Items(benchmark::State& state)
{
    testsupport::TempHome home;
    InitDateTimeFormats();
    WriteProfileInt(u"Printing\\Details", u"SN", 1);
    testsupport::CDrawingSheet sheet(2100 * 150 / 254, 2970 * 150 / 254, 150);
    SetMapMode(sheet.Dc(), MM_LOMETRIC);
    CPrintInfoVL job;
    auto& window = Prepare(job, std::make_unique<CDetailsRangeViewPrintWnd>(), 6, COleDateTime(2027, 3, 1, 0, 0, 0),
                           COleDateTime(2027, 3, 31, 0, 0, 0), sheet.Dc());
    AddEvents(job, 500, 31, true);
    window.LoadPrintItems(job); // the job's own items into the list
    int pages = 0;
    for (auto _ : state) {
        job.m_nLayoutPass = 1;
        pages = window.CountPrintPages(sheet.Dc(), job, kPortraitBody);
        job.m_nLayoutPass = 0;
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_DetailsPageCountOf500Items)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();

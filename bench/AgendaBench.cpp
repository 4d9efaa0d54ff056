// The agenda at 1920 x 1080 over 366 days: 5,000 rows added, sorted and laid out as one reload does; a
// paint of the full window; a page step (Page Down, Home at the end, with the repaint). And the agenda
// pad's seven days read from a database of 100,000 events (EventDatabase100k.h) as the agenda bar
// reloads it, in its own read-only transaction. CPU time of one core.
#include "bench/BenchAims.h"

#include "bench/EventDatabase100k.h"

#include "core/dates/DateTimeTexts.h"
#include "framework/CWnd.h"
#include "items/CEventObj.h"
#include "items/CFolderInfo.h"
#include "items/views/CAddInstanceParams.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "platform/dates/Clock.h"
#include "platform/dates/SystemTimeCalls.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "support/TestSupport.h"
#include "support/draw/DrawTestSupport.h"
#include "ui/calendar/AgendaEnumCallback.h"
#include "ui/calendar/CAgendaPadTable.h"
#include "ui/calendar/CAgendaTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/controls/CBaseWnd.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Times an agenda table filled from events in memory and a narrower agenda pad filled from a
// database, each inside a Google Benchmark loop. MakeYear builds the events, YearAgenda owns the
// windows and the drawing surface, and Fill turns the events into rows. The paint and page
// benchmarks call Fill once before their loops, while the reload benchmark times Fill itself. The
// pad benchmark sets up its own database copy, clock and windows. The aims are bare numbers read
// in the benchmark's unit, so they mean milliseconds only while the registrations keep
// kMillisecond.
QRVN_BENCH_AIM("BM_AgendaOf5000Rows", "cpu_time < 30");
QRVN_BENCH_AIM("BM_AgendaPaintFullHd", "cpu_time < 16");
QRVN_BENCH_AIM("BM_AgendaPageStep", "cpu_time < 4");
QRVN_BENCH_AIM("BM_AgendaPadSevenDaysOf100k", "cpu_time < 30");

namespace {

// Shared by MakeYear and the table's focus date, so that the generated events fall inside the days
// shown.
const COleDateTime kFirstDay(2027, 1, 1, 0, 0, 0);

// 4,950 timed events and 25 all-day events over two days: 5,000 rows over the year.
std::vector<std::unique_ptr<CEventObj>> MakeYear()
{
    TIME_ZONE_INFORMATION zone{};
    GetTimeZoneInformation(&zone);
    std::vector<std::unique_ptr<CEventObj>> events;
    // 4,950 one-day rows plus 25 events of two rows each give the 5,000.
    for (int i = 0; i < 4975; ++i) {
        auto event = std::make_unique<CEventObj>();
        event->SetUid(i + 1);
        event->SetName(CString(u"Project review with the design team ") + CString(std::to_string(i).c_str()));
        // The remainder wraps the events over the 366 days the table shows, 13 or 14 starting on
        // each. Event 370 falls on day 4, 5 January, and its hour is 8 + 370 % 9 = 9, so it runs
        // from 9:00 to 10:00.
        const COleDateTime day = kFirstDay + COleDateTimeSpan(i % 366, 0, 0, 0);
        if (i < 25)
            event->SetTimes(TRUE, day, day + COleDateTimeSpan(2, 0, 0, 0), &zone, &zone, u"", u"", u"", u"");
        else
            event->SetTimes(FALSE, day + COleDateTimeSpan(0, 8 + i % 9, 0, 0), day + COleDateTimeSpan(0, 9 + i % 9, 0, 0),
                            &zone, &zone, u"", u"", u"", u"");
        events.push_back(std::move(event));
    }
    return events;
}

// The agenda table of a full-HD window over the year, its fonts and colours set up.
class YearAgenda {
public:
    YearAgenda() : m_sheet(1920, 1080, 96)
    {
        RegisterUiImageResources();
        InitDateTimeFormats();
        LoadUiResources();
        LoadSettingsColors();
        m_host.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 1920, 1080}, nullptr, 0);
        m_table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, &m_host, 1);
        m_table.LoadSettings(1);
        m_table.CreateFonts(m_sheet.Dc(), u"Calendar\\Agenda");
        m_table.CalcRowMetrics(m_sheet.Dc());
        m_table.UpdateColors();
        // Must cover the i % 366 of MakeYear: the last start, day 365, is 1 January 2028.
        m_table.SetDayCount(366);
        CReloadItemsParamsNEW request;
        request.m_focusDate = kFirstDay;
        m_table.OnOptionsChanged(&request);
    }
    ~YearAgenda()
    {
        // The child window goes before its parent, while both C++ objects still exist.
        m_table.DestroyWindow();
        m_host.DestroyWindow();
    }
    void Fill(const std::vector<std::unique_ptr<CEventObj>>& events)
    {
        // Without this, each pass of the reload benchmark would add another 5,000 rows to those of
        // the pass before.
        m_table.DeleteAllVisualItems();
        CAddInstanceParams params;
        for (const auto& event : events)
            m_table.AddItemOccurrences(*event, params);
        m_table.Relayout(TRUE);
    }
    CAgendaTable& Table() { return m_table; }
    HDC Dc() { return m_sheet.Dc(); }

private:
    testsupport::CDrawingSheet m_sheet;
    CWnd m_host;
    CAgendaTable m_table;
};

void BM_AgendaOf5000Rows(benchmark::State& state)
{
    testsupport::TempHome home;
    // Declared before the agenda and therefore destroyed after it, so the events outlive the table
    // filled from them.
    const auto events = MakeYear();
    YearAgenda agenda;
    for (auto _ : state)
        agenda.Fill(events);
    state.counters["rows"] = double(agenda.Table().GetVisualItemCount());
    state.counters["days"] = double(agenda.Table().GetDayGroups().size());
}
BENCHMARK(BM_AgendaOf5000Rows)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_AgendaPaintFullHd(benchmark::State& state)
{
    testsupport::TempHome home;
    const auto events = MakeYear();
    YearAgenda agenda;
    agenda.Fill(events);
    // The rows are already laid out, so the loop times drawing alone.
    for (auto _ : state)
        agenda.Table().Draw(agenda.Dc());
    state.counters["rows"] = double(agenda.Table().GetVisualItemCount());
}
BENCHMARK(BM_AgendaPaintFullHd)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_AgendaPageStep(benchmark::State& state)
{
    testsupport::TempHome home;
    const auto events = MakeYear();
    YearAgenda agenda;
    agenda.Fill(events);
    CAgendaTable& table = agenda.Table();
    // The index of the last row, read once because paging adds and removes no rows; with 5,000
    // rows it is 4,999.
    const int last = table.GetVisualItemCount() - 1;
    int steps = 0;
    for (auto _ : state) {
        // The focus carries over from one iteration to the next: at 4,998 the step is still Page
        // Down, at 4,999 it is Home, so the loop can run for any number of iterations.
        const UINT key = table.m_nFocusIndex >= last ? VK_HOME : VK_NEXT;
        // SendMessage returns only after the key is handled, so the following draw shows the new
        // position and both costs fall in the same step.
        table.SendMessage(WM_KEYDOWN, WPARAM(key), 1);
        table.Draw(agenda.Dc());
        ++steps;
    }
    state.counters["rows a page"] = double(table.GetWholeRowsFromTop());
    state.counters["steps"] = double(steps);
}
BENCHMARK(BM_AgendaPageStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_AgendaPadSevenDaysOf100k(benchmark::State& state)
{
    testsupport::TempHome home;
    testsupport::TempDir dir;
    const std::string path = dir.File("agenda.fdb");
    // The run works on its own copy, which leaves the cached file as it was for later runs.
    dbtest::CopyCachedDatabase(eventdb::CachedEventDatabase(), path);
    CDbManager db;
    if (eventdb::Connect(db, path) != 0) {
        state.SkipWithError("cannot connect");
        return;
    }
    db.SetConnected(1); // as the item manager marks an opened session
    // Today is in the middle of the events' ten years.
    SYSTEMTIME noon{};
    COleDateTime(2026, 3, 11, 12, 0, 0).GetAsSystemTime(noon);
    FILETIME utc{};
    // SystemTimeToFileTime takes its input as UTC, so the fixed moment is 12:00 UTC whatever the
    // computer's zone.
    SystemTimeToFileTime(&noon, &utc);
    const int64_t ticks = platform::FileTimeToTicks(utc);
    // The lambda holds the ticks by value and returns the same moment at each call, so the pad's
    // seven days don't move with the date of the run.
    platform::SetTestClock([ticks] { return ticks; });
    RegisterUiImageResources();
    InitDateTimeFormats();
    LoadUiResources();
    LoadSettingsColors();
    CArray<CFolderInfoEx> folders;
    CFolderInfoEx events;
    events.m_uid = int(dbtest::QueryInt(db.GetConnection(),
                                        "SELECT MIN(UID) FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND FTYPE = 3"));
    events.m_kind = folderkind::kFolder;
    events.m_folderType = foldertype::kEvents;
    folders.Add(events);
    CWnd host;
    host.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 900}, nullptr, 0);
    CAgendaPadTable pad;
    pad.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_GROUP, RECT{0, 0, 300, 900},
                 &host, 726);
    pad.RefreshFonts();
    for (auto _ : state) {
        if (ReloadAgendaPad(pad, db, u"DBA", folders, nullptr, nullptr) != 0) {
            state.SkipWithError("the reload failed");
            // Leaves the loop rather than the function, so that the windows, the clock and the
            // connection are still put back below.
            break;
        }
    }
    state.counters["rows"] = double(pad.GetVisualItemCount());
    pad.DestroyWindow();
    host.DestroyWindow();
    // The clock is set for the whole process; left in place, it would still be frozen for whatever
    // runs after this function.
    platform::SetTestClock({});
    db.SetConnected(0);
    db.Disconnect(FALSE);
}
BENCHMARK(BM_AgendaPadSevenDaysOf100k)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();

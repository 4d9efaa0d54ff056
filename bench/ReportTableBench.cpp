// The event list with 20,000 rows made by the program's row builders, in a 1920 x 1080 window on the
// display-less backend: sorting on two keys (folder, then start descending), painting the whole window,
// scrolling one page (the scroll and the paint of what it uncovers) and fitting a column to its widest
// cell. CPU time of one core.
#include "bench/BenchAims.h"

#include "core/paths/Profile.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/FieldIds.h"
#include "platform/window/ScrollBars.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "support/tables/EventListTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/TableTestHost.h"

#include <benchmark/benchmark.h>

#include <memory>

// Runs four benchmarks against a single list window that the first of them to run builds and the
// process keeps until exit. Setup is therefore paid once, outside the timed loops, and changes to
// sort order and scroll position carry over from one benchmark to the next.
QRVN_BENCH_AIM("BM_SortTwoKeys", "cpu_time < 50");
QRVN_BENCH_AIM("BM_PaintFullHd", "cpu_time < 16");
QRVN_BENCH_AIM("BM_PageScroll", "cpu_time < 8");
QRVN_BENCH_AIM("BM_AutoSizeColumn", "cpu_time < 100");

namespace {

constexpr int kRows = 20000;

// Members are destroyed in reverse order, so the table goes before its host and the temporary home
// outlives everything. The destructor body runs earlier still and destroys the table's window
// while its parent exists.
struct ListWindow {
    testsupport::TempHome home;
    std::unique_ptr<PV_DATA> resources;
    std::unique_ptr<tabletest::CTableHost> host;
    tabletest::EventListTable table;

    ListWindow()
    {
        RegisterUiImageResources();
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
        host = std::make_unique<tabletest::CTableHost>(0, 0, 1920, 1080);
        RECT client;
        GetClientRect(host->Hwnd(), &client);
        table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, host->Wnd(), 1);
        table.RefreshFonts();
        table.FillEvents(kRows);
        table.Relayout(TRUE);
    }
    ~ListWindow() { table.DestroyWindow(); }

    // With no rectangle or region given, the whole client area is invalidated. RDW_UPDATENOW
    // paints before the call returns; without it the painting would wait for a message loop that
    // the benchmarks don't run.
    void Paint() { RedrawWindow(table.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }
};

ListWindow& Window()
{
    static ListWindow window;
    return window;
}

// The order of the vector is the order of the keys: start decides only between rows whose folder
// compares equal.
std::vector<CSortingColumnInfo> TwoKeys()
{
    CSortingColumnInfo folder, start;
    folder.m_nColumn = fieldid::kFolder;
    folder.m_nDirection = kSortAscending;
    start.m_nColumn = fieldid::kStart;
    start.m_nDirection = kSortDescending;
    return {folder, start};
}

void BM_SortTwoKeys(benchmark::State& state)
{
    ListWindow& w = Window();
    w.table.SetSortingColumns(TwoKeys(), FALSE, FALSE);
    std::vector<CBaseVisualItem*> original = w.table.m_items.Slots();
    for (auto _ : state) {
        state.PauseTiming();
        w.table.m_items.Slots() = original; // the same shuffled start each time
        state.ResumeTiming();
        w.table.SortItems();
    }
    // The window outlives this benchmark, so the table is laid out again after its rows have
    // changed places.
    w.table.Relayout(FALSE);
}
// Process CPU time includes work done on other threads, which the default measure of the main
// thread would miss.
BENCHMARK(BM_SortTwoKeys)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PaintFullHd(benchmark::State& state)
{
    ListWindow& w = Window();
    for (auto _ : state)
        w.Paint();
}
BENCHMARK(BM_PaintFullHd)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_PageScroll(benchmark::State& state)
{
    ListWindow& w = Window();
    // Painting first clears any pending update region, so the first timed step isn't charged for
    // it.
    w.Paint();
    bool down = true;
    for (auto _ : state) {
        w.table.SendMessage(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP);
        // Scrolling only marks the uncovered part as dirty; this paints it inside the timed step.
        UpdateWindow(w.table.m_hWnd);
        down = !down;
    }
}
BENCHMARK(BM_PageScroll)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The result goes through DoNotOptimize so that the compiler can't discard it as unused.
void BM_AutoSizeColumn(benchmark::State& state)
{
    ListWindow& w = Window();
    for (auto _ : state)
        benchmark::DoNotOptimize(w.table.AutoSizeColumn(fieldid::kTitle, u"Title"));
}
BENCHMARK(BM_AutoSizeColumn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();

// The week table at full HD on the display-less backend: a week of 200 events (30 of them all day,
// the timed ones in groups that overlap) laid out and painted, header included; and one step of
// stretching an event's end with the mouse by a row: the edge drag's ghost made anew, the table's
// items laid out again and repainted.
#include "bench/BenchAims.h"

#include "core/log/CoreOptions.h"
#include "draw/WindowSurfaces.h"
#include "featurepack/CMFCVisualManager.h"
#include "items/ItemFlags.h"
#include "items/views/CCalendarVisualItem.h"
#include "platform/window/WindowMessages.h"
#include "platform/window/WindowPaint.h"
#include "support/TestSupport.h"
#include "ui/calendar/CMultiDayTable.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/tables/TableTestHost.h"

#include <benchmark/benchmark.h>

#include <memory>

QRVN_BENCH_AIM("BM_WeekLayoutAndPaint", "cpu_time < 16");
QRVN_BENCH_AIM("BM_EdgeDragStep", "cpu_time < 8");

namespace {

constexpr int kEvents = 200;
constexpr int kAllDay = 30;

struct WeekWindow {
    testsupport::TempHome home;
    std::unique_ptr<PV_DATA> resources;
    std::unique_ptr<tabletest::CTableHost> host;
    CMultiDayTable table{70};

    WeekWindow()
    {
        RegisterUiImageResources();
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
        host = std::make_unique<tabletest::CTableHost>(0, 0, 1920, 1080);
        table.SetDayMode(7, multidaymode::kWeek);
        table.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1920, 1080}, host->Wnd(), 721);
        table.RefreshFonts();
        table.UpdateColors();
        table.SetFirstShownDate(COleDateTime(2027, 2, 1, 0, 0, 0));
        ::SetWindowPos(table.m_hWnd, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        Fill();
    }
    ~WeekWindow() { table.DestroyWindow(); }

    void Fill()
    {
        table.DeleteAllVisualItems();
        for (int i = 0; i < kEvents; ++i) {
            auto* item = new CCalendarVisualItem;
            item->m_kind = itemkind::kEvent;
            item->m_uid = i + 1;
            item->m_caption.Format(u"Event %d with a subject long enough to wrap", i);
            item->m_location = u"Room 4";
            const int day = 1 + i % 7;
            if (i < kAllDay) {
                item->m_begin = item->m_start = COleDateTime(2027, 2, day, 0, 0, 0);
                item->m_end = item->m_begin + COleDateTimeSpan(1 + i % 3, 0, 0, 0);
                item->m_flags = rowflag::kAllDay | (i % 3 ? rowflag::kSpansDays : 0);
            } else {
                // Groups of overlapping events through the working day.
                const int slot = (i / 7) % 24;
                item->m_begin = item->m_start = COleDateTime(2027, 2, day, 7 + slot / 2, (slot % 2) * 30, 0);
                item->m_end = item->m_begin + COleDateTimeSpan(0, 1 + slot % 3, 0, 0);
            }
            table.AddVisualItem(item);
        }
        table.SortItems();
    }
    void LayoutAndPaint()
    {
        table.Layout(nullptr);
        RedrawWindow(table.m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
};

// The window lives from the first benchmark to the end of main: it must go while the program's
// window and drop-target registries still exist, which a static of its own would outlive.
std::unique_ptr<WeekWindow>& WindowHolder()
{
    static std::unique_ptr<WeekWindow> window;
    return window;
}

WeekWindow& Window()
{
    std::unique_ptr<WeekWindow>& window = WindowHolder();
    if (!window)
        window = std::make_unique<WeekWindow>();
    return *window;
}

void BM_WeekLayoutAndPaint(benchmark::State& state)
{
    WeekWindow& w = Window();
    for (auto _ : state)
        w.LayoutAndPaint();
}
BENCHMARK(BM_WeekLayoutAndPaint)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The pressed item's bottom edge, found by the table's own hit test: the last timed item whose edge
// is on screen. False when none is.
bool FindBottomEdge(CMultiDayTable& table, CPoint& press, int& lastCell)
{
    for (int i = table.GetVisualItemCount() - 1; i >= 0; --i) {
        const auto* item = static_cast<const CCalendarVisualItem*>(table.GetVisualItem(i));
        if (item->IsAllDay() || item->IsRectEmpty())
            continue;
        RECT rect;
        table.GetItemRect(i, rect);
        press = CPoint(rect.left + (rect.right - rect.left) / 2, rect.bottom - 2);
        int index = -1;
        if (table.HitTest(press, &index) == calhit::kBottomEdge && index == i) {
            lastCell = item->m_lastCell;
            return true;
        }
    }
    return false;
}

// One step of stretching an event's end with the mouse, as the pointer moves a row down or back:
// the edge drag's ghost is made anew, the table lays its items out again and repaints.
void BM_EdgeDragStep(benchmark::State& state)
{
    WeekWindow& w = Window();
    w.LayoutAndPaint();
    CPoint press;
    int lastCell = -1;
    if (!FindBottomEdge(w.table, press, lastCell)) {
        state.SkipWithError("no bottom edge on screen");
        return;
    }
    const auto centre = [&](int cell) {
        RECT rect;
        w.table.GetCellRect(cell, rect, 0);
        return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    };
    const LPARAM targets[2] = {centre(lastCell + 1), centre(lastCell + 2)};
    ::SendMessageW(w.table.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    ::SendMessageW(w.table.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, targets[0]);
    if (!w.table.IsEdgeDragging()) {
        state.SkipWithError("the edge drag did not start");
        return;
    }
    UpdateWindow(w.table.m_hWnd);
    int step = 1;
    for (auto _ : state) {
        ::SendMessageW(w.table.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, targets[step]);
        UpdateWindow(w.table.m_hWnd);
        step ^= 1;
    }
    // Let go where it was pressed: nothing is stretched.
    ::SendMessageW(w.table.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    ::SendMessageW(w.table.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(press.x, press.y));
    w.Fill();
}
BENCHMARK(BM_EdgeDragStep)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    WindowHolder().reset();
    benchmark::Shutdown();
    return 0;
}

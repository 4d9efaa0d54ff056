// The tasks section and the task pad over a real database in a 1920 x 1080 window on the
// display-less backend: 20,000 tasks read into the tasks view (the report read, the rows, the filter,
// the sort and the layout), a screen of the view painted, and 2,000 open tasks grouped, sorted and
// painted in the pad. CPU time of one core.
#include "bench/BenchAims.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "dbman/SessionTestSupport.h"
#include "featurepack/CMFCVisualManager.h"
#include "itemman/CItemObjMan.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/ItemVisualItems.h"
#include "platform/window/WindowPaint.h"
#include "procs/DbNoteTaskWriters.h"
#include "ui/common/InterfaceResources.h"
#include "ui/common/UiImageResources.h"
#include "ui/extensions/CVLMFCVisualManagerFlat.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/tables/TableTestHost.h"
#include "ui/tasks/CTaskPadTable.h"
#include "ui/tasks/CTasksSectionManager.h"
#include "ui/views/CCanvasWnd.h"
#include "ui/views/ISectionManagerMaker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// Loads, paints and regroups tasks against one shared fixture, which is built on the first call of
// TheBench and then kept for the whole run. Its constructor stores the tasks, opens the canvas on
// the tasks section and prepares the pad's rows. The load benchmark sends the same reload request
// through the canvas again and again, the paint benchmark redraws the table that request filled,
// and the pad benchmark works from prepared rows without touching the database. The limits are
// bare numbers in the unit the benchmarks are registered with, milliseconds.
QRVN_BENCH_AIM("BM_LoadTasksView20000", "cpu_time < 400");
QRVN_BENCH_AIM("BM_PaintTasksView", "cpu_time < 16");
QRVN_BENCH_AIM("BM_GroupSortPaintPad2000", "cpu_time < 16");

namespace {

constexpr int kTasks = 20000;
constexpr int kPadTasks = 2000;
const char16_t* const kTitles[] = {u"Pay rent", u"Call the plumber", u"Αγορά δώρου", u"Renew the passport",
                                   u"Book the summer holiday", u"Tax return", u"Water the plants", u"買い物"};

// The canvas asks this maker for a section's manager. It knows the tasks section only and answers
// null for the others, so the fixture must not activate another one.
class TasksMaker : public ISectionManagerMaker {
public:
    std::unique_ptr<CBaseSectionManager> MakeSectionManager(int section) const override
    {
        // The parameter does not hide the namespace of the same name: a lookup before :: considers
        // only namespaces and types.
        return section == section::kTasks ? std::make_unique<CTasksSectionManager>() : nullptr;
    }
};

// Derives everything from the index, so each run has the same mix relative to today. Index 1 is
// due 19 days ago (1 - 20), index 89 in 69 days; every seventh task has no due date and every
// fifth is completed. Index 35 is both completed and without a date.
void MakeTask(CTaskObj& task, int index, int folder, const COleDateTime& today)
{
    task.SetCurrentUser(u"DBA");
    task.SetUserOwner(u"DBA");
    task.AddUser(u"DBA");
    task.SetFolderUid(folder);
    CString title;
    title.Format(u"%s %d", kTitles[index % 8], index);
    task.SetName(title);
    if (index % 7 != 0)
        task.SetDueDate(today + COleDateTimeSpan(double(index % 90 - 20)));
    if (index % 5 == 0)
        task.MarkCompleted(today);
}

struct Bench {
    Bench()
    {
        SetGlobalOptionsData(&options);
        RegisterUiImageResources();
        CMFCVisualManager::SetDefaultManager(RUNTIME_CLASS(CVLMFCVisualManagerFlat));
        // Created before LoadUiResources and kept as a member, so that it outlives the windows
        // declared after it.
        resources = std::make_unique<PV_DATA>();
        LoadUiResources();
        LoadSettingsColors();
        const int folder = session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kTask);
        const COleDateTime today = GetCurrentDate();
        CDbManager& db = session.item.GetDbManager();
        // One transaction holds all the inserts, and the tasks go straight through the insert
        // procedure, not through the item manager.
        RunDbTransaction(
            db.GetConnection(), TransactionMode::WriteWait,
            [&](CDbTransaction& tr) {
                for (int i = 0; i < kTasks; ++i) {
                    CTaskObj task;
                    MakeTask(task, i, folder, today);
                    DbExec_I_TASK(&db.GetConnection(), &tr, task);
                }
            },
            __FILE__, __LINE__);
        host = std::make_unique<tabletest::CTableHost>(0, 0, 1920, 1080);
        canvas = std::make_unique<CCanvasWnd>(&session.item);
        canvas->SetSectionManagerMaker(&maker);
        canvas->Create(host->Wnd(), ICanvasWnd::kControlId);
        ::MoveWindow(canvas->m_hWnd, 0, 0, 1920, 1080, TRUE);
        canvas->ActivateSectionManager(section::kTasks, nullptr);
        reload.m_section = section::kTasks;
        // Limits the reload to the folders listed in the request, here the one default task folder
        // that received the tasks.
        reload.m_folderSource = reloadfolders::kExactly;
        reload.m_folders.Add(CFolderInfo(*session.item.GetFolderTreeStorage().FindByUid(folder)));

        // Created without WS_VISIBLE, so the pad stays hidden until its own benchmark shows it.
        pad.CreateEx(0, CBaseWnd::BaseClassName(), u"", WS_CHILD | WS_VSCROLL, RECT{0, 0, 260, 1000}, host->Wnd(), 727);
        pad.RefreshFonts();
        pad.SetItemSources(&session.item.GetCategoryMan(), &session.item.GetFolderTreeStorage());
        CVisualItemRequest request;
        request.table = pad.GetRowSource();
        for (int i = 0; i < kPadTasks; ++i) {
            CTaskObj task;
            // The index 5 * i + 1 leaves a remainder of 1 when divided by 5, so MakeTask does not
            // complete it: 1, 6, 11 and so on up to 9996. Some still have no due date, the first
            // being 21 at i = 4.
            MakeTask(task, i * 5 + 1, folder, today); // never completed
            // These tasks are never stored, so they get their uids by hand, a different one for
            // each row.
            task.SetUid(100000 + i);
            CBaseVisualItem* row = nullptr;
            if (CreateVisualItem(task, &row, request) && row)
                padRows.emplace_back(row);
        }
    }
    // Runs before the members are destroyed: the pad's window goes while its parent still exists,
    // and the canvas hears of the lost connection while the session is still there.
    ~Bench()
    {
        pad.DestroyWindow();
        canvas->OnConnectionChanged(FALSE, 9);
    }
    // Null if the active view is not a task view. The benchmarks use the result directly, so the
    // tasks section has to stay active.
    CTaskViewWnd* View() { return dynamic_cast<CTaskViewWnd*>(canvas->GetSectionManager()->GetActiveView()); }

    // Members are destroyed from the last to the first. The options, the session and the maker
    // stand above the canvas and the pad because those hold pointers to them or to their parts;
    // keep that order when adding a member.
    CGlobalOptionsData options;
    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
    std::unique_ptr<PV_DATA> resources;
    TasksMaker maker;
    std::unique_ptr<tabletest::CTableHost> host;
    std::unique_ptr<CCanvasWnd> canvas;
    CReloadItemsParamsNEW reload;
    CTaskPadTable pad;
    // Templates for the pad: the benchmark adds clones, so emptying the table leaves these intact
    // for the next iteration.
    std::vector<std::unique_ptr<CBaseVisualItem>> padRows;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void BM_LoadTasksView20000(benchmark::State& state)
{
    Bench& b = TheBench();
    for (auto _ : state)
        b.canvas->ReloadSection(b.reload, nullptr);
    state.counters["rows"] = double(b.View()->GetItemCount());
}
BENCHMARK(BM_LoadTasksView20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintTasksView(benchmark::State& state)
{
    Bench& b = TheBench();
    // Fills the view when this benchmark runs alone, through a filter; after the load benchmark
    // the rows are already there.
    if (b.View()->GetItemCount() == 0)
        b.canvas->ReloadSection(b.reload, nullptr);
    // RDW_UPDATENOW paints before the call returns. With RDW_INVALIDATE alone the loop would time
    // little more than marking the window dirty.
    for (auto _ : state)
        RedrawWindow(b.View()->GetTaskTable()->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}
BENCHMARK(BM_PaintTasksView)->Unit(benchmark::kMillisecond);

void BM_GroupSortPaintPad2000(benchmark::State& state)
{
    Bench& b = TheBench();
    ::ShowWindow(b.pad.m_hWnd, SW_SHOW);
    // Emptying the table and cloning the rows count in the time too. The groups are built before
    // the rows are added, and one Relayout at the end serves all the rows instead of one for each.
    for (auto _ : state) {
        b.pad.DeleteAllVisualItems();
        b.pad.BuildGroups();
        for (const auto& row : b.padRows)
            b.pad.AddVisualItem(row->Clone());
        b.pad.Relayout(TRUE);
        RedrawWindow(b.pad.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    state.counters["rows"] = double(b.pad.GetVisualItemCount());
}
BENCHMARK(BM_GroupSortPaintPad2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

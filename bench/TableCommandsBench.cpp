// The table commands on 1,000 selected rows of a real database under the item manager: deleting them
// (into the deleted items, one undo step), copying them to the clipboard (text and the item block,
// each item loaded), pasting that block into another folder, and moving them onto a folder by drag;
// and the drag objects of 10,000 selected rows. The aims are a user's patience with a large selection
// (2 s, 1 s, 3 s and 500 ms of one core) and a drag that starts without a stutter (20 ms).
#include "core/log/CGlobalOptionsData.h"
#include "dbman/SessionTestSupport.h"
#include "itemman/CItemObjMan.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/DataObject.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CDragInfo.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/views/CBaseViewWnd.h"
#include "ui/views/CDropFolderNode.h"

#include "bench/BenchAims.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

QRVN_BENCH_AIM("BM_Delete1000", "cpu_time < 2000");
QRVN_BENCH_AIM("BM_Copy1000", "cpu_time < 1000");
QRVN_BENCH_AIM("BM_Paste1000", "cpu_time < 3000");
QRVN_BENCH_AIM("BM_Move1000", "cpu_time < 500");
QRVN_BENCH_AIM("BM_DragObjects10000", "cpu_time < 20");

constexpr int kRows = 1000;

class BenchTable : public CBaseTable {
public:
    CString GetUserName() override { return CString(u"DBA"); }
    HRESULT PasteItems(COleDataObject* data, int) override { return PasteClipboardItems(data); }
};

class BenchHost : public ITableCommandHost {
public:
    CItemObjMan* GetItemManager() override { return manager; }
    void UpdateObjects(CUpdateObjectsParams&) override {}
    int AskRecurringAction(int, int, const CString&, BOOL, BOOL&) override { return recurringanswer::kOccurrence; }
    int AskDeleteRecurringSimple(const CString&, BOOL, BOOL&) override { return IDYES; }
    int EditCategories(std::vector<CBaseObj*>&) override { return IDCANCEL; }
    BOOL GetPasteTarget(CFolderInfo& folder) override
    {
        folder = target;
        return TRUE;
    }
    CItemObjMan* manager = nullptr;
    CFolderInfo target;
};

// One session for the whole run: a database, a note table over it, and a second note folder.
struct Bench {
    Bench()
    {
        options.m_askBeforeDeleting = 0;
        SetGlobalOptionsData(&options);
        host.manager = &session.item;
        table.m_nTableType = tabletype::kNotes;
        table.SetCommandHost(&host);
        CDbTreeFolderElem folder;
        folder.m_kind = folderkind::kFolder;
        folder.m_folderType = foldertype::kNotes;
        folder.SetName(u"Pasted");
        session.item.InsertFolder(NoteFolder(), folder);
        host.target = folder;
        view.SetContext(&session.item, u"DBA", 5);
        view.AddTable(&table);
    }
    int NoteFolder() { return session.item.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kNote); }
    // Stores the notes and shows them as the table's selected rows.
    void FillSelectedNotes()
    {
        table.DeleteAllVisualItems();
        for (int i = 0; i < kRows; ++i) {
            CNoteObj note;
            note.SetCurrentUser(u"DBA");
            note.SetUserOwner(u"DBA");
            note.AddUser(u"DBA");
            note.SetFolderUid(NoteFolder());
            note.SetName(u"Note of the benchmark");
            session.item.SaveNote(note, 0, 0);
            auto* row = new CBaseVisualItem;
            row->TakeItemIdentity(note, nullptr);
            row->m_state = visualstate::kSelected;
            table.AddVisualItem(row);
        }
    }

    CGlobalOptionsData options;
    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
    BenchHost host;
    BenchTable table;
    CBaseViewWnd view;
};

Bench& TheBench()
{
    static Bench bench;
    return bench;
}

void BM_Delete1000(benchmark::State& state)
{
    Bench& bench = TheBench();
    for (auto _ : state) {
        state.PauseTiming();
        bench.FillSelectedNotes();
        state.ResumeTiming();
        bench.table.OnDeleteItems();
    }
}
BENCHMARK(BM_Delete1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Copy1000(benchmark::State& state)
{
    Bench& bench = TheBench();
    bench.FillSelectedNotes();
    for (auto _ : state) {
        if (!bench.table.CopyToClipboard(TRUE)) {
            state.SkipWithError("the copy failed");
            break;
        }
    }
}
BENCHMARK(BM_Copy1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Paste1000(benchmark::State& state)
{
    Bench& bench = TheBench();
    bench.FillSelectedNotes();
    if (!bench.table.CopyToClipboard(TRUE)) {
        state.SkipWithError("the copy failed");
        return;
    }
    for (auto _ : state)
        if (bench.table.PasteClipboardItems(nullptr) != 0) {
            state.SkipWithError("the paste failed");
            break;
        }
}
BENCHMARK(BM_Paste1000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Move1000(benchmark::State& state)
{
    Bench& bench = TheBench();
    const CDropFolderNode pasted(bench.host.target, foldernode::kFolder, u"Pasted");
    for (auto _ : state) {
        state.PauseTiming();
        bench.FillSelectedNotes();
        bench.table.StartDrag(dragkind::kMouse);
        bench.table.CollectDragObjects();
        state.ResumeTiming();
        if (bench.view.TransferItemsToFolder(DROPEFFECT_MOVE, pasted, *CDragInfo::GetCurrent()) != 0) {
            state.SkipWithError("the move failed");
            break;
        }
        state.PauseTiming();
        // The moved rows leave the table, which does not show the folder: a move that moved nothing
        // must not be timed as a fast one.
        if (bench.table.GetVisualItemCount() != 0) {
            state.SkipWithError("the move moved nothing");
            break;
        }
        CDragInfo::End();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Move1000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The objects of a drag of 10,000 rows of 2,500 items (four occurrences each), as a drag entering a
// table collects them.
void BM_DragObjects10000(benchmark::State& state)
{
    Bench& bench = TheBench();
    bench.table.DeleteAllVisualItems();
    for (int i = 0; i < 10 * kRows; ++i) {
        auto* row = new CBaseVisualItem;
        row->m_kind = itemkind::kEvent;
        row->m_uid = 1 + i / 4;
        row->m_start = COleDateTime(2026, 1, 1, 9, 0, 0) + COleDateTimeSpan(i % 4, 0, 0, 0);
        row->m_flags = rowflag::kRecurring;
        row->m_state = visualstate::kSelected;
        bench.table.AddVisualItem(row);
    }
    bench.table.StartDrag(dragkind::kMouse);
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.table.CollectDragObjects());
    if (CDragInfo::GetCurrent()->GetObjectCount() != 10 * kRows)
        state.SkipWithError("wrong number of objects");
    CDragInfo::End();
}
BENCHMARK(BM_DragObjects10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

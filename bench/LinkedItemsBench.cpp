// The linked-items page's table filled from the database on one core: 200 links (contacts, notes and
// tasks in turn) read in one read as the signed-on user, each made into its report row with the columns
// of every kind, as the page does when it is first shown; and a keystroke in the "Insert Item" dialog's
// search field over a contacts folder of 5,000 rows (the filter over the table's text columns, the rows
// laid out again).
#include "bench/BenchAims.h"

#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CLinkedItemContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "controls/CommonControls.h"
#include "ui/details/CInsertLinkedItemsDlg.h"
#include "ui/details/CLinkedItemsTable.h"
#include "ui/details/LinkedItemRows.h"

#include <benchmark/benchmark.h>

QRVN_BENCH_AIM("BM_TwoHundredLinksLoaded", "cpu_time < 100");
QRVN_BENCH_AIM("BM_KeystrokeInInsertItemOverFiveThousandRows", "cpu_time < 16");

namespace {

constexpr int kLinks = 200;

template <class Item>
void Prepare(Item& item, CItemObjMan& manager, int kind, const char16_t* name)
{
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item.SetName(name);
}

struct Bench {
    Bench()
    {
        CItemObjMan& manager = session.item;
        for (int i = 0; i < kLinks; ++i) {
            CLinkedItemInfo link;
            link.m_state = linkstate::kStored;
            if (i % 3 == 0) {
                CContactObj contact;
                Prepare(contact, manager, itemkind::kContact, u"");
                contact.SetFieldText(contactslot::kFirstName, u"Zoë");
                contact.SetFieldText(contactslot::kLastName, u"Ångström");
                manager.SaveContact(contact, 0, 0);
                link.m_linkedUid = contact.GetUid();
                link.m_linkedKind = itemkind::kContact;
            } else if (i % 3 == 1) {
                CNoteObj note;
                Prepare(note, manager, itemkind::kNote, u"Minutes of the planning meeting");
                manager.SaveNote(note, 0, 0);
                link.m_linkedUid = note.GetUid();
                link.m_linkedKind = itemkind::kNote;
            } else {
                CTaskObj task;
                Prepare(task, manager, itemkind::kTask, u"Send the quarterly report");
                manager.SaveTask(task, 0, 0);
                link.m_linkedUid = task.GetUid();
                link.m_linkedKind = itemkind::kTask;
            }
            links.Add(link);
        }
        table.SetItemManager(&manager);
    }

    sessiontest::SessionEnvironment env;
    itemmantest::ItemManSession session{env};
    CLinkedItemContainer links;
    CLinkedItemsTable table;
};

void BM_TwoHundredLinksLoaded(benchmark::State& state)
{
    static Bench bench;
    for (auto _ : state) {
        bench.table.DeleteAllVisualItems();
        std::vector<LinkedItemRow> rows;
        LoadLinkedItemRows(bench.session.item, bench.links, rows,
                           [](const CBaseObj& item) { bench.table.AddItemRow(item); });
        if (bench.table.GetVisualItemCount() != kLinks) {
            state.SkipWithError("a linked item was not read");
            break;
        }
    }
}

void BM_KeystrokeInInsertItemOverFiveThousandRows(benchmark::State& state)
{
    static Bench bench;
    INITCOMMONCONTROLSEX init{sizeof(init), ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&init);
    CItemObjMan& manager = bench.session.item;
    CWnd* owner = CWnd::FromHandle(GetDesktopWindow());
    CInsertLinkedItemsDlg dialog(manager, owner);
    if (!dialog.Create(CInsertLinkedItemsDlg::kTemplateId, owner)) {
        state.SkipWithError("the dialog could not be made");
        return;
    }
    dialog.LoadFolder(manager.GetFolderTreeStorage().GetDefaultFolderUid(itemkind::kContact));
    dialog.ShowWindow(SW_SHOW);
    // A contacts folder of 5,000 rows: every tenth a "Lovelace", the others spread over other names.
    static const char16_t* const kLast[] = {u"Hopper", u"Turing", u"Noether", u"Curie", u"Meitner",
                                            u"Franklin", u"Germain", u"Hypatia", u"Kovalevskaya"};
    CLinkedItemsTable& table = dialog.GetTable();
    for (int i = 0; i < 5000; ++i) {
        CContactObj contact;
        Prepare(contact, manager, itemkind::kContact, u"");
        contact.SetUid(100000 + i);
        contact.SetFieldText(contactslot::kFirstName, u"Ada");
        contact.SetFieldText(contactslot::kLastName, i % 10 == 0 ? u"Lovelace" : kLast[i % 9]);
        contact.SetFieldText(contactslot::kCompany, u"Analytical Engines Ltd");
        table.AddItemRow(contact);
    }
    table.Relayout(TRUE);
    // Typing the next letter and taking it back, in turn.
    bool longer = false;
    for (auto _ : state) {
        longer = !longer;
        dialog.SetFilterText(longer ? u"Lov" : u"Lo");
        benchmark::DoNotOptimize(table.GetShownRowCount());
    }
    dialog.DestroyWindow();
}

} // namespace

BENCHMARK(BM_KeystrokeInInsertItemOverFiveThousandRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoHundredLinksLoaded)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

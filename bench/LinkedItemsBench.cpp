// The linked-items page's table filled from the database on one core: 200 links (contacts, notes and
// tasks in turn) read in one read as the signed-on user, each made into its report row with the columns
// of every kind, as the page does when it is first shown.
#include "bench/BenchAims.h"

#include "dbman/SessionTestSupport.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CContactObj.h"
#include "items/CLinkedItemContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "ui/details/CLinkedItemsTable.h"
#include "ui/details/LinkedItemRows.h"

#include <benchmark/benchmark.h>

QRVN_BENCH_AIM("BM_TwoHundredLinksLoaded", "cpu_time < 100");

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

} // namespace

BENCHMARK(BM_TwoHundredLinksLoaded)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// Many items read for editing at once: each comes back whole in the order asked, a removed one with its
// own code, and the read of the others is not held up by it.
#include "itemman/CItemObjMan.h"

#include "itemman/ItemManTestSupport.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// Creates and saves an item of the given class, with DBA as current user, owner and assigned user,
// in the default folder of its kind. A failed save is reported by the EXPECT but does not stop the
// caller, which still gets the item's uid.
template <class Item>
int StoreItem(CItemObjMan& manager, int kind, const char16_t* name)
{
    Item item;
    item.SetCurrentUser(u"DBA");
    item.SetUserOwner(u"DBA");
    item.AddUser(u"DBA");
    item.SetFolderUid(manager.GetFolderTreeStorage().GetDefaultFolderUid(kind));
    item.SetName(name);
    HRESULT hr;
    // Chosen at compile time: with a plain if, both calls would have to compile for either class,
    // and a CTaskObj would be passed to SaveNote.
    if constexpr (std::is_same_v<Item, CNoteObj>)
        hr = manager.SaveNote(item, 0, 0);
    else
        hr = manager.SaveTask(item, 0, 0);
    EXPECT_EQ(hr, 0);
    return item.GetUid();
}

} // namespace

TEST(ItemObjManBatchRead, EachItemComesBackInTheOrderAskedAndARemovedOneWithItsOwnCode)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const int note = StoreItem<CNoteObj>(manager, itemkind::kNote, u"Ideas");
    const int task = StoreItem<CTaskObj>(manager, itemkind::kTask, u"Taxes");
    const int gone = StoreItem<CNoteObj>(manager, itemkind::kNote, u"Old ideas");
    {
        CNewObjContainer holder(itemkind::kNote);
        // Uid and user go into the held object before the load, as the read takes its item from
        // there.
        holder.GetObj()->SetUid(gone);
        holder.GetObj()->SetCurrentUser(u"DBA");
        CLoadItemParams load(0.0, holder.GetObj(), 0);
        ASSERT_EQ(manager.GetItemForEdit(holder, load), 0);
        ASSERT_EQ(manager.DeleteNote(*static_cast<CNoteObj*>(holder.GetObj()), TRUE), 0) << env.Log();
    }

    const struct {
        int kind, uid;
        const char16_t* name;
        // Asked as task, removed note, note, while they were created as note, task, note. Results
        // in creation order would fail, and so would a read that stops at the removed one, because
        // a readable note follows it.
        bool read;
    } cases[] = {{itemkind::kTask, task, u"Taxes", true},
                 {itemkind::kNote, gone, nullptr, false},
                 {itemkind::kNote, note, u"Ideas", true}};
    // The holders own the containers and held lists the same addresses for the manager. Index i
    // means the same item in cases, holders and results.
    std::vector<std::unique_ptr<CNewObjContainer>> holders;
    std::vector<CNewObjContainer*> held;
    for (const auto& c : cases) {
        holders.push_back(std::make_unique<CNewObjContainer>(c.kind));
        holders.back()->GetObj()->SetUid(c.uid);
        holders.back()->GetObj()->SetCurrentUser(u"DBA");
        held.push_back(holders.back().get());
    }
    const std::vector<HRESULT> results = manager.GetItemsForEdit(held);
    // Stops the test here on a wrong length, since the loop below indexes results by case.
    ASSERT_EQ(results.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        CBaseObj& item = *holders[i]->GetObj();
        if (!cases[i].read) {
            EXPECT_NE(results[i], 0) << i;
            continue;
        }
        EXPECT_EQ(results[i], 0) << i;
        EXPECT_EQ(item.GetUid(), cases[i].uid) << i;
        EXPECT_EQ(item.GetName(), CString(cases[i].name)) << i;
        EXPECT_EQ(item.GetCurrentUser(), CString(u"DBA")) << i;
    }
    EXPECT_TRUE(manager.GetItemsForEdit({}).empty());
}

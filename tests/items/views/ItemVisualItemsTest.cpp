/*
 * Runs items of different kinds through CreateVisualItem and checks the row that comes back
 * through its out pointer. The first test sends five item classes through one list table and looks
 * at the kind and flag each row gets. The second sends an item that has no row and expects FALSE
 * and a cleared pointer.
 */
#include "items/views/ItemVisualItems.h"

#include "items/CContactObj.h"
#include "items/CEventObjInstance.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CVisualItemRequest.h"
#include "support/items/TestItems.h"
#include "items/views/VisualItemTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using visualtest::TestTable;

TEST(ItemVisualItems, EveryKindBuildsItsOwnRow)
{
    CEventObj event;
    CTaskObj task;
    CEventObjInstance occurrence;
    CNoteObj note;
    CContactObj contact;
    TestTable table(true, {fieldid::kTitle});
    CVisualItemRequest request;
    request.table = &table;
    const struct {
        CBaseObj* item;
        int rowKind;
        DWORD kindFlag;
    } cases[] = {
        {&event, itemkind::kEvent, rowflag::kEventOrTask},
        {&task, itemkind::kTask, rowflag::kEventOrTask},
        {&occurrence, itemkind::kEvent, rowflag::kEventOrTask}, // an occurrence row names its series' kind
        {&note, itemkind::kNote, rowflag::kNoteOrContact},
        {&contact, itemkind::kContact, rowflag::kNoteOrContact},
    };
    for (const auto& c : cases) {
        CBaseVisualItem* row = nullptr;
        ASSERT_TRUE(CreateVisualItem(*c.item, &row, request)) << c.item->GetKind();
        // The row is handed over to the caller, so it gets an owner at once and is freed at the
        // end of each pass.
        std::unique_ptr<CBaseVisualItem> owned(row);
        EXPECT_EQ(owned->m_kind, c.rowKind);
        // The mask leaves the row free to carry other flags; only a missing kind flag fails here.
        EXPECT_EQ(owned->m_flags & c.kindFlag, c.kindFlag) << c.item->GetKind();
    }
}

TEST(ItemVisualItems, AKindNoTableShowsBuildsNothing)
{
    itemtest::TestItem other(9);
    CVisualItemRequest request;
    // The pointer starts at a live object, so finding it null below proves that the call cleared
    // it.
    CBaseVisualItem stale;
    CBaseVisualItem* row = &stale;
    EXPECT_FALSE(CreateVisualItem(other, &row, request));
    EXPECT_EQ(row, nullptr);
}

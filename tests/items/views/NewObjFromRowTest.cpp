/*
 * Turns a table row back into an item held in a CNewObjContainer: the identity comes from the
 * row's members, the completed state from its flags and the completion date from a cell. One
 * container serves three calls in turn, so the test also shows what happens to the item of the
 * call before.
 */
#include "items/views/NewObjFromRow.h"

#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/FieldIds.h"
#include "items/views/CBaseVisualItem.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::Date;

TEST(NewObjFromRow, TakesTheRowsIdentityAndCompletion)
{
    CBaseVisualItem row;
    row.m_kind = itemkind::kTask;
    row.m_uid = 31;
    row.m_folderUid = 4;
    // FILETIME lists its low half first, so the 6 is the dwHighDateTime checked below.
    row.m_modified = FILETIME{5, 6};
    row.m_flags = rowflag::kTaskCompleted;
    row.AddField(new CDateTimeColumnField(fieldid::kDateCompleted, Date(2024, 2, 2), TRUE));
    CNewObjContainer container;
    CBaseObj* item = NewObjFromRow(container, row);
    CTaskObj* task = container.GetTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(item, task);
    EXPECT_EQ(task->GetUid(), 31);
    EXPECT_EQ(task->GetFolderUid(), 4);
    EXPECT_EQ(task->GetModified().dwHighDateTime, 6u);
    EXPECT_TRUE(task->IsCompleted());
    EXPECT_EQ(task->GetCompletedDate(), Date(2024, 2, 2));

    // The container still holds the task of the first call, and a kind without an item must empty
    // it.
    row.m_kind = 9;
    EXPECT_EQ(NewObjFromRow(container, row), nullptr);
    EXPECT_EQ(container.GetObj(), nullptr);

    // A completed row without its Date Completed cell gives a null completion date.
    CBaseVisualItem bare;
    bare.m_kind = itemkind::kTask;
    bare.m_flags = rowflag::kTaskCompleted;
    ASSERT_NE(NewObjFromRow(container, bare), nullptr);
    EXPECT_TRUE(container.GetTask()->IsCompleted());
    EXPECT_EQ(container.GetTask()->GetCompletedDate().GetStatus(), COleDateTime::null);
}

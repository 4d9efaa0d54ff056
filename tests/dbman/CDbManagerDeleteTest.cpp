// Moving items into the deleted items and removing them for good, on databases made by the program's
// creation code; what the database holds afterwards decides.
#include "dbman/CDbManager.h"

#include "items/CNoteObj.h"
#include "items/ItemFlags.h"
#include "platform/dates/Clock.h"
#include "procs/DbScriptsItemSave.h"
#include "core/log/ResultCodes.h"
#include "ItemSession.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

CNoteObj StoredNote(ItemSession& session)
{
    CNoteObj note;
    note.SetCurrentUser(u"DBA");
    note.SetFolderUid(session.DefaultFolder(itemkind::kNote));
    note.SetName(u"Groceries");
    EXPECT_EQ(session.manager.SaveNote(note, 0, 0), 0);
    EXPECT_NE(note.GetUid(), 0);
    return note;
}

HRESULT MoveToDeletedItems(ItemSession& session, int folderUid, CBaseObj& item)
{
    return session.manager.RunItemOperation(
        TransactionMode::WriteWait, [&](CDbTransaction& tr) { session.manager.MoveToDeletedItemsIn(tr, folderUid, item); },
        __FILE__, __LINE__);
}

HRESULT Purge(ItemSession& session, int uid, int kind, BOOL passThrough)
{
    return session.manager.RunItemOperation(
        TransactionMode::WriteWait, [&](CDbTransaction& tr) { session.manager.PurgeItemIn(tr, uid, kind, passThrough); },
        __FILE__, __LINE__);
}

} // namespace

TEST(DbManagerDelete, AnItemMovesIntoTheDeletedItems)
{
    SessionEnvironment env;
    ItemSession session(env);
    const int deletedItems = session.DeletedItemsFolder();
    ASSERT_NE(deletedItems, 0);
    // Twice: an item moved in does not stand in the way of the next.
    for (int round = 0; round < 2; ++round) {
        CNoteObj note = StoredNote(session);
        const FILETIME before = note.GetModified();
        ASSERT_EQ(MoveToDeletedItems(session, 0, note), 0) << env.Log();
        EXPECT_EQ(session.StoredFolder(note.GetUid()), deletedItems);
        EXPECT_EQ(note.GetFolderUid(), deletedItems);
        EXPECT_TRUE(note.HasStateFlags(itemstate::kDeleted));
        EXPECT_GE(platform::FileTimeToTicks(note.GetModified()), platform::FileTimeToTicks(before));
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM BASE WHERE SZ_USER_DELETED IS NOT NULL AND UID = " +
                                std::to_string(note.GetUid())),
                  1);
        EXPECT_EQ(session.Count("LOCKS", note.GetUid()), 0);
    }
}

TEST(DbManagerDelete, WithoutADeletedItemsFolderNothingMoves)
{
    SessionEnvironment env;
    ItemSession session(env);
    CNoteObj note = StoredNote(session);
    const int notes = note.GetFolderUid();
    // A folder that is not a deleted-items folder is refused, as is a missing one.
    for (const int named : {notes, 987654}) {
        EXPECT_EQ(MoveToDeletedItems(session, named, note), kDbNoDeletedItemsFolder) << named;
        EXPECT_EQ(session.StoredFolder(note.GetUid()), notes);
        EXPECT_FALSE(note.HasStateFlags(itemstate::kDeleted));
    }
    // A tree without the deleted-items folder.
    const int deletedItems = session.DeletedItemsFolder();
    ASSERT_NE(deletedItems, 0);
    CDbTreeFolderElem* parent = session.tree.FindByUid(deletedItems)->GetParent();
    ASSERT_TRUE(parent->DeleteChild(deletedItems));
    EXPECT_EQ(MoveToDeletedItems(session, 0, note), kDbNoDeletedItemsFolder);
    EXPECT_EQ(session.StoredFolder(note.GetUid()), notes);
    EXPECT_FALSE(note.HasStateFlags(itemstate::kDeleted));
}

TEST(DbManagerDelete, PurgingRemovesTheItemWhereverItIs)
{
    SessionEnvironment env;
    ItemSession session(env);
    // One note in its folder, one already in the deleted items; both ways of letting a failure out.
    for (const bool inDeletedItems : {false, true}) {
        for (const BOOL passThrough : {TRUE, FALSE}) {
            CNoteObj note = StoredNote(session);
            if (inDeletedItems)
                ASSERT_EQ(MoveToDeletedItems(session, 0, note), 0);
            EXPECT_EQ(Purge(session, note.GetUid(), itemkind::kNote, passThrough), 0) << env.Log();
            EXPECT_EQ(session.Count("BASE", note.GetUid()), 0);
            EXPECT_EQ(session.Count("NOTES", note.GetUid()), 0);
            EXPECT_EQ(session.Count("FOLDERCONTENT", note.GetUid()), 0);
            EXPECT_EQ(session.Count("LOCKS", note.GetUid()), 0);
        }
    }
}

TEST(DbManagerDelete, PurgingAnItemThatIsGoneFailsWithoutALockLeft)
{
    SessionEnvironment env;
    ItemSession session(env);
    for (const BOOL passThrough : {TRUE, FALSE}) {
        EXPECT_EQ(Purge(session, 424242, itemkind::kNote, passThrough), kDbItemGone);
        EXPECT_EQ(session.Count("LOCKS", 424242), 0);
    }
}

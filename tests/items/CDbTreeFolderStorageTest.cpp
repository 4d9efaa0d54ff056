/*
 * Covers the root of the folder tree, which also records a default folder uid for five folder
 * types. Slots are written by index 0 to 4 but read by folder type 3 to 7, so the type is the
 * index plus 3. GetDefaultFolder looks the recorded uid up in the tree and, when that folder
 * cannot be used, falls back to a system folder below the entry of root type 100. Clear and
 * TakeTree treat the tree and the slots together.
 */
#include "items/CDbTreeFolderStorage.h"

#include <gtest/gtest.h>

namespace {

// The returned pointer stays usable after AddChild because the parent holds the same object, so
// BuildTree can still change the kind of the linked folder.
CDbTreeFolderElem* AddFolder(CDbTreeFolderElem& parent, int uid, const char16_t* name, int folderType, int flags = 0)
{
    CDbTreeFolderElem::Row row;
    row.uid = uid;
    row.name = name;
    row.folderType = folderType;
    row.kind = folderkind::kFolder;
    row.flags = flags;
    auto* folder = new CDbTreeFolderElem(row);
    parent.AddChild(folder);
    return folder;
}

// Root entries "Local" (root type 100) and "Google" (101); Local holds a read-only system calendar
// (10), a writable system calendar (11), a user calendar (12), a system task folder (13) and the
// linked folder 14.
CDbTreeFolderElem* BuildTree(CDbTreeFolderStorage& storage)
{
    CDbTreeFolderElem::Row row;
    row.uid = 1;
    row.name = u"Local";
    row.kind = folderkind::kRootEntry;
    row.folderType = foldertype::kRootEntry;
    row.rootType = folderroot::kAllFolders;
    auto* google = new CDbTreeFolderElem(row);
    google->m_uid = 2;
    google->m_rootType = folderroot::kGoogle;
    google->SetName(u"Google");
    // Google goes in ahead of Local and has a system calendar of its own, uid 20. A fallback that
    // took the first system calendar in the whole tree would therefore return 20 instead of 10.
    storage.AddChild(google);
    auto* local = new CDbTreeFolderElem(row);
    storage.AddChild(local);
    AddFolder(*local, 10, u"A Calendar", foldertype::kEvents, folderflag::kSystem | folderflag::kReadOnly);
    AddFolder(*local, 11, u"B Calendar", foldertype::kEvents, folderflag::kSystem);
    AddFolder(*local, 12, u"C Calendar", foldertype::kEvents);
    AddFolder(*local, 13, u"Tasks", foldertype::kTasks, folderflag::kSystem);
    AddFolder(*local, 14, u"Linked", foldertype::kContacts)->m_kind = folderkind::kLinkedFolder;
    AddFolder(*google, 20, u"Google Calendar", foldertype::kEvents, folderflag::kSystem);
    return local;
}

} // namespace

TEST(CDbTreeFolderStorage, RootHasTheDocumentedShape)
{
    CDbTreeFolderStorage storage;
    EXPECT_EQ(storage.GetName(), CString(u"All Folders [STORAGE]"));
    EXPECT_EQ(storage.m_kind, folderkind::kStorage);
    EXPECT_EQ(storage.m_flags, folderflag::kSystem | folderflag::kReadOnly);
    EXPECT_EQ(storage.m_expanded, 1);
    EXPECT_EQ(storage.m_backgroundColor, 0x00FFFFFFu);
    EXPECT_EQ(storage.m_textColor, 0u);
    ASSERT_EQ(storage.m_reminderSpans.GetSize(), 1);
    EXPECT_EQ(storage.m_reminderSpans[0], COleDateTimeSpan(0, 15, 0, 0));

    BuildTree(storage);
    // The slot and the uid are changed first so that the reset by Clear becomes visible.
    storage.SetDefaultFolder(12, 0);
    storage.m_uid = 5;
    storage.Clear();
    EXPECT_EQ(storage.GetChildCount(), 0);
    EXPECT_EQ(storage.m_uid, 0);
    EXPECT_EQ(storage.m_kind, folderkind::kStorage);
    EXPECT_EQ(storage.m_flags, folderflag::kSystem | folderflag::kReadOnly);
    // A new storage starts expanded, with 1, while a cleared one ends at 0, so Clear does not give
    // back exactly the constructed state.
    EXPECT_EQ(storage.m_expanded, 0);
    EXPECT_EQ(storage.GetDefaultFolderUid(foldertype::kEvents), 0);
}

TEST(CDbTreeFolderStorage, DefaultFolderSlotsCoverTypesThreeToSeven)
{
    CDbTreeFolderStorage storage;
    for (int index = 0; index < 5; ++index)
        storage.SetDefaultFolder(100 + index, index);
    storage.SetDefaultFolder(999, 5);  // no such slot
    storage.SetDefaultFolder(999, -1);
    // Index 2 got uid 102 and is read as type 5. Types 2 and 8 lie just outside the slots and read
    // as 0.
    const struct { int type; int uid; } cases[] = {{2, 0}, {3, 100}, {4, 101}, {5, 102}, {6, 103}, {7, 104}, {8, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(storage.GetDefaultFolderUid(c.type), c.uid) << c.type;
    EXPECT_TRUE(storage.IsDefaultFolder(4, 101));
    EXPECT_FALSE(storage.IsDefaultFolder(4, 100));
    // Type 2 reads as uid 0 above, yet 0 does not count as its default folder.
    EXPECT_FALSE(storage.IsDefaultFolder(2, 0));

    // The same uid in two slots: the slot of type 7 goes before those of types 5 and 6.
    storage.SetDefaultFolder(50, 4);  // type 7
    storage.SetDefaultFolder(50, 2);  // type 5
    storage.ForgetDefaultFolder(50);
    // One call clears one slot only. Index 4 is type 7 and is emptied, while index 2, type 5,
    // keeps the uid.
    EXPECT_EQ(storage.GetDefaultFolderUid(7), 0);
    EXPECT_EQ(storage.GetDefaultFolderUid(5), 50);
}

TEST(CDbTreeFolderStorage, DefaultFolderFallsBackToAWritableSystemFolder)
{
    CDbTreeFolderStorage storage;
    BuildTree(storage);

    // No default recorded: the first system folder of the type under root type 100.
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kEvents, false)->m_uid, 10);
    // Folder 10 is read-only, so writing moves on to 11. Folder 12 is writable but not a system
    // folder, and the fallback does not consider it.
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kEvents, true)->m_uid, 11);
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kNotes, false), nullptr);

    // A recorded default that is read-only is skipped only when writing.
    storage.SetDefaultFolder(10, 0);
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kEvents, false)->m_uid, 10);
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kEvents, true)->m_uid, 11);
    storage.SetDefaultFolder(12, 0);
    // A recorded default need not be a system folder; that condition belongs to the fallback
    // alone.
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kEvents, true)->m_uid, 12);
    // Deleted, or of another type: not usable.
    storage.FindByUid(12)->m_flags |= folderflag::kDeleted;
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kEvents, true)->m_uid, 11);
    // Index 0 is the slot for events, but 13 holds tasks, so the recorded uid is passed over and
    // the read falls back to 10.
    storage.SetDefaultFolder(13, 0);
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kEvents, false)->m_uid, 10);

    // Type 7: the recorded folder whatever its type, and nothing else.
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kLinked, false), nullptr);
    storage.SetDefaultFolder(14, 4);
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kLinked, false)->m_uid, 14);
    storage.FindByUid(14)->m_flags |= folderflag::kReadOnly;
    // With writing asked for, the read-only folder is refused, and type 7 has no fallback to take
    // its place.
    EXPECT_EQ(storage.GetDefaultFolder(foldertype::kLinked, true), nullptr);
}

TEST(CDbTreeFolderStorage, TakeTreeMovesEverythingAndEmptiesTheSource)
{
    CDbTreeFolderStorage source;
    BuildTree(source);
    source.SetDefaultFolder(13, 3);
    // The address is kept to tell a moved node from an equal copy.
    const CDbTreeFolderElem* task = source.FindByUid(13);

    CDbTreeFolderStorage target;
    AddFolder(target, 77, u"old", foldertype::kEvents);
    target.TakeTree(source);
    EXPECT_EQ(target.FindByUid(77), nullptr);
    EXPECT_EQ(target.FindByUid(13), task); // moved, not copied
    EXPECT_EQ(target.GetDefaultFolderUid(foldertype::kTasks), 13);
    // The moved children must name the new root as their parent, or paths and searches upwards
    // would still lead to the source.
    for (int i = 0; i < target.GetChildCount(); ++i)
        EXPECT_EQ(target.GetChildAt(i)->GetParent(), &target);
    EXPECT_EQ(source.GetChildCount(), 0);
    EXPECT_EQ(source.GetDefaultFolderUid(foldertype::kTasks), 0);

    // Taking a tree from itself must change nothing; emptying the target first would destroy the
    // very nodes to be moved.
    target.TakeTree(target);
    EXPECT_EQ(target.FindByUid(13), task);
}

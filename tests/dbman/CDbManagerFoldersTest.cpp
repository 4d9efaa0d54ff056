// The folder tree and folder groups as the database manager loads and changes them, and the navigation
// pane's expanded state, on databases made by the program's creation code.
#include "dbman/CDbManager.h"

#include "core/paths/Profile.h"
#include "dbman/INavigationPane.h"
#include "items/CDbFolderGroupObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/FolderColorPalette.h"
#include "procs/DbFolders.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

using namespace sessiontest;

// Two trees are kept apart here: loaded is read directly and serves as the reference, while
// managerTree starts empty and is handed to LoadFolderGroups. That call loads the groups in both
// cases, but refills the tree it is given only once the host reports synchronized folders.
TEST(DbManagerFolders, TheFolderTreeIsReadAgainOnlyForSynchronizedFolders)
{
    SessionEnvironment env;
    TestHost host;
    CDbManager manager(&host);
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    CDbTreeFolderStorage loaded;
    ASSERT_EQ(manager.LoadFolderTree(loaded), 0);
    ASSERT_GT(loaded.GetChildCount(), 0);
    // Folder type 5 is the type under which the other tests look up the default notes folder, so a
    // non-zero uid shows that the defaults were loaded along with the tree.
    EXPECT_NE(loaded.GetDefaultFolderUid(5), 0);

    // The item manager's tree as it was before the folders changed: empty.
    CDbTreeFolderStorage managerTree;
    // The host and the LoadFolderGroups calls below are given the same tree object.
    host.tree = &managerTree;
    CDbFolderGroupObjStorage groups;
    EXPECT_EQ(manager.LoadFolderGroups(managerTree, groups), 0);
    // Success alone would not show that the tree was left alone, so its child count is checked as
    // well.
    EXPECT_EQ(managerTree.GetChildCount(), 0);

    host.syncFolders = true;
    EXPECT_EQ(manager.LoadFolderGroups(managerTree, groups), 0);
    // Comparing with the directly loaded tree shows that the whole folder set was read, not just
    // some folders.
    EXPECT_TRUE(managerTree.HasSameFolderSet(loaded));
}

namespace {

std::string FolderUidText(int uid) { return std::to_string(uid); }

// The background the palette entry gives.
COLORREF PaletteBackground(int index)
{
    // The palette call fills both colours; the text colour is needed only as an argument and is
    // dropped.
    COLORREF background = 0, text = 0;
    // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    EXPECT_TRUE(GetColorPaletteEntry(index, background, text)) << index;
    return background;
}

} // namespace

// A new database's Calendar folder has no colour of its own: the first load of the tree gives it the
// palette entry of the folder colour index and stores it; later loads keep it and use no more entries;
// a calendar folder that lost its colour (a database from before) takes the next entry at its next load;
// folders of the other kinds are left without one.
TEST(DbManagerFolders, ColourlessCalendarFoldersTakeTheirPaletteColourAtTheFirstLoad)
{
    SessionEnvironment env;
    // The colour index lives outside the manager and is shared by the whole process, so it is
    // reset here and again at the end to keep this test and others independent.
    ResetFolderColorIndexForTesting();
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    const int calendar = int(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 3"));
    const int notes = int(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 5"));
    // MAX gives one row even when no FOLDERU row matches, and COALESCE turns its NULL into -1. A
    // missing settings row and a row without a colour therefore both read as -1.
    const std::string storedColour = "SELECT COALESCE(MAX(COLOR_BKGR), -1) FROM FOLDERU WHERE SZ_USER = 'DBA' AND UID = ";
    EXPECT_EQ(QueryInt(manager.GetConnection(), storedColour + FolderUidText(calendar)), -1) << "a new database";
    // The index must be read before the tree is loaded, because the load moves it on.
    const int first = GetFolderColorIndex();

    CDbTreeFolderStorage tree;
    ASSERT_EQ(manager.LoadFolderTree(tree), 0);
    const CDbTreeFolderElem* loaded = tree.FindByUid(calendar);
    // An assertion rather than an expectation, since the next lines dereference the element.
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_backgroundColor, PaletteBackground(first));
    // The element of the very load that gave the colour already carries the dark shade derived
    // from it; no second load is needed.
    EXPECT_EQ(loaded->m_darkBackground, GetDarkShade(PaletteBackground(first)));
    // The cast compares the colour as a signed 32-bit number, so an entry with its top bit set
    // would be expected as a negative value.
    EXPECT_EQ(QueryInt(manager.GetConnection(), storedColour + FolderUidText(calendar)), int32_t(PaletteBackground(first)));
    // The modulo covers the end of the palette: if first were kFolderPaletteSize - 1, the next
    // index would be 0.
    EXPECT_EQ(GetFolderColorIndex(), (first + 1) % kFolderPaletteSize);
    // Only the colour is new: the folder keeps the reminder time its tree showed (the 15 minutes of a folder
    // never set up), which its new settings row now stores, so that the next load shows it too.
    ASSERT_EQ(loaded->m_reminderSpans.GetSize(), 1);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDER_REMINDER_VALUES WHERE UID = " + FolderUidText(calendar)), 1);
    ASSERT_NE(tree.FindByUid(notes), nullptr);
    // The index moved by one only, and the notes folder shows kNoColor, so the calendar folder was
    // the one that used an entry.
    EXPECT_EQ(tree.FindByUid(notes)->m_backgroundColor, kNoColor);

    // A second storage leaves the first one intact, so the reminders of both loads can be compared
    // below.
    CDbTreeFolderStorage again;
    ASSERT_EQ(manager.LoadFolderTree(again), 0);
    EXPECT_EQ(again.FindByUid(calendar)->m_backgroundColor, PaletteBackground(first));
    EXPECT_TRUE(AreReminderSpansEqual(again.FindByUid(calendar)->m_reminderSpans, loaded->m_reminderSpans))
        << "the default reminder is still the folder's";
    EXPECT_EQ(GetFolderColorIndex(), (first + 1) % kFolderPaletteSize) << "no entry used by a coloured folder";

    // Unlike at the first load, a settings row certainly exists now and only its colours are NULL,
    // so this covers filling in an existing row.
    ASSERT_EQ(TryExec(manager.GetConnection(), "UPDATE FOLDERU SET COLOR_BKGR = NULL, COLOR_TEXT = NULL WHERE UID = " +
                                                    FolderUidText(calendar)),
              0);
    CDbTreeFolderStorage older;
    ASSERT_EQ(manager.LoadFolderTree(older), 0);
    // The folder's former colour is not remembered. With first = 2, it took entry 2 at the first
    // load and takes entry 3 here.
    EXPECT_EQ(older.FindByUid(calendar)->m_backgroundColor, PaletteBackground((first + 1) % kFolderPaletteSize));
    EXPECT_EQ(QueryInt(manager.GetConnection(), storedColour + FolderUidText(calendar)),
              int32_t(PaletteBackground((first + 1) % kFolderPaletteSize)));
    // Two entries have been used by now; without the reset a later test in this process would
    // start from a moved index.
    ResetFolderColorIndexForTesting();
}

namespace {

// A folder of the database's default notes folder, made through the manager.
CDbTreeFolderElem NewNotesFolder(CDbManager& manager, int parentUid, const char16_t* name)
{
    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kNotes;
    folder.SetName(name);
    // CreateFolder writes back into the element: the uid, and the name if it had to be numbered.
    // Callers therefore use the returned element, not the name they passed in.
    EXPECT_EQ(manager.CreateFolder(folder, parentUid), 0);
    EXPECT_NE(folder.m_uid, 0);
    return folder;
}

// Reads the state from the database row, so a test can tell what was stored from the flags the
// manager sets on records and tree elements in memory.
long long StoredExpanded(CDbManager& manager, int folderUid)
{
    return QueryInt(manager.GetConnection(), "SELECT F_EXPAND FROM FOLDERU WHERE SZ_USER = 'DBA' AND UID = " + FolderUidText(folderUid));
}

// A navigation tree as the pane would hand it out: items are nodes of a list that never moves them.
class TestTree : public INavigationTree {
public:
    // Adds an item under parent (-1: top level) and returns its index.
    int Add(int parent, CFolderInfo* record, bool expanded)
    {
        // The size before the push is the index of the new node. Nodes are never removed, so an
        // index stays valid for the life of the tree.
        const int index = int(m_nodes.size());
        m_nodes.push_back({record, expanded ? kNavigationItemExpanded : 0u});
        // The link is the place that holds the first item of the wanted level: m_first for the top
        // level, otherwise the parent's firstChild. A parent must have been added before its
        // children.
        int& link = parent < 0 ? m_first : m_nodes[size_t(parent)].firstChild;
        if (link < 0) {
            link = index;
        } else {
            // Later items go to the end of the sibling chain, so siblings are walked in the order
            // they were added. For example, with Parent at 0, adding First and Second under it
            // sets firstChild of node 0 to 1 and next of node 1 to 2.
            int last = link;
            while (m_nodes[size_t(last)].next >= 0)
                last = m_nodes[size_t(last)].next;
            m_nodes[size_t(last)].next = index;
        }
        return index;
    }

    bool IsInUse() const override { return inUse; }
    NavigationTreeItem GetFirstItem() const override { return Item(m_first); }
    NavigationTreeItem GetFirstChild(NavigationTreeItem item) const override { return Item(Node(item).firstChild); }
    NavigationTreeItem GetNextSibling(NavigationTreeItem item) const override { return Item(Node(item).next); }
    UINT GetItemState(NavigationTreeItem item) const override { return Node(item).state; }
    // The tree only points to the record. It must outlive the tree, and it is not const because
    // the manager sets the expanded flag in it when it saves.
    CFolderInfo* GetItemRecord(NavigationTreeItem item) const override { return Node(item).record; }

    // Trees count as in use unless a test says otherwise, so a test that wants a group tree
    // skipped must clear this itself.
    bool inUse = true;

private:
    struct TreeNode {
        CFolderInfo* record = nullptr;
        UINT state = 0;
        int firstChild = -1;
        int next = -1;
    };
    // The handle of an item is the address of its node. Index -1 becomes null, which ends a walk
    // over siblings or children.
    NavigationTreeItem Item(int index) const { return index < 0 ? nullptr : &m_nodes[size_t(index)]; }
    // Accepts only a non-null handle made by Item; there is no check, so a walk must test for null
    // before it asks for a child, sibling, state or record.
    static const TreeNode& Node(NavigationTreeItem item) { return *static_cast<const TreeNode*>(item); }

    // Appending to a std::deque leaves references to its elements valid, so handles given out
    // earlier survive further Add calls. A vector could reallocate and leave them dangling.
    std::deque<TreeNode> m_nodes;
    // Stays -1 while the tree is empty, so GetFirstItem then returns null.
    int m_first = -1;
};

// Hands out its own trees by reference. The tests fill them through the public members before a
// save, and an index passed to GetGroupTree must be below kGroupTreeCount.
class TestPane : public INavigationPane {
public:
    INavigationTree& GetFolderTree() override { return folders; }
    INavigationTree& GetGroupTree(int index) override { return groups[index]; }

    TestTree folders;
    TestTree groups[kGroupTreeCount];
};

} // namespace

// One sequence on one database: each step starts from what the earlier ones left, so the order
// matters. The move, for example, decides which folders the later deletion takes along.
TEST(DbManagerFolders, FoldersAreCreatedRenamedMovedMadeDefaultAndDeleted)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    // This stays the uid of the original default folder, even after another folder is made the
    // default further down.
    const int notes = int(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 5"));
    CDbTreeFolderElem outer = NewNotesFolder(manager, notes, u"Projects");
    CDbTreeFolderElem inner = NewNotesFolder(manager, notes, u"Ideas");
    // A second folder of the same name is stored under a numbered name.
    CDbTreeFolderElem twin = NewNotesFolder(manager, notes, u"Ideas");
    // The element passed to CreateFolder carries the numbered name, so the caller learns of the
    // change without loading the folder again.
    EXPECT_EQ(twin.GetName(), CString(u"Ideas (2)"));
    // Creating a folder also makes its settings row in FOLDERU.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERU WHERE UID = " + FolderUidText(outer.m_uid)), 1);

    EXPECT_EQ(manager.UpdateFolder(inner.m_uid, u"Plans"), 0);
    EXPECT_EQ(QueryText(manager.GetConnection(), "SELECT SZ_NAME FROM FOLDERS WHERE UID = " + FolderUidText(inner.m_uid)), "Plans");
    // The clash is with the sibling just renamed to "Plans", so names are compared without case. A
    // rename to a taken name is refused, whereas creation under a taken name adds a number.
    EXPECT_EQ(manager.UpdateFolder(twin.m_uid, u"plans"), static_cast<HRESULT>(0x80040606));
    EXPECT_EQ(manager.MoveFolder(inner.m_uid, outer.m_uid), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT PARENT FROM FOLDERTREE WHERE UID = " + FolderUidText(inner.m_uid)), outer.m_uid);

    // The default for the type is replaced: the same query that gave the original notes folder now
    // gives this one.
    EXPECT_EQ(manager.SetDefaultFolder(inner), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 5"),
              inner.m_uid);
    // The setting is changed in the element first, because the save takes its values from there.
    inner.m_settings.allDay = 1;
    EXPECT_EQ(manager.SaveFolderUserSettings(inner), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT ALLDAY FROM FOLDERU WHERE SZ_USER = 'DBA' AND UID = " + FolderUidText(inner.m_uid)),
              1);

    // Into the deleted items with its sub-folder, then for good with the deleted items emptied.
    EXPECT_EQ(manager.DeleteFolder(outer.m_uid, FALSE), 0);
    // Both rows are still in FOLDERS, marked with the deleting user. The inner folder is among
    // them only because it was moved under the outer one above, and being the default notes folder
    // does not exempt it.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERS WHERE SZ_USER_DELETED = 'DBA' AND UID IN (" +
                                         FolderUidText(outer.m_uid) + ", " + FolderUidText(inner.m_uid) + ")"),
              2);
    // With TRUE the row is gone at once, without a stay in the deleted items.
    EXPECT_EQ(manager.DeleteFolder(twin.m_uid, TRUE), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERS WHERE UID = " + FolderUidText(twin.m_uid)), 0);
    EXPECT_EQ(manager.EmptyDeletedItems(), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERS WHERE UID = " + FolderUidText(outer.m_uid)), 0);
}

// Groups are checked through their whole life, ending with the removal of a group that holds a
// folder.
TEST(DbManagerFolders, GroupsAreCreatedRenamedOrderedFilledAndRemoved)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    // The lambda returns the group with the uid the manager gave it. CreateFolderGroup also
    // returns 0 for a name already taken, so only m_uid tells whether a group was stored.
    auto newGroup = [&](const char16_t* name) {
        CDbFolderGroupObj group;
        group.m_sectionType = 5;
        group.m_name = name;
        EXPECT_EQ(manager.CreateFolderGroup(group), 0);
        return group;
    };
    CDbFolderGroupObj work = newGroup(u"Work");
    CDbFolderGroupObj home = newGroup(u"Home");
    // Later queries are built from these uids, so there is no point in going on without them.
    ASSERT_NE(work.m_uid, 0);
    ASSERT_NE(home.m_uid, 0);
    // A name the user has in the section: nothing stored, no failure, the group keeps no uid.
    CDbFolderGroupObj again = newGroup(u"work");
    EXPECT_EQ(again.m_uid, 0);
    // UPPER counts every spelling of the name; a stored "work" beside "Work" would give 2.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERGROUPS WHERE UPPER(SZ_NAME) = 'WORK'"), 1);

    // The rename takes the new name from the object and finds the row by its uid.
    home.m_name = u"Family";
    EXPECT_EQ(manager.RenameFolderGroup(home), 0);
    EXPECT_EQ(QueryText(manager.GetConnection(), "SELECT SZ_NAME FROM FOLDERGROUPS WHERE UID = " + FolderUidText(home.m_uid)), "Family");
    // Family was made after Work, and position 0 puts it in front. Only the order of the two NUM
    // values is checked, so the numbering itself may differ.
    EXPECT_EQ(manager.MoveFolderGroup(home.m_uid, 0), 0);
    EXPECT_LT(QueryInt(manager.GetConnection(), "SELECT NUM FROM FOLDERGROUPS WHERE UID = " + FolderUidText(home.m_uid)),
              QueryInt(manager.GetConnection(), "SELECT NUM FROM FOLDERGROUPS WHERE UID = " + FolderUidText(work.m_uid)));

    const int notes = int(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 5"));
    EXPECT_EQ(manager.MoveFolderToGroup(notes, 0, work.m_uid), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERGROUPCONTENT WHERE UID = " + FolderUidText(notes) +
                                         " AND PARENT = " + FolderUidText(work.m_uid)),
              1);
    EXPECT_EQ(manager.DeleteFolderGroup(work.m_uid), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERGROUPS WHERE UID = " + FolderUidText(work.m_uid)), 0);
    // Deleting a group removes the group but not the folders placed in it.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERS WHERE UID = " + FolderUidText(notes)), 1);
}

// The save goes down into a folder's children only if the folder is expanded in the tree. It must
// then bring three places into line for every folder it visits: the database row, the pane's
// record and the application's tree.
TEST(DbManagerNavigation, ACollapsedFolderStoresOnlyItsOwnStateAnExpandedOneItsChildrensToo)
{
    SessionEnvironment env;
    TestHost host;
    CDbManager manager(&host);
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    const int notes = int(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 5"));
    CDbTreeFolderElem parent = NewNotesFolder(manager, notes, u"Parent");
    CDbTreeFolderElem first = NewNotesFolder(manager, parent.m_uid, u"First");
    CDbTreeFolderElem second = NewNotesFolder(manager, parent.m_uid, u"Second");
    // The tree is Parent with First and Second below it, and Grandchild below First.
    CDbTreeFolderElem grandchild = NewNotesFolder(manager, first.m_uid, u"Grandchild");
    CDbTreeFolderStorage application;
    // Loaded after the folders were created, so that each of them has an element the save can
    // update.
    ASSERT_EQ(manager.LoadFolderTree(application), 0);
    host.tree = &application;

    // Every folder's stored state is the opposite of the tree's, so that each write shows.
    const struct {
        bool parent, first, second, grandchild;    // expanded in the tree
        bool wrote[4];                             // parent, first, second, grandchild
    } cases[] = {
        {false, true, true, true, {true, false, false, false}},
        {true, false, true, true, {true, true, true, false}},
        {true, true, false, false, {true, true, true, true}},
    };
    for (const auto& c : cases) {
        // These arrays follow the order of wrote: parent, first, second, grandchild.
        const bool treeState[4] = {c.parent, c.first, c.second, c.grandchild};
        const CDbTreeFolderElem* folders[4] = {&parent, &first, &second, &grandchild};
        CFolderInfo records[4];
        for (int i = 0; i < 4; ++i) {
            // Fresh copies for each case, so an expanded flag set by the previous save does not
            // carry over.
            records[i] = *folders[i];
            Exec(manager.GetConnection(), {"UPDATE FOLDERU SET F_EXPAND = " + std::string(treeState[i] ? "0" : "1") +
                                " WHERE SZ_USER = 'DBA' AND UID = " + FolderUidText(folders[i]->m_uid)});
        }
        TestPane pane;
        const int top = pane.folders.Add(-1, &records[0], c.parent);
        const int firstItem = pane.folders.Add(top, &records[1], c.first);
        pane.folders.Add(top, &records[2], c.second);
        pane.folders.Add(firstItem, &records[3], c.grandchild);
        // The group trees are in use by default; switching them off limits the save to the folder
        // tree.
        for (TestTree& groups : pane.groups)
            groups.inUse = false;

        ASSERT_EQ(manager.SaveNavigationTreeState(pane), 0);
        for (int i = 0; i < 4; ++i) {
            // A folder that was not visited keeps the opposite value set above. In the first case
            // First is expanded in the tree but not written, so its row still holds 0.
            const bool stored = c.wrote[i] ? treeState[i] : !treeState[i];
            EXPECT_EQ(StoredExpanded(manager, folders[i]->m_uid), stored ? 1 : 0) << i;
            // The record's flag is set only for a visited folder that is expanded. In the second
            // case Grandchild is expanded in the tree, yet its flag stays clear.
            EXPECT_EQ((records[i].m_flags & kFolderFlagExpanded) != 0, c.wrote[i] && treeState[i]) << i;
            // The application's tree is loaded once for all cases, so an unvisited folder may
            // still show an earlier state there; only the written ones have a known value.
            if (c.wrote[i]) {
                const CDbTreeFolderElem* element = application.FindByUid(folders[i]->m_uid);
                ASSERT_NE(element, nullptr);
                EXPECT_EQ(element->m_expanded, treeState[i] ? 1 : 0) << i;
                EXPECT_EQ((element->m_flags & kFolderFlagExpanded) != 0, treeState[i]) << i;
            }
        }
    }
}

TEST(DbManagerNavigation, GroupTreesInUseStoreTheirGroupsStatesAndTheOthersNothing)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    CDbFolderGroupObj groups[2];
    const char16_t* names[2] = {u"Used", u"Unused"};
    for (int i = 0; i < 2; ++i) {
        groups[i].m_sectionType = 4;
        groups[i].m_name = names[i];
        ASSERT_EQ(manager.CreateFolderGroup(groups[i]), 0);
    }
    // With the table empty, a row found after the save can only come from the save.
    Exec(manager.GetConnection(), {"DELETE FROM FOLDERGROUPU"});
    // The contacts' tree: a group of synchronized folders whose first member carries group word 3 keeps
    // that member's state in the profile.
    groups[0].m_rootType = folderroot::kGoogle;
    CDbFolderObj member;
    member.m_groupUid = 3;
    // The pane's folder tree is in use but has no items, so the save must cope with an empty tree
    // as well.
    TestPane pane;
    const int used = pane.groups[INavigationPane::kContactGroupTree].Add(-1, &groups[0], true);
    pane.groups[INavigationPane::kContactGroupTree].Add(used, &member, true);
    // The second group is expanded too, so it can be left out only because its tree is not in use.
    pane.groups[2].Add(-1, &groups[1], true);
    pane.groups[2].inUse = false;

    ASSERT_EQ(manager.SaveNavigationTreeState(pane), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT F_EXPAND FROM FOLDERGROUPU WHERE SZ_USER = 'DBA' AND UID = " +
                                         FolderUidText(groups[0].m_uid)),
              1);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM FOLDERGROUPU WHERE UID = " + FolderUidText(groups[1].m_uid)), 0);
    EXPECT_EQ(groups[0].m_flags & kFolderFlagExpanded, kFolderFlagExpanded);
    EXPECT_EQ(groups[1].m_flags & kFolderFlagExpanded, 0);
    // The default of -1 differs from the expected value, so a missing profile entry fails the
    // check.
    EXPECT_EQ(GetProfileInt(u"Contacts", u"EG", -1), 0x20u);
}

// The save writes the pane's states as one unit: a conflict on a single row must also undo the
// rows already written.
TEST(DbManagerNavigation, AnotherUsersConflictingWriteFailsTheSaveAtOnceAndLeavesNothing)
{
    SessionEnvironment env;
    CDbManager manager;
    const std::string path = env.NewDatabase();
    ASSERT_EQ(ConnectLocal(manager, path), 0);
    const int notes = int(QueryInt(manager.GetConnection(), "SELECT UID FROM FOLDERDEFAULT WHERE SZ_USER = 'DBA' AND FTYPE = 5"));
    CDbTreeFolderElem parent = NewNotesFolder(manager, notes, u"Parent");
    CDbTreeFolderElem child = NewNotesFolder(manager, parent.m_uid, u"Child");
    // Gives a known starting value, so a state left behind by the failed save would show as 1.
    Exec(manager.GetConnection(), {"UPDATE FOLDERU SET F_EXPAND = 0 WHERE SZ_USER = 'DBA'"});

    // Another connection holds an uncommitted change of the child's row.
    CDbDataBase other;
    ASSERT_EQ(dbtest::AttachLocal(other, path, kAdmin), 0);
    CDbTransaction holding;
    ASSERT_EQ(holding.Start(other.GetHandlePtr(), TransactionMode::WriteWait), 0);
    // Only the child's row is held. The parent's own write meets no conflict, which is what makes
    // the undoing visible.
    ASSERT_EQ(dbtest::CodeOf([&] { DbExec_IU_FOLDERU_EXPAND(&other, &holding, child.m_uid, 1); }), 0);

    CFolderInfo records[2] = {parent, child};
    TestPane pane;
    // The parent has to be expanded, or the save would never reach the child's row.
    const int top = pane.folders.Add(-1, &records[0], true);
    pane.folders.Add(top, &records[1], true);
    for (TestTree& groups : pane.groups)
        groups.inUse = false;
    // The other transaction is ended only after this call, on the same thread, so a save that
    // waited for the row would never return.
    const HRESULT result = manager.SaveNavigationTreeState(pane);
    EXPECT_NE(result, 0);
    EXPECT_EQ(holding.Rollback(), 0);
    // The parent's row did not conflict, but it still holds 0 because the failed save kept
    // nothing.
    EXPECT_EQ(StoredExpanded(manager, parent.m_uid), 0);
}

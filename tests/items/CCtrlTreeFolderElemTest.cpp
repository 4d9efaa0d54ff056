// The record a folder tree's item carries, and the folder checks the folder controls share: the sort
// order of folder ids and which items a folder type takes.
#include "items/CCtrlTreeFolderElem.h"
#include "items/CFolderInfoEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

TEST(CCtrlTreeFolderElem, ADefaultRecordIsNoFolderYet)
{
    const CCtrlTreeFolderElem elem;
    EXPECT_EQ(elem.m_uid, 0);
    EXPECT_EQ(elem.m_secondId, 0);
    EXPECT_EQ(elem.m_flags, 0);
    EXPECT_EQ(elem.m_rootType, folderroot::kNone);
    EXPECT_EQ(elem.m_kind, folderkind::kNone);
    EXPECT_EQ(elem.m_folderType, foldertype::kNone);
    EXPECT_EQ(elem.m_itemKind, 0);
    EXPECT_EQ(elem.m_stateFlags, 0);
    EXPECT_EQ(elem.m_count, 0);
    // The unset folder colour is -1 and not 0, because 0 is black, a real colour.
    EXPECT_EQ(elem.m_folderColor, COLORREF(-1));
    EXPECT_TRUE(elem.m_name.IsEmpty());
}

TEST(CCtrlTreeFolderElem, KeepsWhatItIsGivenAndCopiesWhole)
{
    // The numbers run uid 41, second id 12, category 7, then state flags before folder flags.
    // Several neighbours are plain integers, so a swapped pair would compile; distinct values make
    // the checks below catch it.
    CCtrlTreeFolderElem group(treeitemkind::kContactGroup, 41, 12, 7, treeitemstate::kChecked, folderflag::kSystem,
                              folderroot::kGoogle, folderkind::kLinkedFolder, foldertype::kContacts, u"Φίλοι & Family",
                              RGB(1, 2, 3), RGB(200, 100, 50), RGB(9, 8, 7));
    // The count is no constructor argument and is set afterwards, yet copying must carry it along.
    group.m_count = 5;
    EXPECT_EQ(group.GetTargetFolderId(), 12) << "a contact group files its items in its folder";
    const CCtrlTreeFolderElem copy(group);
    EXPECT_EQ(copy.m_itemKind, treeitemkind::kContactGroup);
    EXPECT_EQ(copy.m_uid, 41);
    EXPECT_EQ(copy.m_categoryUid, 7);
    EXPECT_EQ(copy.m_stateFlags, treeitemstate::kChecked);
    EXPECT_EQ(copy.m_flags, folderflag::kSystem);
    EXPECT_EQ(copy.m_rootType, folderroot::kGoogle);
    EXPECT_EQ(copy.m_folderType, foldertype::kContacts);
    EXPECT_EQ(copy.m_textColor, RGB(1, 2, 3));
    EXPECT_EQ(copy.m_folderColor, RGB(200, 100, 50));
    EXPECT_EQ(copy.m_frameColor, RGB(9, 8, 7));
    EXPECT_EQ(copy.m_count, 5);
    EXPECT_EQ(copy.m_name, CString(u"Φίλοι & Family"));

    // Here 12 is the folder's own uid and the second id is 0. The target folder is 12 again, but
    // it comes from the uid, whereas the group above took it from its second id.
    CCtrlTreeFolderElem folder(treeitemkind::kFolder, 12, 0, 0, 0, 0, folderroot::kAllFolders, folderkind::kFolder,
                               foldertype::kContacts, nullptr, 0, COLORREF(-1), 0);
    EXPECT_TRUE(folder.m_name.IsEmpty()) << "no name gives an empty one";
    EXPECT_EQ(folder.GetTargetFolderId(), 12);
    folder = group;
    EXPECT_EQ(folder.m_name, group.m_name);
    EXPECT_EQ(folder.m_count, 5);
    // Renaming the assigned record must leave the source's name alone, so the two may not share a
    // changeable name.
    folder.SetName(u"Work");
    EXPECT_EQ(folder.m_name, CString(u"Work"));
    EXPECT_EQ(group.m_name, CString(u"Φίλοι & Family"));
}

// The node class the folder commands test: made from an element of the folder tree.
TEST(CCtrlTreeFolderElem, AnElementOfTheFolderTreeBecomesTheItemOfItsKind)
{
    // Five element kinds fold into three item kinds: storages and root entries both become roots,
    // ordinary and special folders both become folders, and a linked folder becomes a contact
    // group.
    const struct {
        int elementKind;
        int itemKind;
    } cases[] = {
        {folderkind::kStorage, treeitemkind::kRoot},          {folderkind::kRootEntry, treeitemkind::kRoot},
        {folderkind::kFolder, treeitemkind::kFolder},         {folderkind::kSpecialFolder, treeitemkind::kFolder},
        {folderkind::kLinkedFolder, treeitemkind::kContactGroup},
    };
    for (const auto& c : cases) {
        CFolderInfo folder;
        folder.m_uid = 30;
        folder.m_flags = folderflag::kSystem | folderflag::kReadOnly;
        folder.m_rootType = folderroot::kInternetCalendars;
        folder.m_kind = c.elementKind;
        folder.m_folderType = foldertype::kEvents;
        // The item kind is worked out from the folder and passed in separately; the other values
        // come from the folder record. The original element kind stays in m_kind, so a special
        // folder can still be told from an ordinary one after both became kFolder items.
        const CCtrlTreeFolderElem node(folder, TreeItemKindOf(folder));
        EXPECT_EQ(node.m_itemKind, c.itemKind) << c.elementKind;
        EXPECT_EQ(node.m_uid, 30);
        EXPECT_EQ(node.m_flags, folderflag::kSystem | folderflag::kReadOnly);
        EXPECT_EQ(node.m_rootType, folderroot::kInternetCalendars);
        EXPECT_EQ(node.m_kind, c.elementKind);
        EXPECT_EQ(node.m_folderType, foldertype::kEvents);
        EXPECT_EQ(node.m_stateFlags, 0);
        EXPECT_TRUE(node.m_name.IsEmpty());
    }
}

// Equal ids compare equal, so sorting with the comparison is a valid order (it used to answer 1).
TEST(CompareFolderIds, IsAValidSortOrder)
{
    EXPECT_EQ(CompareFolderIds(3, 3), 0);
    EXPECT_EQ(CompareFolderIds(2, 3), -1);
    EXPECT_EQ(CompareFolderIds(3, 2), 1);
    EXPECT_EQ(CompareFolderIds(-5, 0), -1);
    // The repeated 4 and 9 matter: std::sort needs a strict weak ordering, in which neither of two
    // equal ids comes before the other. An answer of 0 makes the lambda below false both ways.
    std::vector<int> ids{9, 4, 4, 17, 1, 9, 9, 2};
    std::sort(ids.begin(), ids.end(), [](int a, int b) { return CompareFolderIds(a, b) < 0; });
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 4, 4, 9, 9, 9, 17}));
}

TEST(ItemTypeFitsFolderType, DeletedItemsTakeEveryItemOthersTheirOwn)
{
    // Folder type 0 accepts each item type from 3 to 6. Types 1 to 4 accept just the item type two
    // higher, so item type 4 fits folder type 2 and not 1, 3 or 4.
    for (int itemType = 3; itemType <= 6; ++itemType) {
        EXPECT_TRUE(ItemTypeFitsFolderType(itemType, 0)) << itemType;
        for (int index = 1; index <= 4; ++index)
            EXPECT_EQ(ItemTypeFitsFolderType(itemType, index), itemType == index + 2) << itemType << " " << index;
    }
    // Folder types outside 0 to 4 are refused on both sides of the range.
    EXPECT_FALSE(ItemTypeFitsFolderType(4, 5));
    EXPECT_FALSE(ItemTypeFitsFolderType(4, -1));
}

TEST(CFolderInfo, OnlyTheFoldersOfOneItemKindAreItemFolders)
{
    CFolderInfo folder;
    // The values step over both edges of the accepted range 3 to 6, and 255 stands well beyond it.
    for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255}) {
        folder.m_folderType = type;
        EXPECT_EQ(folder.IsItemFolder(), type >= 3 && type <= 6) << type;
    }
}

// An entry of a request's folder list asks for other items when its folder, category, place or
// groups change, never for its flags or second id.
TEST(CFolderInfoEx, IsDifferentIgnoresFlagsAndSecondIdButNotTheGroupsOrder)
{
    // Each field is filled with a distinct value, and two groups are needed so that removing one
    // or swapping them can be tried.
    CFolderInfoEx base;
    base.m_uid = 12;
    base.m_secondId = 4;
    base.m_categoryUid = 7;
    base.m_flags = folderflag::kSystem;
    base.m_rootType = folderroot::kGoogle;
    base.m_kind = folderkind::kLinkedFolder;
    base.m_folderType = foldertype::kContacts;
    base.m_groups.Add({41, 71});
    base.m_groups.Add({42, 72});

    // Each case changes one thing in a fresh copy of the base, so a wrong answer points at a
    // single field. The lambdas capture nothing, which lets them convert to the plain function
    // pointer.
    const struct {
        const char* what;
        void (*change)(CFolderInfoEx&);
        bool different;
    } cases[] = {
        {"nothing", [](CFolderInfoEx&) {}, false},
        {"flags", [](CFolderInfoEx& f) { f.m_flags = folderflag::kDeleted | folderflag::kReadOnly; }, false},
        {"second id", [](CFolderInfoEx& f) { f.m_secondId = 99; }, false},
        {"uid", [](CFolderInfoEx& f) { f.m_uid = 13; }, true},
        {"category", [](CFolderInfoEx& f) { f.m_categoryUid = 8; }, true},
        {"root type", [](CFolderInfoEx& f) { f.m_rootType = folderroot::kAllFolders; }, true},
        {"element kind", [](CFolderInfoEx& f) { f.m_kind = folderkind::kFolder; }, true},
        {"folder type", [](CFolderInfoEx& f) { f.m_folderType = foldertype::kEvents; }, true},
        {"a group less", [](CFolderInfoEx& f) { f.m_groups.RemoveAt(1); }, true},
        {"a group's category", [](CFolderInfoEx& f) { f.m_groups[1].categoryUid = 73; }, true},
        {"groups swapped", [](CFolderInfoEx& f) { std::swap(f.m_groups[0], f.m_groups[1]); }, true},
    };
    for (const auto& c : cases) {
        CFolderInfoEx other(base);
        c.change(other);
        // Asked in both directions, since the comparison must not depend on which record is the
        // older one; with a group removed, the two lists differ in length, and either may be the
        // shorter.
        EXPECT_EQ(base.IsDifferent(other), c.different) << c.what;
        EXPECT_EQ(other.IsDifferent(base), c.different) << c.what;
    }

    CFolderInfoEx assigned;
    assigned = base;
    EXPECT_FALSE(assigned.IsDifferent(base)) << "assignment copies the group list";
    // An assignment that emptied its own list before copying would lose both groups here.
    assigned = assigned;
    EXPECT_EQ(assigned.m_groups.GetSize(), 2) << "self-assignment keeps it";
    // The cast picks the constructor that takes a plain CFolderInfo; without it the copy
    // constructor would be chosen and the groups would come along.
    const CFolderInfoEx fromPlain(static_cast<const CFolderInfo&>(base));
    EXPECT_EQ(fromPlain.m_groups.GetSize(), 0) << "a plain record brings no groups";
    EXPECT_TRUE(fromPlain.IsDifferent(base));
}

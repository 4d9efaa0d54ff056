/*
 * Exercises a storage that holds folders and their groups in two lists: adding puts a copy at the
 * end and returns its index, a null pointer is refused with -1, and reads go by position. The
 * caller's objects stay its own and can be changed and added again.
 */
#include "items/CDbFolderGroupObjStorage.h"

#include <gtest/gtest.h>

TEST(CDbFolderGroupObjStorage, KeepsCopiesInArrivalOrder)
{
    CDbFolderObj folder;
    EXPECT_EQ(folder.m_rootType, 255);
    EXPECT_EQ(folder.m_textColor, kNoColor);
    EXPECT_EQ(folder.m_backgroundColor, kNoColor);
    EXPECT_EQ(folder.m_darkBackground, kNoColor);

    CDbFolderGroupObjStorage storage;
    CDbFolderGroupObj group;
    group.m_uid = 7;
    group.SetExpanded(1);
    group.m_sectionType = 3;
    EXPECT_EQ(storage.AddGroup(&group), 0);
    EXPECT_EQ(storage.AddGroup(nullptr), -1);
    folder.m_uid = 10;
    folder.m_groupUid = 7;
    folder.m_name = u"Work";
    EXPECT_EQ(storage.AddFolder(&folder), 0);
    folder.m_uid = 11;
    EXPECT_EQ(storage.AddFolder(&folder), 1);
    EXPECT_EQ(storage.AddFolder(nullptr), -1);

    // The caller's object was reused for both entries, so reading "Work" at index 0 shows that a
    // stored folder does not follow later changes.
    folder.m_name = u"changed after adding";
    EXPECT_EQ(storage.GetFolderAt(0)->m_name, CString(u"Work"));
    EXPECT_EQ(storage.GetFolderAt(1)->m_uid, 11);
    EXPECT_EQ(storage.GetGroupAt(0)->GetExpanded(), 1);
    EXPECT_EQ(storage.GetGroupAt(0)->m_sectionType, 3);
    EXPECT_EQ(storage.GetGroupAt(1), nullptr);
    storage.RemoveAll();
    EXPECT_EQ(storage.GetGroupCount(), 0);
    EXPECT_EQ(storage.GetFolderCount(), 0);
}

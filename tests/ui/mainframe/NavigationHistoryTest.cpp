// The navigation history lists: what a push adds, what it refuses as a repeat of the head, the limit,
// and the folder a place names for the Back and Forward commands.
#include "ui/extensions/CChangeActiveSectionParams.h"
#include "ui/extensions/CNavigateActionManager.h"

#include <gtest/gtest.h>

namespace {

// Of kind kNone, a folder stands for itself: its own number is what a place reports as folder id.
CFolderInfoEx Folder(int uid)
{
    CFolderInfoEx folder;
    folder.m_uid = uid;
    folder.m_kind = folderkind::kNone;
    return folder;
}

// The order of the numbers is kept, which matters because Push compares the folders in order.
CArray<CFolderInfoEx> Folders(std::initializer_list<int> uids)
{
    CArray<CFolderInfoEx> folders;
    for (int uid : uids)
        folders.Add(Folder(uid));
    return folders;
}

} // namespace

// Two calendar places (kind 3) are repeats whatever their folders. For the other kinds tried here,
// the section, the folders and their order must all match before a push is refused.
TEST(NavigationHistory, RepeatsOfTheHeadAreRefused)
{
    const struct {
        const char* what;
        int firstKind;
        std::initializer_list<int> first;
        int secondKind;
        std::initializer_list<int> second;
        bool added;
    } cases[] = {
        {"calendar after calendar, other folders", 3, {1}, 3, {2}, false},
        {"same folders, same order", 4, {5, 6}, 4, {5, 6}, false},
        {"same folders, other order", 4, {5, 6}, 4, {6, 5}, true},
        {"one folder more", 4, {5}, 4, {5, 6}, true},
        {"same folders, other section", 4, {5}, 5, {5}, true},
        {"calendar after contacts", 4, {5}, 3, {5}, true},
    };
    for (const auto& c : cases) {
        // A new history for each case, so the first push is always accepted and is the head for
        // the second.
        CNavigateActionManager history;
        ASSERT_TRUE(history.Push(c.firstKind, Folders(c.first)));
        EXPECT_EQ(history.Push(c.secondKind, Folders(c.second)), c.added) << c.what;
        EXPECT_EQ(history.GetCount(), c.added ? 2 : 1) << c.what;
    }
}

// Folders are dropped for kind 3 when the place is stored, which fits the rule that one calendar
// place repeats another regardless of folders.
TEST(NavigationHistory, CalendarPlacesKeepNoFolders)
{
    CNavigateActionManager history;
    history.Push(3, Folders({7, 8}));
    ASSERT_NE(history.GetHead(), nullptr);
    EXPECT_EQ(history.GetHead()->m_folders.GetSize(), 0);
    history.Push(5, Folders({7, 8}));
    EXPECT_EQ(history.GetHead()->m_folders.GetSize(), 2);
}

// Every push has a different folder, so none is refused as a repeat. After 51 pushes places 2 to
// 51 remain.
TEST(NavigationHistory, TheFiftyFirstPushDropsTheOldest)
{
    CNavigateActionManager history;
    for (int i = 1; i <= 51; ++i)
        ASSERT_TRUE(history.Push(4, Folders({i})));
    EXPECT_EQ(history.GetCount(), 50);
    int last = 0;
    // TakeHead removes the newest place first and gives null once the list is empty, so the last
    // number seen is that of the oldest place.
    while (auto next = history.TakeHead())
        last = next->m_folders[0].m_uid;
    EXPECT_EQ(last, 2); // place 1 went
    EXPECT_TRUE(history.IsEmpty());
    EXPECT_EQ(history.TakeHead(), nullptr);
    history.RemoveAll(); // an empty list stays empty
    EXPECT_EQ(history.GetCount(), 0);
}

// The id is -1 when a place names no folder.
TEST(NavigationHistory, FolderIdOfAPlace)
{
    CNavigateActionSlot none(4);
    EXPECT_EQ(none.GetFolderId(), -1);

    CNavigateActionSlot plain(4);
    plain.m_folders.Add(Folder(42));
    EXPECT_EQ(plain.GetFolderId(), 42);

    CNavigateActionSlot emptyGroups(4);
    CFolderInfoEx group = Folder(9);
    // A linked folder answers with its group's number and not with its own 9, so without groups
    // there is nothing to name.
    group.m_kind = folderkind::kLinkedFolder;
    emptyGroups.m_folders.Add(group);
    EXPECT_EQ(emptyGroups.GetFolderId(), -1);

    // Changes only the local folder; the place above holds its own copy and remains without
    // groups.
    group.m_groups.Add({77, 3});
    CNavigateActionSlot withGroups(4);
    withGroups.m_folders.Add(group);
    EXPECT_EQ(withGroups.GetFolderId(), 77);
}

// The date must be explicitly null, since a default COleDateTime counts as a valid date.
TEST(SectionChangeRequest, AFreshRequestOpensTodayAndRecordsTheHistory)
{
    CChangeActiveSectionParams request;
    EXPECT_EQ(request.m_recordHistory, 1);
    EXPECT_EQ(request.m_openFlag, 1);
    EXPECT_EQ(request.m_reserved, 0);
    EXPECT_EQ(request.m_date.GetStatus(), COleDateTime::null);
    EXPECT_EQ(request.m_folders.GetSize(), 0);
}

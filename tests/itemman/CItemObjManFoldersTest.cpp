// Folder and category operations of the item manager on real databases: what the folder tree and its
// stamp do after each, and what the database holds.
#include "itemman/CItemObjMan.h"

#include "core/dates/FileTimes.h"
#include "core/log/CLogMan.h"
#include "platform/dates/Clock.h"
#include "itemman/ItemManTestSupport.h"
#include "items/CDbTreeFolderElem.h"
#include "support/db/DbQueries.h"

#include <gtest/gtest.h>

using namespace itemmantest;
using namespace sessiontest;

namespace {

// An unsaved folder for notes; its uid is set by the insert.
CDbTreeFolderElem NotesFolder(const char16_t* name)
{
    CDbTreeFolderElem folder;
    folder.m_kind = folderkind::kFolder;
    folder.m_folderType = foldertype::kNotes;
    folder.SetName(name);
    return folder;
}

// Zero in both halves is the stamp of a tree that has not changed since the session began.
bool IsZeroStamp(const FILETIME& time) { return time.dwLowDateTime == 0 && time.dwHighDateTime == 0; }

bool SameStamp(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

long long FolderQuery(CItemObjMan& manager, const std::string& sql) { return QueryInt(manager.GetDbManager().GetConnection(), sql); }

// The clock stands at the given hour of a fixed day while it lives.
class ClockAt {
public:
    // The ticks are worked out once and captured by value, so time does not run on: all calls
    // within one block see the same moment.
    explicit ClockAt(int hour)
    {
        const int64_t ticks = platform::FileTimeToTicks(DateTimeToFileTime(COleDateTime(2031, 5, 6, hour, 0, 0)));
        platform::SetTestClock([ticks] { return ticks; });
    }
    // Hands over an empty function instead of an earlier clock. The end of a nested ClockAt would
    // thus also end the outer one, which is why the tests use them one after the other.
    ~ClockAt() { platform::SetTestClock({}); }
};

} // namespace

TEST(ItemObjManFolders, AFolderUnderAParentTheTreeDoesNotHoldIsStoredAndTheTreeStays)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CDbTreeFolderElem outside = NotesFolder(u"Made elsewhere");
    const int notesUid = manager.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes);
    // Goes to the database manager directly, past the item manager, so the folder has a row in the
    // database but no element in the tree.
    ASSERT_EQ(manager.GetDbManager().CreateFolder(outside, notesUid), 0) << env.Log();
    ASSERT_EQ(manager.GetFolderTreeStorage().FindByUid(outside.m_uid), nullptr);

    CDbTreeFolderElem child = NotesFolder(u"Child");
    // The parent exists for the database and not for the tree. The insert succeeds and stores its
    // row, while the tree stays without the child and the stamp stays zero.
    EXPECT_EQ(manager.InsertFolder(outside.m_uid, child), 0) << env.Log();
    EXPECT_NE(child.m_uid, 0);
    EXPECT_EQ(FolderQuery(manager, "SELECT COUNT(*) FROM FOLDERS WHERE UID = " + std::to_string(child.m_uid)), 1);
    EXPECT_EQ(manager.GetFolderTreeStorage().FindByUid(child.m_uid), nullptr);
    EXPECT_TRUE(IsZeroStamp(manager.GetFolderTreeStamp()));

    CDbTreeFolderElem held = NotesFolder(u"Held");
    EXPECT_EQ(manager.InsertFolder(notesUid, held), 0) << env.Log();
    const CDbTreeFolderElem* added = manager.GetFolderTreeStorage().FindByUid(held.m_uid);
    ASSERT_NE(added, nullptr);
    // The tree holds an element of its own and not the caller's object, which is a local variable
    // and may go away.
    EXPECT_NE(added, &held);
    EXPECT_EQ(added->GetParent(), manager.GetFolderTreeStorage().FindByUid(notesUid));
    EXPECT_FALSE(IsZeroStamp(manager.GetFolderTreeStamp()));
}

// Each step runs at its own hour, 8, 9 and 10, because two changes at the same clock time could
// give equal stamps.
TEST(ItemObjManFolders, RenameAndDeleteMoveTheStamp)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    const int notesUid = manager.GetFolderTreeStorage().GetDefaultFolderUid(foldertype::kNotes);
    CDbTreeFolderElem folder = NotesFolder(u"Ideas");
    {
        ClockAt clock(8);
        ASSERT_EQ(manager.InsertFolder(notesUid, folder), 0) << env.Log();
    }
    // Kept as a value, so the later operations cannot change what it is compared with.
    const FILETIME inserted = manager.GetFolderTreeStamp();
    {
        ClockAt clock(9);
        EXPECT_EQ(manager.RenameFolder(folder.m_uid, u"Better ideas"), 0) << env.Log();
    }
    const FILETIME renamed = manager.GetFolderTreeStamp();
    EXPECT_FALSE(SameStamp(inserted, renamed));
    EXPECT_EQ(manager.GetFolderTreeStorage().FindByUid(folder.m_uid)->GetName(), CString(u"Better ideas"));
    EXPECT_EQ(dbtest::QueryText(manager.GetDbManager().GetConnection(), "SELECT SZ_NAME FROM FOLDERS WHERE UID = " +
                                                         std::to_string(folder.m_uid)),
              "Better ideas");
    {
        ClockAt clock(10);
        EXPECT_EQ(manager.DeleteFolder(folder.m_uid, TRUE), 0) << env.Log();
    }
    EXPECT_FALSE(SameStamp(renamed, manager.GetFolderTreeStamp()));

    // A failed rename leaves tree and stamp alone.
    const FILETIME before = manager.GetFolderTreeStamp();
    {
        // The clock moves on to 11 before the failing call. At 10, a stamp wrongly set again would
        // equal the one from the delete and go unnoticed.
        ClockAt clock(11);
        EXPECT_NE(manager.RenameFolder(notesUid + 100000, u"Nowhere"), 0);
    }
    EXPECT_TRUE(SameStamp(before, manager.GetFolderTreeStamp()));
}

TEST(ItemObjManFolders, DeletingTheDefaultFolderFallsBackToTheSystemFolder)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CDbTreeFolderStorage& tree = manager.GetFolderTreeStorage();
    // Read before any change, when the default is still the system folder that the delete below
    // must fall back to.
    const int systemUid = tree.GetDefaultFolderUid(foldertype::kNotes);
    CDbTreeFolderElem folder = NotesFolder(u"Everyday");
    ASSERT_EQ(manager.InsertFolder(systemUid, folder), 0) << env.Log();

    // The length before the call, so that the search looks at nothing but the text
    // SetDefaultFolder adds.
    const size_t logBefore = env.Log().size();
    EXPECT_EQ(manager.SetDefaultFolder(folder), 0) << env.Log();
    EXPECT_TRUE(Contains(env.Log().substr(logBefore), "5 " + std::to_string(folder.m_uid))) << env.Log();
    EXPECT_EQ(tree.GetDefaultFolderUid(foldertype::kNotes), folder.m_uid);

    EXPECT_EQ(manager.DeleteFolder(folder.m_uid, TRUE), 0) << env.Log();
    EXPECT_FALSE(tree.IsDefaultFolder(foldertype::kNotes, folder.m_uid));
    // Two checks are needed: the deleted folder must no longer be the default, and another must
    // have taken its place rather than none.
    const CDbTreeFolderElem* fallback = tree.GetDefaultFolder(foldertype::kNotes, false);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->m_uid, systemUid);
}

// Categories the user had hidden come back for one item kind: its order is made afresh, by name.
TEST(ItemObjManFolders, UnhidingCategoriesSortsTheOrderOfTheKind)
{
    SessionEnvironment env;
    ItemManSession session(env);
    CItemObjMan& manager = session.item;
    CDbDataBase& db = manager.GetDbManager().GetConnection();
    // With a single category the first and the last name would be the same, and the order could
    // not be tested.
    ASSERT_GT(QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES WHERE F_HIDDEN = 0"), 1);
    // Subtracting from 1000 turns both orders round: 1, 2, 3 become 999, 998, 997, so the category
    // that came last now comes first.
    dbtest::Exec(db, {"UPDATE MCATEGORIES SET ORDN_NOTE = 1000 - ORDN_NOTE, ORDN_TASK = 1000 - ORDN_TASK"});
    const std::string firstByName = dbtest::QueryText(db, "SELECT MIN(SZ_CATEGORY) FROM MCATEGORIES WHERE F_HIDDEN = 0");
    const std::string lastByName = dbtest::QueryText(db, "SELECT MAX(SZ_CATEGORY) FROM MCATEGORIES WHERE F_HIDDEN = 0");
    // Makes sure the order really is reversed before the call; otherwise the check after it could
    // pass without any sorting.
    ASSERT_EQ(dbtest::QueryText(db, "SELECT FIRST 1 SZ_CATEGORY FROM MCATEGORIES ORDER BY ORDN_NOTE"), lastByName);

    EXPECT_EQ(manager.UnhideCategories(itemkind::kNote), 0) << env.Log();
    EXPECT_EQ(dbtest::QueryText(db, "SELECT FIRST 1 SZ_CATEGORY FROM MCATEGORIES ORDER BY ORDN_NOTE"), firstByName);
    // The task order was reversed in the same way and must still be so, which shows that the call
    // sorted the notes' order alone.
    EXPECT_EQ(dbtest::QueryText(db, "SELECT FIRST 1 SZ_CATEGORY FROM MCATEGORIES ORDER BY ORDN_TASK"), lastByName)
        << "other kinds keep their order";
    // The UPDATE above went past the manager, so its list is read from the database again before
    // it is counted.
    EXPECT_EQ(manager.ReloadCategories(), 0) << env.Log();
    EXPECT_GT(manager.GetCategoryMan().GetCount(), 1);
}

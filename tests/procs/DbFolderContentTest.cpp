/*
 * Checks which item uids a folder lists for a kind, and what the list looks like when the count
 * and the rows disagree. AddItem writes the rows; ListContent takes the count if asked, then the
 * list, in one reading transaction. FixCount replaces the count procedure's body in the database
 * itself, so it holds for every later count there, and the second test builds a new database for
 * each case.
 */
#include "dbtools/CSchemaSource.h"
#include "procs/DbFolderContent.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using readertest::UserDatabase;

// The item's owner may differ from the folder's, which is how another user's private event gets
// into DBA's calendar.
void AddItem(UserDatabase& database, int uid, int kind, int access, const char* owner, int folderUid)
{
    database.Exec("INSERT INTO BASE (UID, OBJ, FLAG_ACCESS, SZ_USER_OWNER) VALUES (" + std::to_string(uid) + ", " +
                  std::to_string(kind) + ", " + std::to_string(access) + ", '" + owner + "')");
    database.Exec("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(folderUid) + ", " +
                  std::to_string(uid) + ")");
}

std::vector<UINT> ListContent(UserDatabase& database, int folderUid, int kind, int* count = nullptr)
{
    CUIntArray uids;
    uids.Add(77); // emptied first
    database.InTransaction(
        [&](CDbDataBase* db, CDbTransaction* tr) {
            if (count != nullptr)
                DbExec_G_FOLDERCONTENT_COUNT(db, tr, folderUid, kind, *count);
            // This call uses the count procedure on its own account: the second test passes no
            // count pointer, yet the fixed number changes the length of its list.
            DbExec_E_FOLDERCONTENT(db, tr, folderUid, kind, uids);
        },
        true, TransactionMode::ReadNoWait);
    std::vector<UINT> result;
    for (int i = 0; i < uids.GetSize(); ++i)
        result.push_back(uids[i]);
    return result;
}

// A count taken before another user changed the folder: the procedure answers a fixed number.
void FixCount(UserDatabase& database, int count)
{
    const SchemaStatement* procedure = CSchemaSource::GetBuiltIn().FindProcedure("G_FOLDERCONTENT_COUNT");
    // A failed ASSERT leaves only this helper; the calling test would go on with the count
    // unchanged.
    ASSERT_NE(procedure, nullptr);
    database.Exec(CSchemaSource::MakeAlterText(*procedure, "BEGIN NUM = " + std::to_string(count) + "; END"));
}

} // namespace

TEST(DbFolderContent, TheItemsOfAKindAsTheUserSeesThem)
{
    UserDatabase database({"BOB"});
    const int calendar = database.FolderUid("DBA", "Calendar", 3);
    AddItem(database, 9001, 3, 0, "DBA", calendar);
    AddItem(database, 9002, 3, 1, "BOB", calendar); // another user's private event
    AddItem(database, 9003, 3, 1, "DBA", calendar); // the user's own private event
    AddItem(database, 9004, 5, 0, "DBA", calendar); // a note
    AddItem(database, 9005, 3, 0, "BOB", database.FolderUid("DBA", "Contacts", 4));

    int count = -1;
    // The calendar holds four items: 9004 is of another kind and 9002 is hidden from this user.
    // The count follows the same rules and gives 2.
    EXPECT_EQ(ListContent(database, calendar, 3, &count), (std::vector<UINT>{9001, 9003}));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ListContent(database, calendar, 5), (std::vector<UINT>{9004}));
    // The variable still holds 2 from the first call, so the 0 below shows that an empty folder's
    // count is written too.
    EXPECT_EQ(ListContent(database, database.FolderUid("DBA", "Notes", 5), 5, &count), std::vector<UINT>());
    EXPECT_EQ(count, 0);
}

TEST(DbFolderContent, TheListFollowsTheRowsWhenTheCountNoLongerMatches)
{
    // The folder holds two rows in each case. The count does not limit the reading, so even 0
    // yields both uids; only a count that is too high shows, as a trailing 0 that is no item's
    // uid.
    const struct {
        int count;
        std::vector<UINT> uids;
    } cases[] = {
        {3, {9001, 9003, 0}}, // fewer rows than counted: the rest stays 0
        {1, {9001, 9003}},    // more rows than counted: the array grows for them
        {0, {9001, 9003}},
    };
    for (const auto& c : cases) {
        UserDatabase database;
        const int calendar = database.FolderUid("DBA", "Calendar", 3);
        AddItem(database, 9001, 3, 0, "DBA", calendar);
        AddItem(database, 9003, 3, 0, "DBA", calendar);
        FixCount(database, c.count);
        EXPECT_EQ(ListContent(database, calendar, 3), c.uids) << c.count;
    }
}

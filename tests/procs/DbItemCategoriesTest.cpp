/*
 * Checks how an event's categories are loaded from the database into the object. Two events are
 * written as raw rows, one with two categories and one with none, and each is then loaded into an
 * object that already holds a stale category. The loaded list and the primary category are
 * compared separately because they behave differently when there are no rows.
 */
#include "items/CEventObj.h"
#include "procs/DbItemCategories.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using readertest::UserDatabase;

// Copies the object's list into a vector so that a test can compare content and order in one
// expectation.
std::vector<UINT> Load(UserDatabase& database, CEventObj& event)
{
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_E_CATEGORIES(db, tr, event); }, true,
                           TransactionMode::ReadNoWait);
    std::vector<UINT> uids;
    for (int i = 0; i < event.GetCategories().GetSize(); ++i)
        uids.push_back(event.GetCategories()[i]);
    return uids;
}

} // namespace

TEST(DbItemCategories, TheStoredCategoriesReplaceTheListAndTheFirstBecomesPrimary)
{
    UserDatabase database;
    for (const char* name : {"Red", "Blue"})
        database.Exec(std::string("INSERT INTO MCATEGORIES (SZ_USER, SZ_CATEGORY, ORDN_CONTACT, ORDN_EVENT, ORDN_NOTE, "
                                  "ORDN_TASK, SZ_USER_OWNER, DT_CREATED, DT_MODIFIED, SZ_USER_CREATED, "
                                  "SZ_USER_MODIFIED) SELECT 'DBA', '") +
                      name + "', C, C, C, C, 'DBA', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'DBA', 'DBA' FROM "
                             "(SELECT COALESCE(MAX(ORDN_EVENT), 0) + 1 AS C FROM MCATEGORIES)");
    const int low = int(database.QueryInt("SELECT MIN(UID) FROM MCATEGORIES"));
    const int high = int(database.QueryInt("SELECT MAX(UID) FROM MCATEGORIES"));
    ASSERT_LT(low, high);
    dbtest::EventRow row;
    row.uid = 9001;
    row.folder = database.FolderUid("DBA", "Calendar", 3);
    row.start = "2026-12-15 08:00:00";
    row.end = "2026-12-15 09:00:00";
    row.zone.assign(172, 0);
    // Linked in descending order, while the load is expected to give the lower identifier first,
    // so the result cannot simply repeat the order of insertion.
    row.categories = {high, low};
    for (const std::string& statement : dbtest::EventStatements(row))
        database.Exec(statement);
    // Reuses the row for a second event that differs just in its identifier and its empty category
    // list.
    row.uid = 9002;
    row.categories.clear();
    for (const std::string& statement : dbtest::EventStatements(row))
        database.Exec(statement);

    CEventObj event(9001);
    // A stale entry: it must be gone after the load, which replaces the list instead of adding to
    // it.
    event.GetCategories().Add(77);
    EXPECT_EQ(Load(database, event), (std::vector<UINT>{UINT(low), UINT(high)}));
    EXPECT_EQ(event.GetPrimaryCategoryUid(), UINT(low));

    CEventObj without(9002);
    without.GetCategories().Add(77);
    // With no rows there is no first category to promote, so the list is emptied but the primary
    // category 55 stays.
    without.SetPrimaryCategoryUid(55);
    EXPECT_EQ(Load(database, without), std::vector<UINT>());
    EXPECT_EQ(without.GetPrimaryCategoryUid(), 55u);
}

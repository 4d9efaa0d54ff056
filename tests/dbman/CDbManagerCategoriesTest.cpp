// The category operations of the database manager, on databases made by the program's creation code.
#include "dbman/CDbManager.h"

#include "items/CCategoryObj.h"
#include "procs/DbCategories.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

using namespace sessiontest;

TEST(DbManagerCategories, OneCategoryIsReloaded)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    const long long uid = QueryInt(manager.GetConnection(), "SELECT MIN(UID) FROM MCATEGORIES");
    ASSERT_GT(uid, 0);
    // Changed by plain SQL behind the manager's back, so the new name can only come from a fresh
    // read.
    Exec(manager.GetConnection(), {"UPDATE MCATEGORIES SET SZ_CATEGORY = 'Renamed' WHERE UID = " + std::to_string(uid)});
    CCategoryObj category;
    // The uid is all that LoadCategory gets here to find the record; the name is filled in from
    // the database.
    category.m_uid = UINT(uid);
    EXPECT_EQ(manager.LoadCategory(category), 0);
    EXPECT_EQ(category.GetName(), CString(u"Renamed"));

    Exec(manager.GetConnection(), {"DELETE FROM MCATEGORIES WHERE UID = " + std::to_string(uid)});
    // With the record gone the load reports its own code, and the object keeps what the earlier
    // load put there.
    EXPECT_EQ(manager.LoadCategory(category), static_cast<HRESULT>(0x800405C2));
    EXPECT_EQ(category.GetName(), CString(u"Renamed"));
}

namespace {

std::string CategoryUidText(UINT uid) { return std::to_string(uid); }

// The uid stays 0, which marks the category as not stored yet; a successful first save fills it
// in.
CCategoryObj NewCategory(const char16_t* name)
{
    CCategoryObj category;
    category.SetName(name);
    return category;
}

// Waits until another attachment runs the statement and stays in it, as a statement does that waits
// for a lock; the monitor is an administrator's attachment, which sees every attachment's statements.
bool WaitForStatementOfOthers(CDbDataBase& monitor, const std::string& procedure)
{
    // MON$STATE 1 means the statement is active. The monitor's own attachment must be left out,
    // since the text of this very query contains the procedure's name and would match itself.
    const std::string running = "SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$STATE = 1 AND MON$ATTACHMENT_ID <> "
                                "CURRENT_CONNECTION AND MON$SQL_TEXT CONTAINING '" +
                                procedure + "'";
    // The bound counts polls, not time; it makes a statement that never appears end in false
    // instead of an endless loop.
    for (int polls = 0; polls < 600000; ++polls)
        if (QueryInt(monitor, running) > 0)
            return true;
    return false;
}

} // namespace

TEST(DbManagerCategories, ACategoryIsStoredUpdatedMovedAndDeletedUnderItsLock)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    CCategoryObj garden = NewCategory(u"Garden");
    ASSERT_EQ(manager.SaveCategories(garden, 0), 0);
    ASSERT_NE(garden.m_uid, 0u);
    // A new category goes to the end of the event order, so its number must be the highest in the
    // table and also be written back to the object.
    const long long last = QueryInt(manager.GetConnection(), "SELECT MAX(ORDN_EVENT) FROM MCATEGORIES");
    EXPECT_EQ(garden.m_orderEvent, last);

    garden.SetName(u"Orchard");
    // The object now has a uid, so the same call updates the record instead of adding one.
    ASSERT_EQ(manager.SaveCategories(garden, 0), 0);
    EXPECT_EQ(QueryText(manager.GetConnection(), "SELECT SZ_CATEGORY FROM MCATEGORIES WHERE UID = " + CategoryUidText(garden.m_uid)),
              "Orchard");
    // A finished save leaves no row in LOCKS; the same is checked after the deletion at the end.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM LOCKS"), 0);

    // Another connection's lock on the category keeps the save out.
    Exec(manager.GetConnection(), {"INSERT INTO LOCKS (UID, OBJ) VALUES (" + CategoryUidText(garden.m_uid) + ", 150)"});
    // From here the object says Meadow while the table still says Orchard: the LOCKS row stays
    // until it is deleted below, and a refused save must not write the name.
    garden.SetName(u"Meadow");
    EXPECT_NE(manager.SaveCategories(garden, 0), 0);
    EXPECT_EQ(QueryText(manager.GetConnection(), "SELECT SZ_CATEGORY FROM MCATEGORIES WHERE UID = " + CategoryUidText(garden.m_uid)),
              "Orchard");
    Exec(manager.GetConnection(), {"DELETE FROM LOCKS"});

    // Placed first among the events; the others keep their numbers' set.
    const long long first = QueryInt(manager.GetConnection(), "SELECT MIN(ORDN_EVENT) FROM MCATEGORIES");
    const int firstUid = int(QueryInt(manager.GetConnection(), "SELECT UID FROM MCATEGORIES WHERE ORDN_EVENT = " +
                                                        std::to_string(first)));
    // The garden category takes over the lowest event number, both in the object and in its
    // record, and the category that held it has to make room.
    ASSERT_EQ(manager.MoveCategory(garden, firstUid, 3), 0);
    EXPECT_EQ(garden.m_orderEvent, first);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT ORDN_EVENT FROM MCATEGORIES WHERE UID = " + CategoryUidText(garden.m_uid)), first);

    ASSERT_EQ(manager.DeleteCategory(int(garden.m_uid)), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM MCATEGORIES WHERE UID = " + CategoryUidText(garden.m_uid)), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM LOCKS"), 0);
}

TEST(DbManagerCategories, AHiddenTwinIsNeverWrittenAndTheSaveSucceeds)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    const long long before = QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM MCATEGORIES");
    CCategoryObj twin = NewCategory(u"Remote");
    // The save answers 0 although nothing is stored, so the test looks at the side effects: the
    // uid stays 0, the row count is unchanged and the log mentions the name.
    twin.m_flags |= categoryflag::kHidden | categoryflag::kHiddenTwin;
    EXPECT_EQ(manager.SaveCategories(twin, 0), 0);
    EXPECT_EQ(twin.m_uid, 0u);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM MCATEGORIES"), before);
    EXPECT_TRUE(Contains(env.Log(), "Remote"));
}

TEST(DbManagerCategories, TwoUsersAddingCategoriesAtOnceHearOfATakenNameOnlyForTheSameName)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, path), 0);
    // ANNA needs both a row in USERS and the role granted, because she attaches under that role
    // below.
    Exec(manager.GetConnection(), {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')", "GRANT STANDARD TO ANNA"});
    CDbDataBase anna;
    ASSERT_EQ(dbtest::AttachLocal(anna, path, u"ANNA", kStandardRole), 0);
    // A third attachment is needed for watching: the manager's is busy in the saver thread, and
    // Anna's holds the open transaction.
    CDbDataBase monitor;
    ASSERT_EQ(dbtest::AttachLocal(monitor, path), 0);

    // Different names must both be stored, the second save merely waiting for the first; the same
    // name must be refused once Anna's is committed.
    const struct {
        const char16_t* annas;
        const char16_t* ours;
        HRESULT result;
    } cases[] = {
        {u"Garden", u"Travel", 0},
        {u"Chess", u"Chess", static_cast<HRESULT>(0x800405C6)},
    };
    for (const auto& c : cases) {
        // Anna's new category is inserted and not yet committed while ours is saved.
        CDbTransaction annas;
        ASSERT_EQ(annas.Start(anna.GetHandlePtr(), TransactionMode::WriteWait), 0);
        CCategoryObj hers = NewCategory(c.annas);
        // The procedure is run directly in Anna's transaction, not through a manager's save, so
        // that the test decides when it commits.
        ASSERT_EQ(dbtest::CodeOf([&] { DbExec_IU_MCATEGORY(&anna, &annas, hers, 0); }), 0);
        CCategoryObj ours = NewCategory(c.ours);
        HRESULT result = -1;
        // The save needs a thread of its own, since it is expected to block until the commit
        // below, which this thread has to make.
        std::thread saver([&] { result = manager.SaveCategories(ours, 0); });
        const bool waited = WaitForStatementOfOthers(monitor, "IU_MCATEGORY");
        // Commit and join come before the check of waited: a saver still blocked could not be
        // joined, and leaving the test with a joinable thread would end the whole program.
        EXPECT_EQ(annas.Commit(), 0);
        saver.join();
        ASSERT_TRUE(waited);

        EXPECT_EQ(result, c.result) << CStringA(CString(c.ours)).GetString();
        if (c.result != 0)
            continue;
        // Consecutive numbers show that our save took its place after Anna's row, not from the
        // state before her commit, which would have given both the same number.
        EXPECT_EQ(ours.m_orderEvent, hers.m_orderEvent + 1);
        EXPECT_EQ(ours.m_orderContact, hers.m_orderContact + 1);
        EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM MCATEGORIES WHERE UID IN (" + CategoryUidText(hers.m_uid) +
                                             ", " + CategoryUidText(ours.m_uid) + ")"),
                  2);
    }
    // The one row is Anna's; our refused save left no second one.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM MCATEGORIES WHERE SZ_CATEGORY = 'Chess'"), 1);
}

// The bodies the writers of this layer do not call themselves: deleting an item for a user, the copies
// of other kinds, and the notification helpers.
#include "core/log/ResultCodesDatabase.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "procs/DbItemTransfer.h"
#include "support/items/EventTestSupport.h"
#include "procs/WriterTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using writertest::WriterDatabase;

// D_ITEM for the current user; folder receives the folder the item was in.
HRESULT DeleteItem(WriterDatabase& database, int uid, int kind, int& folder)
{
    // The folder is assigned only after the procedure has given its row. If the call raises an
    // error, the caller's variable keeps its old value, so it means something only when the result
    // is 0.
    return database.Write([&](CDbDataBase* db, CDbTransaction* tr) {
        CSQLDataSetter parameters;
        AddOptionalString(parameters, COLID_SZ_USER, 31, CString());
        AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, 31, CString());
        parameters.AddLong(COLID_UID, uid);
        parameters.AddLong(COLID_OBJ, kind);
        CSQLDataGetter row;
        // The column has to be registered before the call, because the fetched row is read back
        // through it.
        row.AddLongColumn(COLID_UIDFOLDER);
        DbExecOneRow(db, tr, "D_ITEM", &parameters, row, QDB_SITE);
        folder = row.GetLong(COLID_UIDFOLDER);
    });
}

} // namespace

TEST(ItemHelperBodies, DeletingMovesIntoTheUsersDeletedItemsAndDeletingThereRemovesForGood)
{
    WriterDatabase database;
    const int uid = writertest::InsertMeeting(database);
    const std::string item = std::to_string(uid);
    int folder = 0;
    // The meeting is of kind 3, so asking for kind 5 is refused, and the count below shows that
    // the item was not marked as deleted.
    EXPECT_EQ(DeleteItem(database, uid, 5, folder), HRESULT(0x80040601)); // not the item's kind
    EXPECT_EQ(database.Count("BASE WHERE SZ_USER_DELETED IS NULL AND UID = " + item), 1);
    ASSERT_EQ(DeleteItem(database, uid, 3, folder), 0);
    // The folder reported is the one the item was in before the call: the calendar the first time,
    // the deleted items the second time.
    EXPECT_EQ(folder, database.FolderOfType(3));
    EXPECT_EQ(database.Count("BASE WHERE SZ_USER_DELETED = 'DBA' AND UID = " + item), 1);
    EXPECT_EQ(database.Count("FOLDERCONTENT WHERE UIDFOLDER = " + std::to_string(database.FolderOfType(2)) +
                             " AND UID = " + item),
              1);
    // The same call on an item already in the deleted items folder removes its BASE row instead of
    // moving it once more.
    ASSERT_EQ(DeleteItem(database, uid, 3, folder), 0);
    EXPECT_EQ(folder, database.FolderOfType(2));
    EXPECT_EQ(database.Count("BASE WHERE UID = " + item), 0);
}

// Deleting is a change: another user's private item and an item another user holds locked are
// refused with their reason, and the item stays where it was, undeleted.
TEST(ItemHelperBodies, DeletingAnotherUsersPrivateOrLockedItemRaisesAndMovesNothing)
{
    const struct {
        const char* what;
        const char* statement; // {uid} stands for the item
        HRESULT refusal;
    } cases[] = {
        {"private of another user", "UPDATE BASE SET FLAG_ACCESS = 1, SZ_USER_OWNER = 'ANNA' WHERE UID = {uid}",
         QRVN_E_PROC_PRIVATE_ITEM},
        {"locked by another user",
         "INSERT INTO LOCKS (UID, OBJ, DT_MODIFIED, SZ_USER_MODIFIED) VALUES ({uid}, 3, CURRENT_TIMESTAMP, 'ANNA')",
         QRVN_E_PROC_ITEM_LOCKED},
    };
    for (const auto& c : cases) {
        // Each case gets a new database, so the private mark of the first cannot influence the
        // lock of the second. ANNA is created as a user because both statements name her.
        WriterDatabase database({"ANNA"});
        const int uid = writertest::InsertMeeting(database);
        const std::string item = std::to_string(uid);
        std::string statement = c.statement;
        // The 5 is the length of "{uid}". Only the first occurrence is replaced, which is enough
        // because each statement contains it once.
        statement.replace(statement.find("{uid}"), 5, item);
        database.Exec(statement);
        const std::string calendar = std::to_string(database.FolderOfType(3));
        // The starting place is asserted first; otherwise the same count after the refusal would
        // not prove that the item had stayed.
        ASSERT_EQ(database.Count("FOLDERCONTENT WHERE UIDFOLDER = " + calendar + " AND UID = " + item), 1) << c.what;
        int folder = 0;
        EXPECT_EQ(DeleteItem(database, uid, 3, folder), c.refusal) << c.what;
        EXPECT_EQ(database.Count("FOLDERCONTENT WHERE UIDFOLDER = " + calendar + " AND UID = " + item), 1) << c.what;
        EXPECT_EQ(database.Count("BASE WHERE SZ_USER_DELETED IS NULL AND UID = " + item), 1) << c.what;
    }
}

TEST(ItemHelperBodies, TasksNotesAndContactsAreCopiedWithTheirRows)
{
    WriterDatabase database;
    dbtest::TaskRow task;
    task.uid = 9101;
    task.folder = database.FolderOfType(6);
    task.due = "'2030-03-12 00:00:00'";
    for (const std::string& statement : dbtest::TaskStatements(task))
        database.Exec(statement);
    database.Exec(dbtest::ReminderStatement(9101, 6, "DBA", "2030-03-12 09:00:00"));
    // The contact is put together by hand from a BASE row, a CONTACTS row and, in the next
    // statement, its place in a folder. The copy has to bring over the first two.
    database.Exec({"INSERT INTO BASE (UID, OBJ, FLAG_LOCKED, FLAG_ACCESS, GUID) VALUES (9102, 4, 0, 0, 'contact')",
                   "INSERT INTO CONTACTS (UID, NAME_LAST, NAME_FIRST, PHONE_MOBILE) VALUES (9102, 'Doe', 'Jo', '555')"});
    database.Exec("INSERT INTO FOLDERCONTENT (UIDFOLDER, UID) VALUES (" + std::to_string(database.FolderOfType(4)) +
                  ", 9102)");
    CDbTransferItemsParams request;
    request.m_copy = 1;
    for (const auto& [uid, kind] : {std::pair{9101, 6}, std::pair{9102, 4}}) {
        tagTRANSFER_ITEM_INFO record;
        record.uid = uid;
        record.kind = kind;
        // Each target is the user's folder for the item's own kind, which is where the source
        // already lies, so the copy ends up beside its original.
        record.targetFolderUid = database.FolderOfType(kind);
        request.m_items.Add(record);
    }
    ASSERT_EQ(database.Write([&](CDbDataBase* db, CDbTransaction* tr) { DbExec_C_ITEM2(db, tr, &request); }), 0);
    // The call as a whole can return 0 while each record carries its own result, so both are
    // checked before newUid is used.
    ASSERT_EQ(request.m_items[0].result, 0);
    ASSERT_EQ(request.m_items[1].result, 0);
    const std::string taskCopy = std::to_string(request.m_items[0].newUid);
    const std::string contactCopy = std::to_string(request.m_items[1].newUid);
    EXPECT_EQ(database.Count("TASKS WHERE SZ_NAME = 'Task' AND DT_DUE = '2030-03-12 00:00:00' AND UID = " + taskCopy),
              1);
    // A task's reminder keeps its time: the repair pass only computes events'.
    EXPECT_EQ(database.Count("REMINDERS WHERE DT_REMINDER_REAL = '2030-03-12 09:00:00' AND UID = " + taskCopy), 1);
    EXPECT_EQ(database.Count("CONTACTS WHERE NAME_LAST = 'Doe' AND PHONE_MOBILE = '555' AND UID = " + contactCopy), 1);
    // The source row was inserted without naming an owner, so the copy is expected to belong to
    // the user who made it.
    EXPECT_EQ(database.Count("BASE WHERE SZ_USER_OWNER = 'DBA' AND FLAG_LOCKED = 0 AND UID = " + contactCopy), 1);
}

TEST(ItemHelperBodies, RecentNotificationsComeNewestFirstAndAreDeletedUpToANumber)
{
    WriterDatabase database({"BOB"});
    for (const char* statement :
         {"EXECUTE PROCEDURE I_NOTIFICATION('DBA', 501, 3, NULL, 'BOB', 1, 'U', 'first')",
          "EXECUTE PROCEDURE I_NOTIFICATION('DBA', 502, 3, NULL, 'BOB', 1, 'U', 'second')",
          "EXECUTE PROCEDURE I_NOTIFICATION('DBA', 501, 3, NULL, 'BOB', 1, 'D', 'third')",
          "EXECUTE PROCEDURE I_NOTIFICATION('BOB', 503, 3, NULL, 'DBA', 1, 'U', 'for Bob')"})
        database.Exec(statement);
    // Every user's waiting notifications (GET_OTHER 1) are the administrator's to read; DBA, a writer here,
    // reads his own.
    const auto texts = [&](const char* getOther) {
        // The uid range limits the answer to the notifications written above, so others in the
        // table do not disturb the comparison.
        const std::string sql = std::string("SELECT SZ_TEXT FROM E_NOTIFICATIONSRECENT(NULL, 0, ") + getOther +
                                ") WHERE UID BETWEEN 501 AND 503";
        std::string joined;
        // With "1" the query goes through QueryRows of the test database, which has the right to
        // read everyone's notifications; with "0" it runs on the connection of DBA.
        for (const auto& row : *getOther == '1' ? database.QueryRows(sql, 1) : dbtest::QueryRows(*database.Db(), sql, 1))
            joined += row[0] + ";";
        return joined;
    };
    // On his own connection DBA may not ask for other users' notifications and gets an error. The
    // block stores the count in a variable, so the statement returns no rows that would have to be
    // fetched.
    EXPECT_EQ(dbtest::TryExec(*database.Db(), "EXECUTE BLOCK AS DECLARE N INTEGER; BEGIN SELECT COUNT(*) FROM "
                                              "E_NOTIFICATIONSRECENT(NULL, 0, 1) INTO :N; END"),
              HRESULT(0x80040603));
    EXPECT_EQ(texts("0"), "third;second;first;");
    // The one for BOB was written last and so comes first; the order runs across users.
    EXPECT_EQ(texts("1"), "for Bob;third;second;first;");
    const long long second = database.QueryInt("SELECT NUM FROM NOTIFICATIONS WHERE SZ_TEXT = 'second'");
    // Two conditions apply together: the uid must be 501 and the number must not exceed that of
    // "second". So "first" goes, "second" stays because it belongs to 502, and "third" stays
    // because it is newer.
    EXPECT_EQ(dbtest::TryExec(*database.Db(),
                              "EXECUTE PROCEDURE D_NOTIFICATIONSBYUID(" + std::to_string(second) + ", 501)"),
              0);
    EXPECT_EQ(texts("0"), "third;second;"); // only the item's older notification went
    // A NULL number sets no upper limit, so "third", the last one left for item 501, goes as well.
    EXPECT_EQ(dbtest::TryExec(*database.Db(), "EXECUTE PROCEDURE D_NOTIFICATIONSBYUID(NULL, 501)"), 0);
    EXPECT_EQ(texts("1"), "for Bob;second;");
}

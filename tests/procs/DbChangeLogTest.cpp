/*
 * Checks what the change log and notification procedures write, by running them in a transaction
 * and then counting the matching rows with SQL. Each count names the expected columns in its WHERE
 * clause, so one wrong value makes it 0. The tests also cover the cases in which no row may
 * remain: a transaction that is not kept, and an action for which no statement runs.
 */
#include "procs/DbChangeLog.h"
#include "procs/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using readertest::UserDatabase;

// Month, day, hour, minute and second all differ, so two swapped parts would show in the
// comparison with the SQL literal.
const COleDateTime kOccurrence(2024, 3, 5, 10, 20, 30);

} // namespace

TEST(DbChangeLog, TheSignOnRecordIsLoggedAsGivenAndTheDatabaseNamesTheModifier)
{
    UserDatabase database;
    database.InTransaction([](CDbDataBase* db, CDbTransaction* tr) {
        // The queries below use the decimal form of the identifiers: 0x1234 is 4660 and 0x1235 is
        // 4661.
        DbExec_I_LOG2(db, tr, 0x1234, 2000, &kOccurrence, 'L', u"HOST-PC");
        DbExec_I_LOG2(db, tr, 0x1235, 2000, nullptr, 'L', CString());
    });
    // The date is stored as given (no conversion), the extra number stays NULL.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM LOG WHERE UID = 4660 AND OBJ = 2000 AND EXTRA IS NULL AND "
                                "DT_INSTANCE = '2024-03-05 10:20:30' AND SZ_ACTION = 'L' AND SZ_TEXT = 'HOST-PC' "
                                "AND SZ_USER_MODIFIED = 'DBA'"),
              1);
    // An empty text is stored as NULL, and so is a missing date.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM LOG WHERE UID = 4661 AND SZ_TEXT IS NULL AND "
                                "DT_INSTANCE IS NULL"),
              1);
}

TEST(DbChangeLog, RecordsGoWithTheOperationsTransaction)
{
    UserDatabase database({"BOB"});
    database.InTransaction(
        [](CDbDataBase* db, CDbTransaction* tr) {
            DbExec_I_LOG2(db, tr, 77, 2000, nullptr, 'L', u"HOST");
            DbExec_I_NOTIFICATION(db, tr, 77, 1000, nullptr, u"BOB", 1, 'L', u"HOST");
        },
        false);
    // The false above ends the transaction without keeping its work, so both records must vanish
    // with it; neither procedure may commit on its own.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM LOG WHERE UID = 77"), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM NOTIFICATIONS WHERE UID = 77"), 0);
}

TEST(DbChangeLog, ANotificationForAUserKeepsItsMaskAndStoresEmptyTextsAsNull)
{
    UserDatabase database({"BOB"});
    // Bit 40 lies beyond 32 bits. If the mask were cut to an int anywhere on the way, only the 2
    // would come back.
    const int64_t mask = (int64_t(1) << 40) | 2;
    database.InTransaction([&](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_NOTIFICATION(db, tr, 0x99, 1000, &kOccurrence, u"BOB", mask, 'L', CString());
    });
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_USER = 'BOB' AND UID = 153 AND "
                                "OBJ = 1000 AND DT_INSTANCE = '2024-03-05 10:20:30' AND SZ_TEXT IS NULL AND "
                                "SZ_ACTION = 'L' AND SZ_ACTSRC = 'P' AND SZ_USER_MODIFIED = 'DBA'"),
              1);
    EXPECT_EQ(database.QueryInt("SELECT FLAGS_MODIFIED FROM NOTIFICATIONS WHERE UID = 153"), mask);
}

TEST(DbChangeLog, AnUpdateRunsNoNotificationStatement)
{
    // Nothing is executed: a connection that is not even attached is never touched.
    CDbDataBase detached;
    EXPECT_EQ(dbtest::CodeOf([&] {
                  DbExec_I_NOTIFICATION(&detached, nullptr, 5, 3, nullptr, u"BOB", 1, 'U', u"text");
              }),
              0);

    UserDatabase database({"BOB"});
    // The same call on a working connection: comparing the counts before and after shows that the
    // action 'U' adds no row there either.
    const long long before = database.QueryInt("SELECT COUNT(*) FROM NOTIFICATIONS");
    database.InTransaction([](CDbDataBase* db, CDbTransaction* tr) {
        DbExec_I_NOTIFICATION(db, tr, 5, 1000, nullptr, u"BOB", 1, 'U', u"text");
    });
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM NOTIFICATIONS"), before);
}

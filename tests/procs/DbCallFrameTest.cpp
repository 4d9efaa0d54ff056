/*
 * Checks the layer that turns parameter and column sets into statement texts and runs them as
 * procedure calls, one-row calls, row sets and calls repeated for several elements. A
 * CSQLDataSetter carries the values and a CSQLDataGetter the result columns; the same sets shape
 * the text and are then handed over with it, so the order of the Add calls is the order of the
 * placeholders. The tests that execute something create their own database and start a transaction
 * on it first, and those that write commit before they query the result. Failures arrive as thrown
 * CDbStatus pointers and as log entries.
 */
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Fills the caller's setter and hands back the same object. The text built from it depends on how
// many values there are, not on what they hold: three give (?,?,?).
CSQLDataSetter& ThreeParameters(CSQLDataSetter& parameters)
{
    parameters.AddDateTime(COLID_DT_MODIFIED, COleDateTime(2024, 3, 1, 12, 0, 0));
    parameters.AddLong(COLID_GET_PUBLIC, 0);
    parameters.AddLong(COLID_GET_OTHER, 1);
    return parameters;
}

// The way a session records a notification for a user (the writer of the change-notification layer
// binds the same eight values).
void InsertNotification(dbtest::SchemaSourceDatabase& database, const CString& user, int uid, const CString& text,
                        char action = 'L')
{
    CDbTransaction tr;
    // A failed ASSERT leaves this helper but not the calling test, which goes on and then misses
    // the row in its own queries.
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
    // The call text has bare question marks without names, so these values must be added in the
    // order of the procedure's parameters.
    CSQLDataSetter parameters;
    AddOptionalString(parameters, COLID_SZ_USER, 31, user);
    parameters.AddLong(COLID_UID, uid);
    parameters.AddLong(COLID_OBJ, 1000);
    const COleDateTime instance(2024, 5, 6, 7, 8, 9);
    AddOptionalDateTime(parameters, COLID_DT_INSTANCE, &instance);
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, 31, CString());
    parameters.AddInt64(COLID_FLAGS_MODIFIED, 0);
    AddActionLetter(parameters, COLID_SZ_ACTION, action);
    AddOptionalString(parameters, COLID_SZ_TEXT, 255, text);
    DbExecNoResult(&database.Db(), &tr, "I_NOTIFICATION", &parameters, QDB_SITE);
    // The transaction is local to the helper, so the row must be committed here for the callers'
    // queries to count it.
    ASSERT_EQ(tr.Commit(), 0);
}

// U_SETTINGSU with a kind of settings it refuses (its INVALID_ARG exception); the code thrown.
HRESULT RunRefusedSettings(dbtest::SchemaSourceDatabase& database, DbCallSite site, DbFailureLog how)
{
    CDbTransaction tr;
    // EXPECT and not ASSERT, since the fatal form returns without a value and does not compile in
    // a function that returns HRESULT.
    EXPECT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, 31, u"SYSDBA");
    parameters.AddLong(COLID_BTYPE, 9);
    parameters.AddBlobId(COLID_BDATA, nullptr, 1);
    // CodeOf turns the thrown failure into a plain code to compare; site and log mode are passed
    // through, so each test can look for its own position in the log.
    return dbtest::CodeOf([&] { DbExecNoResult(&database.Db(), &tr, "U_SETTINGSU", &parameters, site, how); });
}

} // namespace

TEST(DbCallFrame, StatementTextsOfTheThreeForms)
{
    CSQLDataSetter parameters;
    ThreeParameters(parameters);
    EXPECT_EQ(BuildProcedureCallText("D_NOTIFICATIONSPAST", &parameters),
              CStringA("EXECUTE PROCEDURE D_NOTIFICATIONSPAST(?,?,?)"));
    // An empty set and a null pointer must both leave the parentheses out altogether, not give
    // "G_VERSION()".
    CSQLDataSetter none;
    EXPECT_EQ(BuildProcedureCallText("G_VERSION", &none), CStringA("EXECUTE PROCEDURE G_VERSION"));
    EXPECT_EQ(BuildProcedureCallText("G_VERSION", nullptr), CStringA("EXECUTE PROCEDURE G_VERSION"));

    // The select list takes the column names from the ids, in the order in which they were added.
    CSQLDataGetter columns;
    for (const int column : {COLID_FID, COLID_OBJ, COLID_FGROUP, COLID_FTYPE, COLID_VAL, COLID_F_SYSTEM, COLID_NAME})
        columns.AddLongColumn(column);
    EXPECT_EQ(BuildProcedureSelectText(columns, "E_FIELDDESC", &none),
              CStringA("SELECT FID,OBJ,FGROUP,FTYPE,VAL,F_SYSTEM,NAME FROM E_FIELDDESC"));
    CSQLDataSetter user;
    user.AddString(COLID_SZ_USER, 31, u"DBA");
    user.AddLong(COLID_UID, 5);
    EXPECT_EQ(BuildProcedureSelectText(columns, "G_MCATEGORY", &user),
              CStringA("SELECT FID,OBJ,FGROUP,FTYPE,VAL,F_SYSTEM,NAME FROM G_MCATEGORY(?,?)"));

    // For a table the same two parameters become named conditions joined by AND, where the
    // procedure form above gave (?,?). Without parameters and order, both WHERE and ORDER BY
    // disappear.
    CSQLDataGetter span;
    span.AddLongColumn(COLID_REMINDER_SPAN);
    EXPECT_EQ(BuildTableSelectText(span, "FOLDER_REMINDER_VALUES", &user, "REMINDER_SPAN ASC"),
              CStringA("SELECT REMINDER_SPAN FROM FOLDER_REMINDER_VALUES WHERE SZ_USER=? AND UID=? ORDER BY "
                       "REMINDER_SPAN ASC"));
    EXPECT_EQ(BuildTableSelectText(span, "MON$DATABASE"), CStringA("SELECT REMINDER_SPAN FROM MON$DATABASE"));
}

TEST(DbCallFrame, TextsAreCutBeforeConversionAndEmptyOptionalTextsAreNull)
{
    dbtest::SchemaSourceDatabase database;
    // 300 units that take 2 bytes each in UTF-8: cut to 255 characters, not to 255 bytes.
    InsertNotification(database, u"SYSDBA", 1, CString(u'\u00e9', 300));
    InsertNotification(database, u"SYSDBA", 2, CString());
    // The 300 characters would take 600 bytes. Cutting to 255 bytes would leave at most 127 whole
    // characters, so 255 here shows that the limit counts characters.
    EXPECT_EQ(database.QueryInt("SELECT CHAR_LENGTH(SZ_TEXT) FROM NOTIFICATIONS WHERE UID = 1"), 255);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM NOTIFICATIONS WHERE UID = 2 AND SZ_TEXT IS NULL"), 1);
    // Both rows must match, which also shows that the instance date arrives exact to the second.
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM NOTIFICATIONS WHERE SZ_ACTION = 'L' AND "
                                "DT_INSTANCE = TIMESTAMP '2024-05-06 07:08:09'"),
              2);
}

TEST(DbCallFrame, OneRowFormReadsColumnsAndNullsGiveTheDefault)
{
    dbtest::SchemaSourceDatabase database;
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataSetter parameters;
    parameters.AddLong(COLID_UID, 1);
    CSQLDataGetter row;
    // Every result column of the procedure, in its order.
    row.AddLongColumn(COLID_RETCODE);
    row.AddLongColumn(COLID_VER);
    row.AddStringColumn(COLID_SZ_OWNER, 31);
    row.AddDateTimeColumn(COLID_DT_DATE);
    row.AddLongColumn(COLID_UIDD);
    row.AddStringColumn(COLID_DATA1, 1023);
    row.AddStringColumn(COLID_DATA2, 1023);
    // The database has no information row: V_INTEGRITY answers 1 and NULLs.
    DbExecOneRow(&database.Db(), &tr, "V_INTEGRITY", &parameters, row, QDB_SITE);
    EXPECT_EQ(row.GetLong(COLID_RETCODE), 1);
    EXPECT_FALSE(row.IsNotNull(COLID_UIDD));
    // The default is an unlikely 77, so that a zero left in the column's buffer cannot pass for
    // it.
    EXPECT_EQ(row.GetLong(COLID_UIDD, 77), 77);
    EXPECT_EQ(row.GetString(COLID_DATA1, u"none"), CString(u"none"));
    // This column has a value while others of the same row are NULL, so the null state must be
    // kept for each column separately.
    EXPECT_TRUE(row.IsNotNull(COLID_DT_DATE));
}

TEST(DbCallFrame, RowSetWithoutRowsIsNoError)
{
    dbtest::SchemaSourceDatabase database;
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataSetter condition;
    condition.AddString(COLID_SZ_USER, 31, u"nobody");
    CSQLDataGetter row;
    row.AddLongColumn(COLID_F_NOTIFY);
    CDbRowSet rows(&database.Db(), &tr);
    // The condition is needed twice: for the names in the WHERE clause and for the value bound to
    // its placeholder.
    rows.Open(BuildTableSelectText(row, "SETTINGS", &condition), &condition, row, QDB_SITE);
    // The end of the rows is a false result, already at the first call, and not an exception.
    EXPECT_FALSE(rows.Next(QDB_SITE));
    rows.Drop(QDB_SITE);
    EXPECT_FALSE(rows.Statement().IsAllocated());
}

TEST(DbCallFrame, RowSetDeliversEveryRowInOrder)
{
    dbtest::SchemaSourceDatabase database;
    // Inserted out of alphabetical order, so that the sorted result below comes from ORDER BY. The
    // $PUBLIC and SYSDBA rows expected there are not inserted by this test.
    database.Exec({"INSERT INTO USERS (SZ_USER, SZ_NAME) VALUES ('DBA', 'Administrator')",
                   "INSERT INTO USERS (SZ_USER, SZ_NAME) VALUES ('ANNA', 'Anna')"});
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddStringColumn(COLID_SZ_USER, 31);
    CDbRowSet rows(&database.Db(), &tr);
    rows.Open(BuildTableSelectText(row, "USERS", nullptr, "SZ_USER ASC"), nullptr, row, QDB_SITE);
    // Next refills the one getter, so each name is taken out before the following row is fetched.
    std::vector<CString> users;
    while (rows.Next(QDB_SITE))
        users.push_back(row.GetString(COLID_SZ_USER));
    rows.Drop(QDB_SITE);
    EXPECT_EQ(users, (std::vector<CString>{u"$PUBLIC", u"ANNA", u"DBA", u"SYSDBA"}));
}

TEST(DbCallFrame, AFailureIsLoggedAtTheCallersPositionAndThrownAsItsCode)
{
    dbtest::SchemaSourceDatabase database;
    testsupport::CapturedAppLog log;
    // The file name and number are not those of this code; finding them in the log proves that the
    // position passed in is used.
    const HRESULT code =
        RunRefusedSettings(database, DbCallSite{"DbScriptsTest.cpp", 4711}, DbFailureLog::StatusEntry);
    // Both bounds are negative as HRESULT, but casting keeps their order, so the range check
    // holds.
    EXPECT_GE(code, HRESULT(0x80040601));
    EXPECT_LE(code, HRESULT(0x80040609));
    EXPECT_NE(log.Text().find("[DbScriptsTest.cpp:4711]"), std::string::npos) << log.Text();
}

TEST(DbCallFrame, AStatementThatCannotBePreparedIsThrown)
{
    dbtest::SchemaSourceDatabase database;
    testsupport::CapturedAppLog log;
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddLongColumn(COLID_NUM);
    CDbRowSet rows(&database.Db(), &tr);
    // Stays 0 if nothing is thrown, which the check after the handler then reports.
    HRESULT code = 0;
    try {
        rows.Open(BuildTableSelectText(row, "NO_SUCH_TABLE"), nullptr, row, QDB_SITE);
    } catch (CDbStatus* status) {
        // The status is thrown as a pointer and belongs to the handler, which must read the code
        // before deleting it.
        code = status->GetCode();
        delete status;
    }
    EXPECT_NE(code, 0);
    EXPECT_NE(log.Text().find("NO_SUCH_TABLE"), std::string::npos);
}

TEST(DbCallFrame, APerElementCallIsPreparedOnceAndRunForEachElement)
{
    CSQLDataSetter occurrence;
    occurrence.AddLong(COLID_UID, 7);
    occurrence.AddDateTime(COLID_DT_INSTANCE, COleDateTime(2030, 3, 10, 10, 0, 0));
    // An empty optional text still takes its place: it is bound as NULL and counts as the third
    // question mark.
    AddOptionalString(occurrence, COLID_SZ_USER_MODIFIED, 31, CString());
    EXPECT_EQ(BuildProcedureCallText("D_EVENTX", &occurrence), CStringA("EXECUTE PROCEDURE D_EVENTX(?,?,?)"));

    dbtest::SchemaSourceDatabase database;
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(database.Db().GetHandlePtr(), TransactionMode::WriteWait), 0);
    CSQLDataSetter parameters;
    parameters.AddString(COLID_SZ_USER, 31, u"SYSDBA");
    parameters.AddLong(COLID_UID, 0);
    parameters.AddLong(COLID_OBJ, 1000);
    AddOptionalDateTime(parameters, COLID_DT_INSTANCE, nullptr);
    AddOptionalString(parameters, COLID_SZ_USER_MODIFIED, 31, CString());
    parameters.AddInt64(COLID_FLAGS_MODIFIED, 0);
    AddActionLetter(parameters, COLID_SZ_ACTION, 'L');
    parameters.AddString(COLID_SZ_TEXT, 255, u"first");
    CDbElementCall call(&database.Db(), &tr);
    // Prepared once, outside the loop; afterwards the values are changed in the same setter, which
    // the prepared call reads at each Execute.
    call.Prepare("I_NOTIFICATION", parameters, nullptr, QDB_SITE);
    for (int uid : {11, 12, 13}) {
        parameters.SetLong(COLID_UID, uid);
        // Replaces "first" before the first run, so that text is never stored; 11 and 12 get
        // "middle" and 13 gets "last".
        parameters.SetString(COLID_SZ_TEXT, uid == 13 ? CString(u"last") : CString(u"middle"));
        EXPECT_EQ(call.Execute(), 0) << uid;
    }
    call.Drop(QDB_SITE);
    ASSERT_EQ(tr.Commit(), 0);
    EXPECT_EQ(database.QueryInt("SELECT COUNT(*) FROM NOTIFICATIONS WHERE UID BETWEEN 11 AND 13"), 3);
    EXPECT_EQ(database.QueryInt("SELECT UID FROM NOTIFICATIONS WHERE SZ_TEXT = 'last'"), 13);
}

TEST(DbCallFrame, ATextIsNeverCutInsideACharacter)
{
    dbtest::SchemaSourceDatabase database;
    // 254 units and a character of two units: the character does not fit into 255 and goes whole.
    CString text(u'a', 254);
    // The text now has 254 + 2 = 256 units. A cut at 255 would keep half of a surrogate pair,
    // which has no valid UTF-8 form, so 254 must remain.
    text += u"\U0001F600";
    InsertNotification(database, u"SYSDBA", 3, text);
    EXPECT_EQ(database.QueryInt("SELECT CHAR_LENGTH(SZ_TEXT) FROM NOTIFICATIONS WHERE UID = 3"), 254);
    // The counterpart that just fits: 253 + 2 = 255 units. The character is kept whole and takes 4
    // bytes in UTF-8, hence the count in octets.
    InsertNotification(database, u"SYSDBA", 4, CString(u'a', 253) + CString(u"\U0001F600"));
    EXPECT_EQ(database.QueryInt("SELECT OCTET_LENGTH(SZ_TEXT) FROM NOTIFICATIONS WHERE UID = 4"), 253 + 4);
}

TEST(DbCallFrame, AProcedureExceptionCanBeLoggedWithItsMessage)
{
    dbtest::SchemaSourceDatabase database;
    testsupport::CapturedAppLog log;
    // The same refusal as in the StatusEntry test, but this mode must also bring the exception's
    // name, INVALID_ARG, into the log beside code and position.
    EXPECT_EQ(RunRefusedSettings(database, DbCallSite{"DbScriptsTest.cpp", 4712}, DbFailureLog::ProcedureMessage),
              HRESULT(0x80040601));
    EXPECT_TRUE(log.Contains("0x80040601")) << log.Text();
    EXPECT_TRUE(log.Contains("INVALID_ARG")) << log.Text();
    EXPECT_TRUE(log.Contains("[DbScriptsTest.cpp:4712]")) << log.Text();
}

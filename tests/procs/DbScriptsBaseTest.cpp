/*
 * Runs the basic statement functions against a database built from the schema: version and clocks,
 * the identity record, registry text, notifications, statistics and single categories. Each test
 * opens a Session, which starts a transaction, and passes its database and transaction to the
 * function under test. Data that a later Session has to see is written and committed first.
 * Failures arrive in different ways, as a returned code, a field of the answer or a raised status,
 * and the tests pin down which function uses which.
 */
#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryObj.h"
#include "db/ColumnIds.h"
#include "db/DatabaseIdentity.h"
#include "db/DbCallFrame.h"
#include "procs/DbScriptsBase.h"
#include "core/windowing/ColorShades.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "support/TestSupport.h"
#include "support/db/DbTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using dbtest::CodeOf;

namespace {

// The caller's side of every statement function: a transaction of its own around the call.
class Session {
public:
    // A failed start is only recorded as a test failure; the constructor still finishes, so later
    // calls in the test would run on a transaction that did not start.
    explicit Session(dbtest::SchemaSourceDatabase& database, TransactionMode mode = TransactionMode::WriteWait)
        : m_db(database.Db())
    {
        EXPECT_EQ(m_tr.Start(m_db.GetHandlePtr(), mode), 0);
    }
    CDbDataBase* Db() { return &m_db; }
    CDbTransaction* Tr() { return &m_tr; }
    void Commit() { EXPECT_EQ(m_tr.Commit(), 0); }

private:
    CDbDataBase& m_db;
    CDbTransaction m_tr;
};

// An OLE date counts in days, so the difference times 24 * 60 gives minutes. The result is
// absolute: it tells how far apart two times are, not which came first.
double MinutesBetween(const FILETIME& a, const FILETIME& b)
{
    return std::fabs(double(FileTimeToDateTime(a)) - double(FileTimeToDateTime(b))) * 24 * 60;
}

FILETIME LocalNow()
{
    return DateTimeToFileTime(COleDateTime::GetCurrentTime());
}

// Writes the information row the way database creation does.
void WriteInfoRow(dbtest::SchemaSourceDatabase& database, const CString& data1)
{
    Session session(database);
    // The values are added in the order of the three placeholders in the INSERT below: UID, DATA1,
    // DATA2.
    CSQLDataSetter values;
    values.AddLong(COLID_UID, 1);
    values.AddString(COLID_DATA1, 1023, data1);
    values.AddString(COLID_DATA2, 1023, u"companion");
    BindContainer(values, QDB_SITE);
    ASSERT_EQ(session.Db()->ExecuteImmediate(session.Tr()->GetHandlePtr(),
                                             "INSERT INTO DBINFO (UID, DATA1, DATA2) VALUES (?, ?, ?)",
                                             values.GetRowDescriptor()),
              0)
        << CStringA(session.Db()->GetErrorText()).GetString();
    // The row has to be committed because the tests read it back in a transaction of their own. If
    // the insert fails, the assertion above leaves the function before this point, and the caller
    // goes on without the row.
    session.Commit();
}

} // namespace

TEST(DbScriptsBase, SchemaVersionAndClocks)
{
    dbtest::SchemaSourceDatabase database;
    Session session(database, TransactionMode::ReadNoWait);
    int version = 0;
    DbExec_G_VERSION(session.Db(), session.Tr(), version);
    // The version arrives as a signed int, so it is cast to compare it with the constant without
    // mixing signs.
    EXPECT_EQ(DWORD(version), kDbSchemaVersion);

    FILETIME serverNow{};
    DbExec_G_TIMESTAMP(session.Db(), session.Tr(), serverNow);
    EXPECT_LT(MinutesBetween(serverNow, LocalNow()), 1.0); // given in local time

    FILETIME created{};
    ReadCreationTime(session.Db(), session.Tr(), created);
    EXPECT_NE(created.dwHighDateTime, 0u);
}

// A transaction keeps the engine clock's offset to UTC for a minute; a zone whose offset changes within
// the transaction (as at a daylight-saving change) must not leave the stamps an offset behind.
TEST(DbScriptsBase, ServerTimeStaysUtcWhenTheZoneChangesWithinATransaction)
{
    dbtest::SchemaSourceDatabase database;
    Session session(database);
    // All five zones are passed through in one transaction. Neighbouring entries lie hours apart,
    // so an offset kept from the previous zone would exceed the one-minute limit by far.
    for (const char* zone : {"Europe/Berlin", "Asia/Tokyo", "America/New_York", "Australia/Adelaide", "UTC"}) {
        testsupport::ScopedTimeZone scoped(zone);
        FILETIME first{}, second{};
        // Two reads in the same zone show that the stamps also keep their order, besides being
        // close to the local clock.
        DbExec_G_TIMESTAMP(session.Db(), session.Tr(), first);
        DbExec_G_TIMESTAMP(session.Db(), session.Tr(), second);
        EXPECT_LT(MinutesBetween(first, LocalNow()), 1.0) << zone;
        EXPECT_LE(double(FileTimeToDateTime(first)), double(FileTimeToDateTime(second))) << zone; // never backwards
    }
}

TEST(DbScriptsBase, IdentityRecordOfANewDatabaseChecksOut)
{
    dbtest::SchemaSourceDatabase database;
    // Creation: the record is built from the file's creation time and stored in DATA1.
    FILETIME created{};
    {
        // The block ends this reading session before WriteInfoRow opens its own writing
        // transaction.
        Session session(database, TransactionMode::ReadNoWait);
        ReadCreationTime(session.Db(), session.Tr(), created);
    }
    DbIdentityRecord record;
    record.creator = u"DBA";
    record.created = created;
    CString text;
    ASSERT_EQ(BuildDatabaseIdentityText(record, text), 0);
    WriteInfoRow(database, text);

    // Connection: V_INTEGRITY hands the record back with the creation time to compare.
    Session session(database, TransactionMode::ReadNoWait);
    DbIntegrityAnswer answer;
    DbExec_V_INTEGRITY(session.Db(), session.Tr(), 1, answer);
    EXPECT_EQ(answer.retCode, 0);
    EXPECT_EQ(answer.info, text);
    EXPECT_EQ(answer.companion, CString(u"companion"));
    // The record names DBA as its creator, yet the owner is SYSDBA, so the owner is not taken from
    // the record's text.
    EXPECT_EQ(answer.owner, CString(u"SYSDBA"));
    DbIdentityRecord stored;
    ASSERT_EQ(ParseDatabaseIdentityText(answer.info, stored), 0);
    // The stored text went through building, saving, reading and parsing; the creation time it
    // carries must still agree with the one the database reports now.
    EXPECT_EQ(CheckDatabaseIdentity(stored, answer.date), 0);

    CString info, companion;
    // Starting from -1 shows that the function really writes the 0; the inserted row names no
    // linked event.
    int linkedEvent = -1;
    ReadDatabaseInfo(session.Db(), session.Tr(), info, companion, linkedEvent);
    EXPECT_EQ(info, text);
    EXPECT_EQ(companion, CString(u"companion"));
    EXPECT_EQ(linkedEvent, 0);
}

TEST(DbScriptsBase, IntegrityProblemStillGivesVersionOwnerAndDate)
{
    dbtest::SchemaSourceDatabase database;
    testsupport::CapturedAppLog log;
    Session session(database, TransactionMode::ReadNoWait);
    DbIntegrityAnswer answer;
    // The old values stand for an answer used before. They must be cleared when there is no row,
    // or the caller would take them for the content of this database.
    answer.info = u"old";
    answer.companion = u"old";
    answer.linkedEvent = 5;
    DbExec_V_INTEGRITY(session.Db(), session.Tr(), 1, answer); // no information row
    // The problem is reported in the answer and in the log, not raised, so the caller can still
    // use the version, owner and date.
    EXPECT_NE(answer.retCode, 0);
    EXPECT_NE(answer.version, 0);
    EXPECT_EQ(answer.owner, CString(u"SYSDBA"));
    EXPECT_NE(answer.date.dwHighDateTime, 0u);
    EXPECT_EQ(answer.info, CString());
    EXPECT_EQ(answer.companion, CString());
    EXPECT_EQ(answer.linkedEvent, 0);
    EXPECT_NE(log.Text().find("0x800405a2"), std::string::npos) << log.Text();
}

TEST(DbScriptsBase, MissingInformationRowFailsWithTheFetchStatus)
{
    dbtest::SchemaSourceDatabase database;
    testsupport::CapturedAppLog log;
    Session session(database, TransactionMode::ReadNoWait);
    CString info, companion;
    int linkedEvent = 0;
    // The same missing row that DbExec_V_INTEGRITY reports in its answer is an error here, because
    // this function has no return code to carry it.
    EXPECT_EQ(CodeOf([&] { ReadDatabaseInfo(session.Db(), session.Tr(), info, companion, linkedEvent); }),
              HRESULT(kDbFetchNoMoreRows));
}

TEST(DbScriptsBase, RegistryTextOfAMissingValueIsTheEmptyDefault)
{
    dbtest::SchemaSourceDatabase database;
    Session session(database, TransactionMode::ReadNoWait);
    // The text is filled beforehand so that the check fails if the call merely leaves its argument
    // alone.
    CString text(u"before");
    DbExec_RGETTEXT(session.Db(), session.Tr(), kRegistryRootLocalMachine, u"Software\\No Such Maker\\Install",
                    u"TemplatePath", text);
    EXPECT_EQ(text, CString());
}

TEST(DbScriptsBase, NotificationNumbersAndCounts)
{
    dbtest::SchemaSourceDatabase database;
    database.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')"});
    int signedOn = -1;
    {
        Session session(database, TransactionMode::ReadNoWait);
        signedOn = DbExec_G_NOTIFICATIONS(session.Db(), session.Tr());
        // MAX over an empty table is NULL, so COALESCE turns it into 0, the number expected when
        // there are no notifications.
        EXPECT_EQ(signedOn, database.QueryInt("SELECT COALESCE(MAX(NUM), 0) FROM NOTIFICATIONS"));
    }
    // Three notifications are written, two for ANNA and one for SYSDBA. The newest number counts
    // them all, hence signedOn + 3, while the counts further down are for one user.
    database.Exec({"EXECUTE PROCEDURE I_NOTIFICATION('ANNA', 0, 1000, NULL, NULL, 0, 'L', 'pc1')",
                   "EXECUTE PROCEDURE I_NOTIFICATION('ANNA', 10, 3, NULL, NULL, 0, 'I', NULL)",
                   "EXECUTE PROCEDURE I_NOTIFICATION('SYSDBA', 11, 5, NULL, NULL, 0, 'I', NULL)"});
    Session session(database, TransactionMode::ReadNoWait);
    const int newest = DbExec_G_NOTIFICATIONS(session.Db(), session.Tr());
    EXPECT_EQ(newest, database.QueryInt("SELECT MAX(NUM) FROM NOTIFICATIONS"));
    EXPECT_EQ(newest, signedOn + 3);
    // After the sign-on number: one item notification among the user's two.
    int items = -1, all = -1;
    DbExec_G_NOTIFICATIONS_COUNT(session.Db(), session.Tr(), u"ANNA", signedOn, items, all);
    EXPECT_EQ(items, 1);
    EXPECT_EQ(all, 2);
    // The newest number lies above both of ANNA's notifications, so nothing remains to be counted
    // after it.
    DbExec_G_NOTIFICATIONS_COUNT(session.Db(), session.Tr(), u"ANNA", newest, items, all);
    EXPECT_EQ(items, 0);
    EXPECT_EQ(all, 0);
}

TEST(DbScriptsBase, StatisticsGiveACountAndALogLine)
{
    dbtest::SchemaSourceDatabase database;
    testsupport::CapturedAppLog log;
    Session session(database, TransactionMode::ReadNoWait);
    int count = -1;
    DbExec_G_DBSTAT(session.Db(), session.Tr(), count);
    EXPECT_EQ(count, 0); // no items yet
    // Only a fragment of the log line is searched for, so the rest of its wording may change
    // without failing the test.
    EXPECT_NE(log.Text().find("1 users 2"), std::string::npos) << log.Text();
}

TEST(DbScriptsBase, ADeletedCategoryLeavesTheRecordAsItWas)
{
    dbtest::SchemaSourceDatabase database;
    Session session(database, TransactionMode::ReadNoWait);
    CCategoryObj category;
    category.m_uid = 4711;
    category.SetName(u"Kept");
    category.m_flags = categoryflag::kForEvents;
    // A uid that is not found comes back as a return code and nothing is raised. Name and flags
    // must stay untouched, so the caller can go on using the record it has.
    EXPECT_EQ(DbExec_G_MCATEGORY(session.Db(), session.Tr(), category), QRVN_E_CATEGORY_GONE);
    EXPECT_EQ(category.GetName(), CString(u"Kept"));
    EXPECT_EQ(category.m_flags, categoryflag::kForEvents);
}

// The list of categories (E_MCATEGORIES) gets its body with the category readers; until then this
// test gives it one that answers two fixed rows, so the mapping of G_MCATEGORY's row can be checked.
TEST(DbScriptsBase, OneCategoryIsReadIntoTheRecord)
{
    dbtest::SchemaSourceDatabase database;
    // For a user other than SYSDBA the body gives no rows. Output variables keep their values
    // after SUSPEND, so the second row repeats whatever it does not set again: uid 8 still has
    // F_EVENT = 1, F_TASK = 1 and COLOR_BKGR = 65280.
    database.Exec({"ALTER PROCEDURE E_MCATEGORIES (SZ_USER SYSNAME31) RETURNS (UID INTEGER, F_CONTACT BOOL, "
                   "F_EVENT BOOL, F_NOTE BOOL, F_TASK BOOL, ORDN_CONTACT INTEGER, ORDN_EVENT INTEGER, "
                   "ORDN_NOTE INTEGER, ORDN_TASK INTEGER, SZ_CATEGORY NAME63, DT_MODIFIED TIMESTAMP, F_CC INTEGER, "
                   "COLOR_TEXT INTEGER, COLOR_BKGR INTEGER, F_SDN INTEGER, SOUND_FLAGS INTEGER, SOUND_PAUSE INTEGER, "
                   "F_GROUP INTEGER, F_DEFAULT INTEGER, F_HIDDEN INTEGER, FLAG_OWNER INTEGER, FLAG_PUBLIC INTEGER) "
                   "AS BEGIN IF (SZ_USER <> 'SYSDBA') THEN EXIT; "
                   "UID = 7; F_CONTACT = 0; F_EVENT = 1; F_NOTE = 0; F_TASK = 1; ORDN_CONTACT = 1; ORDN_EVENT = 2; "
                   "ORDN_NOTE = 3; ORDN_TASK = 4; SZ_CATEGORY = 'Caf\xc3\xa9'; "
                   "DT_MODIFIED = TIMESTAMP '2024-01-15 10:00:00'; F_CC = 1; COLOR_TEXT = 255; "
                   "COLOR_BKGR = 65280; F_SDN = 1; SOUND_FLAGS = 3; SOUND_PAUSE = 125; F_GROUP = 0; "
                   "F_DEFAULT = 1; F_HIDDEN = 1; FLAG_OWNER = 1; FLAG_PUBLIC = 0; SUSPEND; "
                   "UID = 8; F_SDN = NULL; F_HIDDEN = 0; F_CC = 0; F_DEFAULT = 0; FLAG_OWNER = 0; SUSPEND; END"});
    Session session(database, TransactionMode::ReadNoWait);

    CCategoryObj category;
    category.m_uid = 7;
    // These two flags contradict the row, where F_CONTACT and F_NOTE are 0. They must be gone
    // afterwards, which shows that flags are cleared as well as set.
    category.m_flags = categoryflag::kForContacts | categoryflag::kForNotes;
    ASSERT_EQ(DbExec_G_MCATEGORY(session.Db(), session.Tr(), category), 0);
    EXPECT_EQ(category.m_flags, categoryflag::kForEvents | categoryflag::kForTasks | categoryflag::kColor |
                                    categoryflag::kShowDefault | categoryflag::kOwner | categoryflag::kHidden |
                                    categoryflag::kHiddenTwin | categoryflag::kDefault);
    EXPECT_EQ(category.m_orderContact, 1);
    EXPECT_EQ(category.m_orderTask, 4);
    EXPECT_EQ(category.GetName(), CString(u"Caf\u00e9"));
    EXPECT_EQ(category.m_text, COLORREF(255));
    EXPECT_EQ(category.m_background, COLORREF(65280));
    EXPECT_EQ(category.m_darkBackground, GetDarkShade(65280));
    // The shades are not columns of the row but are derived from its background colour, so the
    // expected values come from the same helper.
    COLORREF light = 0, dark = 0;
    GetColorShades(65280, light, dark);
    EXPECT_EQ(category.m_lightShade, light);
    EXPECT_EQ(category.m_darkShade, dark);
    EXPECT_EQ(category.m_soundFlags, 3);
    // SOUND_PAUSE is one number of seconds that the record splits: 125 = 2 * 60 + 5.
    EXPECT_EQ(category.m_soundPauseMinutes, 2);
    EXPECT_EQ(category.m_soundPauseSeconds, 5);
    // Stored in UTC, held in local time.
    const FILETIME utc = DateTimeToFileTime(COleDateTime(2024, 1, 15, 10, 0, 0));
    const FILETIME local = UtcToLocalFileTime(utc);
    EXPECT_EQ(category.m_modified.dwLowDateTime, local.dwLowDateTime);
    EXPECT_EQ(category.m_modified.dwHighDateTime, local.dwHighDateTime);

    // Without the user's own settings (F_SDN NULL) the sound settings stay; the colours are still taken.
    CCategoryObj other;
    other.m_uid = 8;
    other.m_soundFlags = 9;
    // kShowDefault must survive because F_SDN is NULL, while the zeros in the row must take away
    // kColor and kHidden. The event and task flags come from the values left over from the first
    // row.
    other.m_flags = categoryflag::kShowDefault | categoryflag::kColor | categoryflag::kHidden;
    ASSERT_EQ(DbExec_G_MCATEGORY(session.Db(), session.Tr(), other), 0);
    EXPECT_EQ(other.m_soundFlags, 9);
    EXPECT_EQ(other.m_flags, categoryflag::kShowDefault | categoryflag::kForEvents | categoryflag::kForTasks);
    EXPECT_EQ(other.m_background, COLORREF(65280));
}

// The small operations of the manager base, each in a transaction of its own, on databases made by the
// program's creation code.
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CCategoryMan.h"
#include "items/CCustomColumnMan.h"
#include "dbman/BareManager.h"
#include "dbman/CDbManagerBase.h"
#include "items/CDbTreeFolderElem.h"
#include "db/ConnectionStrings.h"
#include "db/DbOperationBoundary.h"
#include "procs/DbFolders.h"
#include "dbman/SessionTestSupport.h"
#include "platform/base/SystemInfo.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sessiontest;

namespace {

// The using declaration makes the sign-on writer that takes a computer name callable from the
// tests, so that the missing name can be tried on any machine.
class OperationsManager : public BareManager {
public:
    using CDbManagerBase::WriteSignOnRecordAs;

    // A failed ASSERT only leaves this helper. The calling test goes on, and its next database
    // operation fails too.
    void AttachTo(const std::string& path)
    {
        ASSERT_EQ(GetConnection().Attach(GetConnection().m_status, kDbProtocolLocal, 0, CString(),
                                         CString(path.c_str()), kAdmin, CString(), kStandardRole, u"UTF8"),
                  0);
    }
};

// Opens a further attachment without a role. It lasts as long as the caller's database object
// keeps it, which is how the tests act as a second program or another user.
void AttachAs(CDbDataBase& db, const std::string& path, const char16_t* user)
{
    ASSERT_EQ(db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), user, CString(), CString(),
                        u"UTF8"),
              0);
}


std::string ThisComputer()
{
    char16_t buffer[16] = {};
    // Sixteen characters hold the longest name of 15 and its terminator. After success the size no
    // longer includes the terminator, so it serves as the text's length. Without a name the result
    // is "<null>", the same text QueryText gives for a null column.
    DWORD size = 16;
    return GetComputerNameW(buffer, &size) ? std::string(CStringA(CString(buffer, int(size))).GetString()) : "<null>";
}

} // namespace

TEST(DbManagerBaseOperations, TheVersionIsReadWhileNoOtherUserHasTheDatabase)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    OperationsManager manager;
    manager.AttachTo(path);

    DWORD version = 0;
    ASSERT_EQ(manager.ReadDatabaseVersion(version), 0) << env.Log();
    EXPECT_EQ(version, 0x04000013u);
    const std::string log = env.Log();
    EXPECT_TRUE(Contains(log, " - open")) << log;
    // The header statistics are logged on the way.
    EXPECT_TRUE(Contains(log, "Database header page information")) << log;

    // More attachments of the administrator count as one.
    CDbDataBase second;
    // Stays attached through the rest of the test, so the later successful reads also happen
    // beside a second attachment of the administrator.
    AttachAs(second, path, kAdmin);
    ASSERT_EQ(manager.ReadDatabaseVersion(version), 0);
    EXPECT_EQ(version, 0x04000013u);

    // Another user's attachment keeps the database closed to this session.
    CDbDataBase other;
    AttachAs(other, path, u"ANNA");
    // Set to a value that is no result, to show that a refused read clears the output to 0 and
    // doesn't leave an old version behind.
    version = 12345;
    EXPECT_EQ(manager.ReadDatabaseVersion(version), QRVN_E_DB_IN_USE);
    EXPECT_EQ(version, 0u);
    EXPECT_EQ(other.Detach(), 0);
    // Once the other user has detached, the same manager can read again; the refusal leaves no
    // lasting state.
    ASSERT_EQ(manager.ReadDatabaseVersion(version), 0);
    EXPECT_EQ(version, 0x04000013u);
}

TEST(DbManagerBaseOperations, TheSignOnRecordTellsTheUsersOtherPrograms)
{
    SessionEnvironment env;
    OperationsManager manager;
    manager.AttachTo(env.NewDatabase());
    // Both numbers start at an impossible value so that the later comparison proves the sign-on
    // has set them.
    manager.m_ownLastNumber = manager.m_secondLastNumber = -5;
    const COleDateTime before = COleDateTime::GetCurrentTime();
    // Taken before the sign-on, and its counterpart after it, so the number written in between has
    // to lie within the two.
    const uint32_t ticksBefore = uint32_t(GetTickCount64());
    ASSERT_EQ(manager.WriteSignOnRecord(), 0) << env.Log();

    CDbDataBase& db = manager.GetConnection();
    const long long number = QueryInt(db, "SELECT MAX(UID) FROM LOG WHERE OBJ = 2000");
    // The log row carries no occurrence date, while the notification checked further down does.
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM LOG WHERE OBJ = 2000 AND SZ_ACTION = 'L' AND DT_INSTANCE IS NULL"), 1);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM NOTIFICATIONS WHERE OBJ = 1000 AND SZ_ACTION = 'L' AND "
                           "SZ_USER = 'DBA' AND UID = " + std::to_string(number)),
              1);
    // The sign-on number is the low half of the tick count at the time.
    const uint32_t ticksAfter = uint32_t(GetTickCount64());
    // The cast undoes a signed reading: a tick count of 3000000000 held in 32 signed bits reads as
    // -1294967296 and becomes 3000000000 again.
    EXPECT_GE(uint32_t(number), ticksBefore);
    EXPECT_LE(uint32_t(number), ticksAfter);
    const std::string computer = ThisComputer();
    EXPECT_EQ(QueryText(db, "SELECT SZ_TEXT FROM LOG WHERE OBJ = 2000"), computer);
    EXPECT_EQ(QueryText(db, "SELECT SZ_TEXT FROM NOTIFICATIONS WHERE OBJ = 1000"), computer);
    // The occurrence date of the notification is the local time of the sign-on.
    const std::string beforeText = CStringA(before.Format(u"%Y-%m-%d %H:%M:%S")).GetString();
    // DATEDIFF counts the minute boundaries crossed, so a sign-on at 10:00:59 that is stored at
    // 10:01:00 already gives 1. That is why both 0 and 1 are accepted.
    const long long minutesAfter = QueryInt(db, "SELECT DATEDIFF(MINUTE FROM TIMESTAMP '" + beforeText +
                                                    "' TO DT_INSTANCE) FROM NOTIFICATIONS WHERE OBJ = 1000");
    EXPECT_GE(minutesAfter, 0);
    EXPECT_LE(minutesAfter, 1);
    const long long newest = QueryInt(db, "SELECT MAX(NUM) FROM NOTIFICATIONS");
    // The newest notification is the one this sign-on wrote, and both of the manager's numbers
    // move up to it.
    EXPECT_EQ(manager.m_ownLastNumber, newest);
    EXPECT_EQ(manager.m_secondLastNumber, newest);

    // Without a computer name neither record carries a text.
    ASSERT_EQ(manager.WriteSignOnRecordAs(CString()), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM LOG WHERE OBJ = 2000 AND SZ_TEXT IS NULL"), 1);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM NOTIFICATIONS WHERE OBJ = 1000 AND SZ_TEXT IS NULL"), 1);
    EXPECT_EQ(manager.m_ownLastNumber, QueryInt(db, "SELECT MAX(NUM) FROM NOTIFICATIONS"));
    // The second sign-on adds a notification with a higher number, and the manager's own number
    // follows it.
    EXPECT_GT(manager.m_ownLastNumber, newest);
}

TEST(DbManagerBaseOperations, CategoriesAreLoadedAndSorted)
{
    SessionEnvironment env;
    OperationsManager manager;
    manager.AttachTo(env.NewDatabase());
    CDbDataBase& db = manager.GetConnection();

    CCategoryMan categories;
    ASSERT_EQ(manager.LoadCategories(categories, kAdmin), 0) << env.Log();
    EXPECT_GT(categories.GetCount(), 0);
    // Every row of the table has to be loaded, hidden categories included, as this count has no
    // condition.
    EXPECT_EQ(categories.GetCount(), QueryInt(db, "SELECT COUNT(*) FROM MCATEGORIES"));

    // Pairs of visible categories whose event order goes against their names.
    const std::string inversions =
        "SELECT COUNT(*) FROM MCATEGORIES A JOIN MCATEGORIES B ON A.SZ_CATEGORY < B.SZ_CATEGORY "
        "AND A.ORDN_EVENT > B.ORDN_EVENT WHERE A.F_HIDDEN = 0 AND B.F_HIDDEN = 0";
    // Subtracting from 1000 reverses the order, so pairs that agreed with their names now go
    // against them.
    Exec(db, {"UPDATE MCATEGORIES SET ORDN_EVENT = 1000 - ORDN_EVENT"});
    // Makes sure there is something to sort; without it the final check could pass even if sorting
    // did nothing.
    ASSERT_GT(QueryInt(db, inversions), 0);
    ASSERT_EQ(manager.SortCategories(3), 0) << env.Log();
    EXPECT_EQ(QueryInt(db, inversions), 0);
}

TEST(DbManagerBaseOperations, CustomFieldDescriptionsAreLoaded)
{
    SessionEnvironment env;
    OperationsManager manager;
    manager.AttachTo(env.NewDatabase());
    // The table is emptied first so that the counts below depend on these two rows alone. They
    // differ in the sign of FID, in FGROUP and in F_SYSTEM, so the test doesn't show which column
    // decides the list.
    Exec(manager.GetConnection(), {"DELETE FROM CUSTOM_FIELD_DESC",
                        "INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) "
                        "VALUES (-5, 4, 1, 1, 1, 1, 'Work e-mail')",
                        "INSERT INTO CUSTOM_FIELD_DESC (FID, OBJ, FGROUP, FTYPE, VAL, F_SYSTEM, NAME) "
                        "VALUES (77, 4, 0, 1, 1, 0, 'Pager')"});
    CCustomColumnMan columns;
    ASSERT_EQ(manager.LoadCustomFieldDescriptions(columns), 0) << env.Log();
    ASSERT_EQ(columns.GetCount(CCustomColumnMan::ColumnList::Predefined), 1);
    // The count must be exactly 1 before the first entry is fetched below.
    ASSERT_EQ(columns.GetCount(CCustomColumnMan::ColumnList::Stored), 1);
    EXPECT_EQ(columns.GetAt(CCustomColumnMan::ColumnList::Stored, 0)->m_name, CString(u"Pager"));
}

TEST(DbManagerBaseOperations, TheReloadsGiveTheFailuresCode)
{
    SessionEnvironment env;
    OperationsManager manager; // never attached: no transaction can start
    CCategoryMan categories;
    CCustomColumnMan columns;
    const HRESULT loaded = manager.LoadCategories(categories, kAdmin);
    EXPECT_NE(loaded, 0);
    // The code has to be that of the failed transaction itself, not the general one for an
    // unexpected exception.
    EXPECT_NE(loaded, QRVN_E_UNEXPECTED_EXCEPTION);
    EXPECT_NE(manager.SortCategories(3), 0);
    EXPECT_NE(manager.LoadCustomFieldDescriptions(columns), 0);
    // Starts at 7 to show that the version is cleared even when no transaction could start.
    DWORD version = 7;
    EXPECT_NE(manager.ReadDatabaseVersion(version), 0);
    EXPECT_EQ(version, 0u);
    EXPECT_NE(manager.WriteSignOnRecord(), 0);
    // The failures are logged with the source file they came from.
    EXPECT_TRUE(Contains(env.Log(), "CDbManagerBase.cpp"));
}

TEST(DbManagerBaseOperations, AFolderIsCreatedWithTheUsersSettings)
{
    SessionEnvironment env;
    OperationsManager manager;
    manager.AttachTo(env.NewDatabase());
    CDbDataBase& db = manager.GetConnection();
    // Bodies that record what they are sent; I_FOLDER refuses a name it has recorded before.
    Exec(db, {"CREATE TABLE TEST_CALLS (PROC VARCHAR(16), UID INTEGER, PARENT INTEGER, SZ_NAME VARCHAR(255), "
              "COLOR_BKGR INTEGER)",
              "ALTER PROCEDURE I_FOLDER (SZ_USER SYSNAME31, PARENT INTEGER, FTYPE FOLDERTYPE, F_READONLY INTEGER, "
              "SZ_NAME NAME255, FLAGS INTEGER) RETURNS (UID INTEGER) AS BEGIN "
              "IF (EXISTS (SELECT 1 FROM TEST_CALLS C WHERE C.SZ_NAME = :SZ_NAME)) THEN EXCEPTION DUPLICATE_NAME; "
              "UID = 500 + (SELECT COUNT(*) FROM TEST_CALLS); "
              "INSERT INTO TEST_CALLS VALUES ('I_FOLDER', :UID, :PARENT, :SZ_NAME, NULL); END",
              "ALTER PROCEDURE IU_FOLDERU (UID INTEGER, F_EXPAND BOOL, F_SRM BOOL, F_SDN INTEGER, F_SAG BOOL, "
              "F_STP BOOL, F_SAN BOOL, F_SAT BOOL, ALLDAY BOOL, F_DSO BOOL, DURATION INTEGER, COLOR_BKGR INTEGER, "
              "COLOR_TEXT INTEGER, SZ_STR TEXTMAX) AS BEGIN "
              "INSERT INTO TEST_CALLS VALUES ('IU_FOLDERU', :UID, NULL, NULL, :COLOR_BKGR); END"});
    // Occupies the name "Projects", so the first attempt to create the folder is refused as a
    // duplicate. It is also the one row counted when the new identifier is made.
    Exec(db, {"INSERT INTO TEST_CALLS (PROC, SZ_NAME) VALUES ('before', 'Projects')"});

    CDbTreeFolderElem folder;
    folder.SetName(u"Projects");
    folder.m_folderType = foldertype::kNotes;
    folder.m_backgroundColor = RGB(10, 20, 30);
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteWait), 0);
    manager.CreateFolderWithSettings(&tr, 42, folder);
    ASSERT_EQ(tr.Commit(), 0);

    // The refused call leaves no row, so the second one still counts only the "before" row: 500 +
    // 1 = 501.
    EXPECT_EQ(folder.m_uid, 501);
    // The name in the folder object follows the one finally stored, so the caller sees the number
    // that was added.
    EXPECT_EQ(folder.GetName(), CString(u"Projects (2)"));
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM TEST_CALLS WHERE PROC = 'I_FOLDER' AND UID = 501 AND PARENT = 42 "
                           "AND SZ_NAME = 'Projects (2)'"),
              1);
    // The settings are stored for the new folder.
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM TEST_CALLS WHERE PROC = 'IU_FOLDERU' AND UID = 501 AND COLOR_BKGR = " +
                               std::to_string(RGB(10, 20, 30))),
              1);
}

TEST(DbManagerBaseOperations, AFolderThatGetsNoIdentifierFailsAndGetsNoSettings)
{
    SessionEnvironment env;
    OperationsManager manager;
    manager.AttachTo(env.NewDatabase());
    CDbDataBase& db = manager.GetConnection();
    // I_FOLDER now succeeds but returns null as the identifier, a failure that raises no database
    // error and has to be noticed by the caller.
    Exec(db, {"CREATE TABLE TEST_CALLS (PROC VARCHAR(16), UID INTEGER)",
              "ALTER PROCEDURE I_FOLDER (SZ_USER SYSNAME31, PARENT INTEGER, FTYPE FOLDERTYPE, F_READONLY INTEGER, "
              "SZ_NAME NAME255, FLAGS INTEGER) RETURNS (UID INTEGER) AS BEGIN UID = NULL; END",
              "ALTER PROCEDURE IU_FOLDERU (UID INTEGER, F_EXPAND BOOL, F_SRM BOOL, F_SDN INTEGER, F_SAG BOOL, "
              "F_STP BOOL, F_SAN BOOL, F_SAT BOOL, ALLDAY BOOL, F_DSO BOOL, DURATION INTEGER, COLOR_BKGR INTEGER, "
              "COLOR_TEXT INTEGER, SZ_STR TEXTMAX) AS BEGIN INSERT INTO TEST_CALLS VALUES ('IU_FOLDERU', :UID); END"});

    CDbTreeFolderElem folder;
    folder.SetName(u"Projects");
    folder.m_folderType = foldertype::kNotes;
    // CreateFolderWithSettings hands back no code here, so its failure is seen through the result
    // of RunDbTransaction, which ends the transaction as well.
    const HRESULT code = RunDbTransaction(
        db, TransactionMode::WriteWait, [&](CDbTransaction& tr) { manager.CreateFolderWithSettings(&tr, 0, folder); },
        __FILE__, __LINE__);
    EXPECT_EQ(code, static_cast<HRESULT>(0x80040553)) << env.Log();
    // The folder object must not look stored after the failure, so its identifier stays 0.
    EXPECT_EQ(folder.m_uid, 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM TEST_CALLS"), 0);
}

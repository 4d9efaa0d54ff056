// The sync database manager's further members on a real database: reads of the server's registry and
// files, notifications and permissions, and user groups, rights and role grants. The group and rights
// procedures are not in the program's schema; UserGroups.sql adds them to the test database.
#include "core/paths/RegistryHelpers.h"
#include "db/CDbTransaction.h"
#include "db/DatabaseIdentity.h"
#include "dbtools/SqlScriptSplitter.h"
#include "sync/CDbManagerSync.h"
#include "sync/DbScriptsUserGroups.h"
#include "sync/SyncTestDatabase.h"
#include "core/text/StringConversions.h"
#include "support/CapturedAppLog.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs CDbManagerSync against a database made for each test, and checks its answers with direct
// SQL on the same database. Session connects as DBA when it is built and disconnects when it goes
// out of scope. Tests that touch groups or user rights must call AddGroupObjects first, since the
// procedures they rely on come from a script. The two role tests do without Session: one only
// compares the SQL text that is built, the other runs it on a connection of its own.
struct Session {
    testsupport::CapturedAppLog log;
    synctest::SyncDatabase database;
    // Declared after the database, because members are built in this order and the constructor
    // needs the database's path to connect.
    CDbManagerSync manager{u"DBA", 0};

    // Fatal assertions cannot be used in a constructor, so a failed connection is recorded and the
    // test body still runs.
    Session()
    {
        EXPECT_EQ(manager.SetCryptKey(CString()), 0);
        EXPECT_EQ(manager.Connect(u"", CString(database.Path().c_str()), u"DBA", u"", u"STANDARD", u"UTF8", 1,
                                  nullptr, 1),
                  0);
    }
    // The body of a destructor runs before the members are destroyed, so the connection is closed
    // while the database object still exists.
    ~Session() { manager.Disconnect(0); }

    // Splits the script into single statements and runs them one by one. QRVN_TEST_DATA must name
    // the folder of the script. A fatal assertion here leaves only this method, not the test that
    // called it.
    void AddGroupObjects()
    {
        const char* folder = std::getenv("QRVN_TEST_DATA");
        ASSERT_NE(folder, nullptr);
        std::vector<SqlScriptStatement> statements;
        std::string error;
        ASSERT_TRUE(SplitSqlScript(testsupport::ReadFileBytes(std::string(folder) + "/UserGroups.sql"), statements,
                                   error))
            << error;
        for (const SqlScriptStatement& statement : statements)
            database.Exec(statement.text);
    }
};

// Returns a sorted copy, so that comparisons do not depend on the order in which the members were
// read.
std::vector<CString> Members(const CDbUserGroupObj& group)
{
    std::vector<CString> members;
    for (int i = 0; i < group.GetMemberCount(); ++i)
        members.push_back(*group.GetMember(i));
    std::sort(members.begin(), members.end());
    return members;
}

} // namespace

TEST(DbManagerSyncAdmin, TheServersRegistryAndFilesAreReadThroughTheDatabase)
{
    testsupport::TempHome home;
    Session session;
    // The function library reads only the program's own key and files of the program's data folders.
    const char16_t* key = u"SOFTWARE\\Velmoor Software\\Quorvane\\ServerTest";
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, key, u"Number", 77, nullptr), 0);
    // The same number is stored outside the program's key, so the default returned for it below
    // shows a refusal and not a missing value.
    ASSERT_EQ(WriteRegistryDword(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Elsewhere", u"Number", 77, nullptr), 0);
    // Written to the user's part of the registry under the same key path; only root 1 should find
    // it.
    ASSERT_EQ(WriteUserRegistryString(key, u"Text", u"user's text"), 0);
    // A default is not an error: the call answers 0 for a missing name, for a root without the
    // value and for a key outside the program's own. Root 1 has the key here, but only with Text
    // in it, so Number gives -5.
    const struct {
        int root;
        const char16_t* key;
        const char16_t* name;
        int number;
    } numbers[] = {
        {2, key, u"Number", 77},  // root 2 is the local machine, as any root other than 0, 1 and 3
        {17, key, u"Number", 77},
        {2, key, u"Missing", -5}, // the default
        {1, key, u"Number", -5},
        {2, u"SOFTWARE\\Elsewhere", u"Number", -5},
    };
    for (const auto& c : numbers) {
        // Zero is neither the stored 77 nor the default -5, so an output that was never set is
        // noticed.
        int number = 0;
        ASSERT_EQ(session.manager.ReadServerNumber(c.root, c.key, c.name, -5, number), 0);
        EXPECT_EQ(number, c.number) << c.root << " " << WideToUtf8Std(c.key) << " " << WideToUtf8Std(c.name);
    }
    CString text;
    ASSERT_EQ(session.manager.ReadServerText(1, key, u"Text", u"dflt", text), 0);
    EXPECT_EQ(text, CString(u"user's text"));
    // The same variable is used again, so the default must replace the text found by the call
    // before.
    ASSERT_EQ(session.manager.ReadServerText(2, key, u"Text", u"dflt", text), 0);
    EXPECT_EQ(text, CString(u"dflt"));

    // The variable must be set at this point, as a std::string cannot be built from a null
    // pointer.
    const std::string folder = std::string(std::getenv("QRVN_MACHINE_DATA_DIR")) + "/Velmoor Software/Quorvane";
    std::filesystem::create_directories(folder);
    // The explicit length keeps the zero byte in the middle. All three bytes must come back, which
    // shows that the content is not handled as a terminated string.
    testsupport::WriteFileBytes(folder + "/server.txt", std::string("a\0b", 3));
    std::vector<BYTE> data;
    ASSERT_EQ(session.manager.ReadServerFile(CString((folder + "/server.txt").c_str()), data), 0);
    EXPECT_EQ(data, (std::vector<BYTE>{'a', 0, 'b'}));
    // A known content makes it visible whether the failed read touches the buffer. The answer 1
    // for a missing file is not a failing HRESULT, as those are negative, so a caller has to
    // compare with 0.
    data = {9};
    EXPECT_EQ(session.manager.ReadServerFile(CString((folder + "/missing.txt").c_str()), data), 1);
    EXPECT_EQ(data, std::vector<BYTE>{9}) << "left untouched";
}

TEST(DbManagerSyncAdmin, NotificationsPermissionsAndTheVersionThisBuildNeeds)
{
    Session session;
    EXPECT_EQ(CDbManagerSync::GetRequiredDatabaseVersion(), kDbSchemaVersion);
    int number = -1;
    ASSERT_EQ(session.manager.GetLastNotificationNumber(number), 0);
    EXPECT_GT(number, 0) << "the new database has notifications";
    EXPECT_EQ(number, session.database.QueryInt("SELECT MAX(NUM) FROM NOTIFICATIONS"));

    int access = -1;
    ASSERT_EQ(session.manager.GetSyncPermission(u"DBA", 1, access), 0);
    EXPECT_EQ(access, 1) << "no row: allowed";
    // The row is added past the manager, so the second call has to read the table again and cannot
    // repeat its first answer.
    session.database.Exec("INSERT INTO S_PERMISSIONS (SZ_USER, DEVICETYPE, F_ACCESS) VALUES ('DBA', 1, 0)");
    ASSERT_EQ(session.manager.GetSyncPermission(u"DBA", 1, access), 0);
    EXPECT_EQ(access, 0);
    EXPECT_EQ(session.manager.ReadDeviceCounters(1, 2), HRESULT(0x80040554));
}

TEST(DbManagerSyncAdmin, GroupsAreSavedWithTheirMembersOnceAndReadBack)
{
    Session session;
    session.AddGroupObjects();
    // The id 0 stands for a group not stored yet. SaveGroup puts the new id into m_id, and the
    // rest of the test finds the group by it.
    CDbUserGroupObj team(0, u"Team", CString(), COleDateTime(), 1);
    // Four calls leave three members, as DBA comes twice. Only two rows are stored, since NOBODY
    // is not a user of the database.
    for (const char16_t* member : {u"DBA", u"EVA", u"DBA", u"NOBODY"})
        team.AddMember(member);
    EXPECT_EQ(team.GetMemberCount(), 3) << "a member listed twice is kept once";
    ASSERT_EQ(session.manager.SaveGroup(team), 0) << session.log.Text();
    ASSERT_NE(team.m_id, 0);
    EXPECT_EQ(session.database.QueryInt("SELECT COUNT(*) FROM GROUPUSERS"), 2) << "an unknown user is passed over";

    // Only the id is filled in; name, owner, members and visibility must all come from the
    // database.
    CDbUserGroupObj read;
    read.m_id = team.m_id;
    ASSERT_EQ(session.manager.GetGroup(read), 0);
    EXPECT_EQ(read.m_name, CString(u"Team"));
    EXPECT_EQ(read.m_owner, CString(u"DBA")) << "an empty owner is the session's user";
    EXPECT_EQ(Members(read), (std::vector<CString>{u"DBA", u"EVA"}));
    EXPECT_EQ(read.m_visible, 1);

    // A second group of the same name is refused and leaves nothing behind.
    CDbUserGroupObj twin(0, u"Team", CString(), COleDateTime(), 1);
    twin.AddMember(u"EVA");
    // After the refusal m_id has to stay 0, or the object would pass for a stored group. EVA's
    // membership in the twin must not remain either, so the count stays at the two rows of the
    // first group.
    EXPECT_EQ(session.manager.SaveGroup(twin), HRESULT(0x800405C6));
    EXPECT_EQ(twin.m_id, 0);
    EXPECT_EQ(session.database.QueryInt("SELECT COUNT(*) FROM USERGROUPS"), 1);
    EXPECT_EQ(session.database.QueryInt("SELECT COUNT(*) FROM GROUPUSERS"), 2);

    CDbUserGroupStorage groups;
    ASSERT_EQ(session.manager.EnumGroups(groups), 0);
    ASSERT_EQ(groups.GetCount(), 1);
    EXPECT_EQ(Members(*groups.GetAt(0)), (std::vector<CString>{u"DBA", u"EVA"}));
    CDbUserGroupStorage copy;
    copy.Assign(groups);
    EXPECT_FALSE(copy.Differs(groups));
    // Changing the copy must not reach the original. If both storages shared their group objects,
    // Differs would still answer false after this call.
    copy.GetAt(0)->AddMember(u"SYSDBA");
    EXPECT_TRUE(copy.Differs(groups));

    ASSERT_EQ(session.manager.DeleteGroup(team.m_id), 0);
    EXPECT_EQ(session.database.QueryInt("SELECT COUNT(*) FROM USERGROUPS"), 0);
    // The object still carries the id of the deleted group, and reading it now gives an error code
    // instead of an empty group.
    EXPECT_EQ(session.manager.GetGroup(read), HRESULT(0x800405C7));
}

TEST(DbManagerSyncAdmin, TheStoredEveryoneGroupOnlyGetsTheUsersVisibility)
{
    Session session;
    session.AddGroupObjects();
    session.database.Exec(
        "INSERT INTO USERGROUPS (UID, SZ_USER, SZ_GROUP, DT_MODIFIED) VALUES (900, '$PUBLIC', 'Everyone', "
        "CURRENT_TIMESTAMP)");
    // Asks for another name, a new member and visibility 0. Saving answers 0, yet only the
    // visibility is stored, in the USERGROUPU row of the session's user DBA; the name and the
    // member are dropped without an error.
    CDbUserGroupObj everyone(900, u"Renamed", u"$PUBLIC", COleDateTime(), 0);
    everyone.AddMember(u"EVA");
    ASSERT_EQ(session.manager.SaveGroup(everyone), 0);
    EXPECT_EQ(session.database.QueryText("SELECT SZ_GROUP FROM USERGROUPS WHERE UID = 900"), "Everyone");
    EXPECT_EQ(session.database.QueryInt("SELECT COUNT(*) FROM GROUPUSERS"), 0);
    EXPECT_EQ(session.database.QueryInt("SELECT F_VISIBLE FROM USERGROUPU WHERE UID = 900 AND SZ_USER = 'DBA'"), 0);
    // Its procedure refuses to delete it: the procedure's exception is the answer.
    EXPECT_EQ(session.manager.DeleteGroup(900), HRESULT(0x80040603));
    EXPECT_EQ(session.database.QueryInt("SELECT COUNT(*) FROM USERGROUPS"), 1);
}

TEST(DbManagerSyncAdmin, UserRightsAreListedWithMissingValuesAsMinusOne)
{
    Session session;
    session.AddGroupObjects();
    session.database.Exec("UPDATE USERS SET SZ_NAME = 'Eva Berg' WHERE SZ_USER = 'EVA'");
    {
        // The rows are committed and the transaction object is gone before the manager reads the
        // rights.
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(session.manager.GetConnection().GetHandlePtr(), TransactionMode::WriteWait), 0);
        // The last two arguments come back in m_values[2] and m_values[5]. EVA's 2 and -1 are read
        // as 2 and 1, DBA's -1 and 0 as -1 and 0, so -1 means "no value" in the first place but
        // not in the second.
        DbExec_I_PERMISSIONS(&session.manager.GetConnection(), &tr, u"EVA", 2, -1);
        DbExec_I_PERMISSIONS(&session.manager.GetConnection(), &tr, u"DBA", -1, 0);
        ASSERT_EQ(tr.Commit(), 0);
    }
    std::vector<CDbUserObj> users;
    ASSERT_EQ(session.manager.EnumUserRights(users), 0);
    auto eva = std::find_if(users.begin(), users.end(), [](const CDbUserObj& u) { return u.m_userName == u"EVA"; });
    auto dba = std::find_if(users.begin(), users.end(), [](const CDbUserObj& u) { return u.m_userName == u"DBA"; });
    // Fatal, because the checks below dereference both iterators, which is undefined at the end of
    // the list.
    ASSERT_NE(eva, users.end());
    ASSERT_NE(dba, users.end());
    EXPECT_EQ(eva->m_displayName, CString(u"Eva Berg"));
    EXPECT_EQ(eva->m_values[1], 0) << "RIGHTS null reads 0";
    EXPECT_EQ(eva->m_values[2], 2);  // U2_A: the access given
    EXPECT_EQ(eva->m_values[3], -1); // U2_L null
    EXPECT_EQ(eva->m_values[5], 1);  // U2_AU: -1 is stored as 1
    EXPECT_EQ(dba->m_values[2], -1); // -1 is stored as null
    EXPECT_EQ(dba->m_values[5], 0);
}

TEST(UserRoles, TheGrantFollowsTheFlagsAndTheNameIsQuoted)
{
    // The flag 0x10 gives READER, 0x20 gives STANDARD, and 0x1000 adds the admin option. With
    // 0x1000 alone there is no role to grant: the statement stays empty, but the call still
    // succeeds.
    const struct {
        const char16_t* user;
        int flags;
        const char* grant;
    } cases[] = {
        {u"u", 0x1030, "GRANT STANDARD,READER TO \"u\" WITH ADMIN OPTION"},
        {u"u", 0x0030, "GRANT STANDARD,READER TO \"u\""},
        {u"u", 0x1010, "GRANT READER TO \"u\""}, // the admin option goes only with both roles
        {u"u", 0x1020, "GRANT STANDARD TO \"u\""},
        {u"u", 0x1000, ""},
        {u"a\"b", 0x20, "GRANT STANDARD TO \"a\"\"b\""},
    };
    for (const auto& c : cases) {
        CStringA revoke, grant;
        ASSERT_TRUE(BuildUserRoleStatements(c.user, c.flags, revoke, grant));
        EXPECT_EQ(std::string(grant.GetString()), c.grant) << std::hex << c.flags;
    }
    CStringA revoke, grant;
    // The revoke names both roles even for flags 0, so it does not depend on what the user held
    // before. A quote inside the name is doubled in both statements.
    ASSERT_TRUE(BuildUserRoleStatements(u"a\"b", 0, revoke, grant));
    EXPECT_EQ(std::string(revoke.GetString()), "REVOKE STANDARD,READER FROM \"a\"\"b\"");
    // The length is measured in UTF-8 bytes, not in characters: 15 of these letters take 30 bytes
    // and pass, 16 take 32 and are refused, just as 32 plain letters are.
    EXPECT_TRUE(BuildUserRoleStatements(CString(std::u16string(15, u'\u00C4').c_str()), 0x30, revoke, grant));
    // An empty name and a name with a line break are refused too.
    for (const CString& bad : {CString(), CString(std::u16string(32, u'x').c_str()),
                               CString(std::u16string(16, u'\u00C4').c_str()), CString(u"a\nb")})
        EXPECT_FALSE(BuildUserRoleStatements(bad, 0x30, revoke, grant)) << bad.GetLength();
}

TEST(UserRoles, RolesAreRevokedAndGrantedOnTheDatabase)
{
    synctest::SyncDatabase database;
    CDbDataBase db;
    ASSERT_EQ(dbtest::AttachLocal(db, database.Path()), 0);
    // Privilege 'M' marks membership in a role, and a grant option of 2 is the admin option.
    // Sorting in the inner query keeps the list comparable; without rows LIST gives null.
    const std::string roles = "SELECT LIST(TRIM(RDB$RELATION_NAME) || ':' || COALESCE(RDB$GRANT_OPTION, 0), ',') FROM "
                              "(SELECT RDB$RELATION_NAME, RDB$GRANT_OPTION FROM RDB$USER_PRIVILEGES WHERE RDB$USER = "
                              "'EVA' AND RDB$PRIVILEGE = 'M' ORDER BY RDB$RELATION_NAME)";
    // The steps build on each other in one database. After 0x1030 the user holds both roles with
    // the admin option; 0x1010 must leave READER alone and without the option, which works only
    // because the old roles are revoked before the new grant.
    const struct {
        int flags;
        const char* held;
    } steps[] = {{0x1030, "READER:2,STANDARD:2"}, {0x1010, "READER:0"}, {0x20, "STANDARD:0"}, {0, "<null>"}};
    for (const auto& step : steps) {
        CDbTransaction tr;
        ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteWait), 0);
        ASSERT_EQ(SetUserRoles(&db, &tr, u"EVA", step.flags), 0) << dbtest::EngineError(db);
        ASSERT_EQ(tr.Commit(), 0);
        EXPECT_EQ(dbtest::QueryText(db, roles), step.held) << std::hex << step.flags;
    }
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteWait), 0);
    // A name that BuildUserRoleStatements refuses comes back from here as an error code.
    EXPECT_EQ(SetUserRoles(&db, &tr, u"", 0x30), HRESULT(0x80040552));
    db.Detach();
}

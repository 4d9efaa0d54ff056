// Two users on one database through a Firebird server of the test's own (127.0.0.1, a free port, its
// own root and security database): both connect, and each learns of the other's changes through the
// engine's events, or by polling when the event connection is off.
#include "dbman/CDbManager.h"

#include "core/log/ResultCodesDatabase.h"
#include "db/ConnectionStrings.h"
#include "core/log/CoreOptions.h"
#include "core/paths/ProgramFolders.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace sessiontest;

namespace {

constexpr const char16_t* kAnna = u"ANNA";
constexpr const char16_t* kAnnaPassword = u"anna-pw";

// The users of the shared database: DBA and ANNA (role STANDARD).
const std::vector<ServedUser> kAnnaOnly = {{"ANNA", "anna-pw"}};

// A change of a note recorded by the user's own connection, as every save records one: the other
// users are told.
std::string LogNoteChange(int uid) { return "EXECUTE PROCEDURE I_LOG2(" + std::to_string(uid) + ", 5, NULL, NULL, 'U', 'note', NULL)"; }

long long NewestFor(CDbDataBase& db, const char* user)
{
    return QueryInt(db, std::string("SELECT MAX(NUM) FROM NOTIFICATIONS WHERE SZ_USER = '") + user + "'");
}

} // namespace

TEST(DbManagerMultiUser, TwoUsersLearnOfEachOthersChangesByEvent)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    SessionEnvironment env;
    SharedDatabase shared(env, kAnnaOnly);
    ASSERT_TRUE(shared.Server().Started()) << shared.Server().Failure();

    TestHost adminHost, annaHost;
    NotifyTarget adminTarget, annaTarget;
    adminHost.notifyWindow = adminTarget.Window();
    annaHost.notifyWindow = annaTarget.Window();
    CDbManager admin(&adminHost), anna(&annaHost);
    ASSERT_EQ(shared.Connect(admin, kAdmin, kAdminPassword), 0) << env.Log();
    // Any other user of the database passes the integrity check: the server authenticated the user.
    ASSERT_EQ(shared.Connect(anna, kAnna, kAnnaPassword), 0) << env.Log();
    EXPECT_EQ(anna.m_ownerName, CString(u"DBA"));
    EXPECT_EQ(anna.GetRights(), 0x221u);
    ASSERT_EQ(admin.RegisterEvents(CString(), 0, adminTarget.Window()), 1);
    ASSERT_EQ(anna.RegisterEvents(CString(), 0, annaTarget.Window()), 1);

    Exec(anna.GetConnection(), {LogNoteChange(71)});
    const long long forAdmin = NewestFor(admin.GetConnection(), "DBA");
    EXPECT_TRUE(adminTarget.ProcessUntil(admin, [&] { return admin.m_ownLastNumber == forAdmin; })) << env.Log();

    Exec(admin.GetConnection(), {LogNoteChange(72)});
    const long long forAnna = NewestFor(admin.GetConnection(), "ANNA");
    EXPECT_TRUE(annaTarget.ProcessUntil(anna, [&] { return anna.m_ownLastNumber == forAnna; })) << env.Log();
    // Nobody is told of his own change.
    EXPECT_EQ(QueryInt(admin.GetConnection(), "SELECT COUNT(*) FROM NOTIFICATIONS WHERE UID = 72 AND SZ_USER = 'DBA'"), 0);

    EXPECT_EQ(anna.Disconnect(FALSE), 0);
    EXPECT_EQ(admin.Disconnect(FALSE), 0);
}

TEST(DbManagerMultiUser, WithoutTheEventConnectionChangesArriveByPolling)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    SessionEnvironment env;
    SharedDatabase shared(env, kAnnaOnly);
    ASSERT_TRUE(shared.Server().Started()) << shared.Server().Failure();
    WriteUserRegistryDword(GetProgramRegistryPath(nullptr, u"Common"), u"UFBE", 1);

    CDbManager admin, anna;
    ASSERT_EQ(shared.Connect(admin, kAdmin, kAdminPassword), 0) << env.Log();
    ASSERT_EQ(shared.Connect(anna, kAnna, kAnnaPassword), 0) << env.Log();
    EXPECT_FALSE(anna.GetConnection().AreEventsEnabled());
    const int before = anna.m_ownLastNumber;

    EXPECT_EQ(anna.ProcessDatabaseEvents(0, 0), 0);
    EXPECT_EQ(anna.m_ownLastNumber, before);
    Exec(admin.GetConnection(), {LogNoteChange(81)});
    EXPECT_EQ(anna.ProcessDatabaseEvents(0, 0), 0);
    EXPECT_EQ(anna.m_ownLastNumber, NewestFor(admin.GetConnection(), "ANNA"));
    EXPECT_GT(anna.m_ownLastNumber, before);
}

TEST(DbManagerMultiUser, ASecondSignOnOfTheSameUserEndsTheFirstSession)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    SessionEnvironment env;
    SharedDatabase shared(env, kAnnaOnly);
    ASSERT_TRUE(shared.Server().Started()) << shared.Server().Failure();

    TestHost host;
    NotifyTarget target;
    host.notifyWindow = target.Window();
    CDbManager first(&host);
    // The item manager ends the session it is told to close.
    host.onClose = [&](HRESULT) { first.Disconnect(TRUE); };
    ASSERT_EQ(shared.Connect(first, kAdmin, kAdminPassword), 0) << env.Log();
    ASSERT_EQ(first.RegisterEvents(CString(), 0, target.Window()), 1);

    CDbManager second;
    ASSERT_EQ(shared.Connect(second, kAdmin, kAdminPassword), 0) << env.Log();
    std::vector<HRESULT> results;
    EXPECT_TRUE(target.ProcessUntil(first, [&] { return !host.closedWith.empty(); }, &results)) << env.Log();
    EXPECT_EQ(host.closedWith, std::vector<HRESULT>{QRVN_E_DB_SAME_USER_SIGNED_ON});
    EXPECT_EQ(std::count(results.begin(), results.end(), QRVN_E_DB_SAME_USER_SIGNED_ON), 1);
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_TRUE(CStringA(env.Boxes().Boxes()[0].text).Find("User with the same name 'DBA' has connected") == 0);
    EXPECT_FALSE(first.GetConnection().IsAttached());
    EXPECT_TRUE(second.GetConnection().IsAttached());
}

TEST(DbManagerMultiUser, TheAdministratorJoinsAfterAnotherUser)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    SessionEnvironment env;
    SharedDatabase shared(env, kAnnaOnly);
    ASSERT_TRUE(shared.Server().Started()) << shared.Server().Failure();

    // The administrator sees every attachment of the database, so another user's must not keep him
    // out of a shared database.
    CDbManager anna, admin;
    ASSERT_EQ(shared.Connect(anna, kAnna, kAnnaPassword), 0) << env.Log();
    ASSERT_EQ(shared.Connect(admin, kAdmin, kAdminPassword), 0) << env.Log();
    EXPECT_EQ(admin.GetRights(), 0x221u);
    EXPECT_EQ(admin.m_ownerName, CString(u"DBA"));
    EXPECT_EQ(admin.Disconnect(FALSE), 0);
    EXPECT_EQ(anna.Disconnect(FALSE), 0);
}

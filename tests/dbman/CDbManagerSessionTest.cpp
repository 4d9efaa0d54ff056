// The session of the database manager on databases made by the program's creation code: connecting,
// what a connection sets up, the refusals on the way, reconnecting (with the protected copy) and
// disconnecting.
#include "dbman/CDbManager.h"

#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "platform/files/CFile.h"
#include "db/ConnectionStrings.h"
#include "db/DatabaseIdentity.h"
#include "core/log/CoreOptions.h"
#include "core/crypto/EncryptedContainer.h"
#include "core/paths/ProgramFolders.h"
#include "db/ProtectedDatabaseCopy.h"
#include "db/ServerInfo.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace sessiontest;

namespace {

// Gives the database's G_VERSION another answer.
void SetStoredVersion(const std::string& path, long long version)
{
    // Attaches through the connection itself and not through Connect, so neither the version check
    // nor the sign-on takes part. The new body returns a constant: for 0x3050000 it reads VER =
    // 50659328.
    CDbManager manager;
    // A fatal failure here only ends this helper. The calling test goes on with the version
    // unchanged and then fails on its own expectation.
    ASSERT_EQ(manager.GetConnection().Attach(manager.GetConnection().m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), kAdmin,
                                  CString(), CString(), u"UTF8"),
              0);
    Exec(manager.GetConnection(), {"ALTER PROCEDURE G_VERSION RETURNS (VER INTEGER) AS BEGIN VER = " + std::to_string(version) +
                            "; END"});
    EXPECT_EQ(manager.GetConnection().Detach(), 0);
}

} // namespace

TEST(DbManagerSession, ConnectSetsUpTheSession)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    TestHost host;
    CDbManager manager(&host);
    // A value no successful connect would leave behind, so the 0 expected below proves that
    // Connect wrote the result.
    HRESULT lastError = 12345;
    ASSERT_EQ(ConnectLocal(manager, path, kAdmin, kStandardRole, FALSE, &lastError), 0) << env.Log();
    EXPECT_EQ(lastError, 0);

    EXPECT_EQ(manager.GetRights(), 0x221u);
    EXPECT_FALSE(manager.IsReadOnly());
    EXPECT_TRUE(manager.IsAdministrator());
    EXPECT_EQ(manager.GetDatabasePath(), CString(path.c_str()));
    EXPECT_EQ(manager.m_ownerName, CString(u"DBA"));
    EXPECT_EQ(manager.GetUserName(), CString(u"DBA"));
    const ConnectionParams& params = manager.GetConnectionParams();
    EXPECT_EQ(params.GetProtocol(), kDbProtocolLocal);
    // The port is kept in the parameters even for the local protocol, where the server name stays
    // empty.
    EXPECT_EQ(params.GetPort(), 16040);
    EXPECT_EQ(params.GetServer(), CString());
    EXPECT_EQ(params.GetFile(), CString(path.c_str()));
    EXPECT_EQ(params.GetUser(), CString(u"DBA"));
    EXPECT_EQ(params.GetRole(), CString(u"STANDARD"));
    EXPECT_EQ(params.GetCharacterSet(), CString(u"UTF8"));
    ASSERT_NE(manager.FindUser(u"DBA"), nullptr);
    EXPECT_EQ(manager.FindUser(u"DBA")->m_displayName, CString(u"Administrator"));
    // User names are looked up with regard to case: "dba" finds nobody although "DBA" is there.
    EXPECT_EQ(manager.FindUser(u"dba"), nullptr);
    // The user's settings row, and the sign-on record in the log and for the user's other programs.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM SETTINGS WHERE SZ_USER = 'DBA'"), 1);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM LOG WHERE OBJ = 2000 AND SZ_ACTION = 'L'"), 1);
    // The sign-on has just added a notification, so the table cannot be empty. Both marks of the
    // manager must already stand at the newest number when Connect returns, otherwise the session
    // would start behind its own record.
    const long long newest = QueryInt(manager.GetConnection(), "SELECT MAX(NUM) FROM NOTIFICATIONS");
    EXPECT_GT(newest, 0);
    EXPECT_EQ(manager.m_ownLastNumber, newest);
    EXPECT_EQ(manager.m_secondLastNumber, newest);

    const std::string log = env.Log();
    EXPECT_TRUE(Contains(log, "Local time:  ")) << log;
    EXPECT_TRUE(Contains(log, "Server time: "));
    EXPECT_TRUE(Contains(log, "Connected to database " + path + " (DBA) EMBEDDED"));
    EXPECT_EQ(manager.Disconnect(TRUE), 0);
    EXPECT_TRUE(Contains(env.Log(), "Disconnected from database " + path));
}

// A start defers what only the log shows: the file's header statistics, read through the service
// manager, wait with the table statistics for their read after the first paint, and come then.
TEST(DbManagerSession, DeferredStatisticsIncludeTheHeaderAndComeOnTheirRead)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    TestHost host;
    CDbManager manager(&host);
    // Has to come before connecting, because the connect is what would otherwise read the
    // statistics.
    manager.DeferStatistics(true);
    ASSERT_EQ(ConnectLocal(manager, path), 0) << env.Log();
    EXPECT_TRUE(Contains(env.Log(), " - open"));
    EXPECT_FALSE(Contains(env.Log(), "Database header page information")) << env.Log();

    // The header was absent from the log just before, so its appearance afterwards comes from this
    // call and not from the connect.
    EXPECT_EQ(manager.ReadPendingStatistics(), 0);
    EXPECT_TRUE(Contains(env.Log(), "Database header page information")) << env.Log();
    EXPECT_EQ(manager.Disconnect(TRUE), 0);
}

// The role name is compared with regard to case, and "standard" ends with the rights of READER,
// not with a refusal. The two sets of rights differ in two bits: 0x221 has 0x20 where 0x211 has
// 0x10.
TEST(DbManagerSession, TheRoleDecidesTheRights)
{
    const struct {
        const char16_t* role;
        DWORD rights;
        bool readOnly;
    } cases[] = {{u"STANDARD", 0x221, false}, {u"READER", 0x211, true}, {u"standard", 0x211, true}};
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    for (const auto& c : cases) {
        CDbManager manager;
        ASSERT_EQ(ConnectLocal(manager, path, kAdmin, c.role), 0) << CStringA(c.role).GetString();
        EXPECT_EQ(manager.GetRights(), c.rights);
        EXPECT_EQ(manager.IsReadOnly(), c.readOnly);
        // STANDARD is the first case, so its check for a missing [R] runs before any read-only
        // connection has written one into the log.
        const bool marked = Contains(env.Log(), "(DBA)[R] EMBEDDED");
        EXPECT_EQ(marked, c.readOnly);
        EXPECT_EQ(manager.Disconnect(FALSE), 0);
    }
}

// The program accepts its own schema version only: one less and one more are both refused, with
// different codes for older and newer. 0x80000 has a third code while 0x90000 counts as merely
// older, so the boundary between those two answers lies above 0x80000 and not above 0x90000.
TEST(DbManagerSession, DatabaseVersionsOutsideTheProgramsAreRefused)
{
    const struct {
        long long version;
        HRESULT result;
    } cases[] = {
        {0x3050000, static_cast<HRESULT>(0x800405A9)},
        {kDbSchemaVersion - 1, static_cast<HRESULT>(0x800405A9)},
        {kDbSchemaVersion + 1, static_cast<HRESULT>(0x800405AA)},
        {0x80000, static_cast<HRESULT>(0x80040552)},
        {0x90000, static_cast<HRESULT>(0x800405A9)},
    };
    SessionEnvironment env;
    for (const auto& c : cases) {
        // Each case gets a file of its own, since the altered procedure stays in the database. The
        // name uses the decimal number: 0x80000 gives v524288.fdb.
        const std::string path = env.NewDatabase("v" + std::to_string(c.version) + ".fdb");
        SetStoredVersion(path, c.version);
        CDbManager manager;
        EXPECT_EQ(ConnectLocal(manager, path), c.result) << std::hex << c.version;
        EXPECT_EQ(manager.GetRights(), 0u);
        // The result is not checked: the call only ends whatever the refused connect left open
        // before the next case.
        manager.Disconnect(FALSE);
    }
}

TEST(DbManagerSession, ALocalFileInUseByAnotherUserIsRefused)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    CDbDataBase other;
    // Attached directly under another user name, so the file is in use without a second manager
    // being involved. The connection stays open until the Detach below.
    ASSERT_EQ(other.Attach(other.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), u"ANNA", CString(),
                           CString(), u"UTF8"),
              0);
    CDbManager manager;
    EXPECT_EQ(ConnectLocal(manager, path), QRVN_E_DB_IN_USE) << env.Log();
    EXPECT_EQ(manager.GetRights(), 0u);
    manager.Disconnect(FALSE);
    EXPECT_EQ(other.Detach(), 0);
    // The same manager is used again, which shows that a refusal followed by Disconnect leaves
    // nothing behind that prevents a later connect.
    EXPECT_EQ(ConnectLocal(manager, path), 0) << env.Log();
}

// The flag before the last argument decides who reports the error. With FALSE the engine's status
// is returned and no box appears; with TRUE one box is shown and the result becomes
// QRVN_E_DB_ERROR_SHOWN, so the caller knows not to show it again.
TEST(DbManagerSession, AMissingFileIsReportedAsSuch)
{
    SessionEnvironment env;
    const std::string missing = env.Dir().File("missing.fdb");
    {
        CDbManager manager;
        HRESULT lastError = 0;
        const HRESULT hr = ConnectLocal(manager, missing, kAdmin, kStandardRole, FALSE, &lastError);
        EXPECT_EQ(hr, kDbStatusIoError);
        EXPECT_EQ(lastError, hr);
        // The file error has its own test because the returned I/O status alone does not say that
        // the file is missing; that detail is in the connection's status.
        EXPECT_TRUE(StatusSaysFileNotFound(manager.GetConnection().m_status));
        EXPECT_TRUE(env.Boxes().Boxes().empty());
    }
    CDbManager manager;
    EXPECT_EQ(ConnectLocal(manager, missing, kAdmin, kStandardRole, TRUE), QRVN_E_DB_ERROR_SHOWN);
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text, CString(u"The server cannot find the database specified.\n\n"
                                                   u"Please contact your database administrator."));
    EXPECT_TRUE(Contains(env.Log(), "Failed to connect to database " + missing + " LOCAL (DBA) EMBEDDED"));
}

TEST(DbManagerSession, AnUnreachableServerIsExplainedOnce)
{
    SessionEnvironment env;
    env.Options().Change([](CCoreOptions& options) {
        options.dbConnectionProtocol = kDbProtocolTcp;
        // The test starts no server on this port, so the attempt is meant to fail in the network
        // and never reach the question whether the file exists.
        options.dbPort = dbtest::FreeLoopbackPort();
    });
    {
        CDbManager manager;
        HRESULT lastError = 0;
        const HRESULT hr = manager.Connect(u"127.0.0.1", u"/nowhere/x.fdb", kAdmin, u"pw", kStandardRole, u"UTF8", 1,
                                           &lastError, FALSE);
        EXPECT_EQ(hr, kDbStatusNetworkError);
        EXPECT_EQ(lastError, hr);
        EXPECT_TRUE(env.Boxes().Boxes().empty());
    }
    CDbManager manager;
    HRESULT lastError = 0;
    EXPECT_EQ(manager.Connect(u"127.0.0.1", u"/nowhere/x.fdb", kAdmin, u"pw", kStandardRole, u"UTF8", 1, &lastError,
                              TRUE),
              QRVN_E_DB_ERROR_SHOWN);
    // The returned code only says that the error was shown. The cause is still available here, the
    // same status as in the silent attempt above.
    EXPECT_EQ(lastError, kDbStatusNetworkError);
    ASSERT_EQ(env.Boxes().Boxes().size(), 1u);
    EXPECT_EQ(env.Boxes().Boxes()[0].text,
              CString(u"Make sure the database server is running on this computer and try again."));
    // The log names the service manager and not the database file, so the attempt ended at the
    // service connection. Going on to the file would have met the same error again, and the user
    // must see only one box.
    EXPECT_TRUE(Contains(env.Log(), "Failed to connect to database 127.0.0.1:service_mgr LOCAL (DBA) [0x14000191]"))
        << env.Log();
}

// The protocol option alone does not lead to a server: without a server name the file is opened by
// the embedded engine, as the log shows.
TEST(DbManagerSession, TcpWithoutAServerOpensTheLocalFile)
{
    SessionEnvironment env;
    env.Options().Change([](CCoreOptions& options) { options.dbConnectionProtocol = kDbProtocolTcp; });
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0) << env.Log();
    EXPECT_TRUE(Contains(env.Log(), " EMBEDDED"));
}

TEST(DbManagerSession, AnotherClientLibraryIsIncompatible)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    SetClientLibraryMarker(u"SOMEONE-ELSES-BUILD");
    CDbManager manager;
    const HRESULT hr = ConnectLocal(manager, path);
    // The marker is set outside the manager and would outlast it, so it is cleared before the
    // results are looked at and does not reach the tests that follow.
    SetClientLibraryMarker(CString());
    EXPECT_EQ(hr, QRVN_E_MODULE_MISSING);
    EXPECT_FALSE(manager.GetConnection().IsAttached());
    EXPECT_TRUE(Contains(env.Log(), "Incompatible version."));
}

TEST(DbManagerSession, TheRegistrySwitchTurnsTheEventConnectionOff)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    {
        CDbManager manager;
        ASSERT_EQ(ConnectLocal(manager, path), 0);
        EXPECT_TRUE(manager.GetConnection().AreEventsEnabled());
        EXPECT_FALSE(Contains(env.Log(), "Ignore the secondary connection"));
    }
    // Written after the first manager is gone and before the second is made, so the same database
    // is opened once without the value and once with it.
    WriteUserRegistryDword(GetProgramRegistryPath(nullptr, u"Common"), u"UFBE", 1);
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, path), 0);
    EXPECT_FALSE(manager.GetConnection().AreEventsEnabled());
    EXPECT_TRUE(Contains(env.Log(), "Ignore the secondary connection (S)"));
}

TEST(DbManagerSession, DisconnectClearsTheSessionWithOrWithoutAnAttachment)
{
    SessionEnvironment env;
    TestHost host;
    CDbManager manager(&host);
    // Disconnecting a manager that never connected counts as success, and so does the second call
    // in a row at the end of the test. Callers may therefore clean up without asking for the state
    // first.
    EXPECT_EQ(manager.Disconnect(TRUE), 0);
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    manager.SetConnected(1);
    // Setting the same state again must not reach the host: the list below holds one change, not
    // two.
    manager.SetConnected(1);
    EXPECT_EQ(host.connectedChanges, std::vector<bool>{true});
    EXPECT_EQ(manager.Disconnect(FALSE), 0);
    EXPECT_EQ(manager.GetRights(), 0u);
    EXPECT_TRUE(manager.GetDatabasePath().IsEmpty());
    EXPECT_EQ(manager.m_connected, 0);
    EXPECT_TRUE(manager.GetUsers().IsEmpty());
    EXPECT_TRUE(manager.GetConnectionParams().GetFile().IsEmpty());
    EXPECT_FALSE(manager.GetConnection().IsAttached());
    // Disconnect stores the flag itself: the tray icon is not asked again.
    EXPECT_EQ(host.connectedChanges, std::vector<bool>{true});
    EXPECT_EQ(manager.Disconnect(FALSE), 0);
}

// Only the last character changes: a digit becomes 'a' and a letter becomes '0'. The temporary
// file thus lies beside the copy and can never have its name, not even for a copy that already
// ends in 0.
TEST(DbManagerSession, ReconnectTemporaryNamesFollowTheLastCharacter)
{
    const struct {
        const char16_t* copy;
        const char16_t* temp;
    } cases[] = {{u"/d/Cal.fd7", u"/d/Cal.fda"}, {u"/d/Cal.fdx", u"/d/Cal.fd0"}, {u"/d/Cal.fd0", u"/d/Cal.fda"},
                 {u"/d/Cal.fde", u"/d/Cal.fd0"}};
    for (const auto& c : cases)
        EXPECT_EQ(MakeReconnectTempPath(c.copy), CString(c.temp)) << CStringA(c.copy).GetString();
}

TEST(DbManagerSession, ThePlainCopyIsForItsOwnerOnly)
{
    testsupport::TempDir dir;
    const std::string source = dir.File("db.fdb");
    const std::string target = dir.File("copy.fde");
    testsupport::WriteFileBytes(source, std::string(200000, 'q'));
    testsupport::WriteFileBytes(target, "older and longer content than nothing");
    // The target exists beforehand and can be read by others. A mode given when opening applies
    // only to a file being created, so the copy has to narrow the rights of an existing one
    // itself. Setting the mode here makes the start independent of the umask.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    ASSERT_TRUE(CopyFileOwnerOnly(CString(source.c_str()), CString(target.c_str())));
    EXPECT_EQ(testsupport::ReadFileBytes(target), testsupport::ReadFileBytes(source));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask removes the file type bits, leaving the permissions: 0644 before the copy, 0600
    // after it, which is reading and writing for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_FALSE(CopyFileOwnerOnly(CString(dir.File("absent").c_str()), CString(target.c_str())));
}

TEST(DbManagerSession, ReconnectAfterDetachingLeavesAProtectedCopy)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, path), 0);
    // Read while the session is still attached. Later only the length is compared, because the
    // contents may still change up to the moment of detaching.
    const std::string before = testsupport::ReadFileBytes(path);
    const std::string copy = env.Dir().File("Cal-copy.fd7");

    ASSERT_EQ(manager.Reconnect(TRUE, TRUE, u"pw", CString(copy.c_str())), 0) << env.Log();
    EXPECT_TRUE(manager.GetConnection().IsAttached());
    EXPECT_TRUE(Contains(env.Log(), "Reconnected to database " + path + " (DBA)"));
    // The temporary name for Cal-copy.fd7: the final 7 becomes 'a'. This file must be gone after
    // the reconnect, so that only the protected copy remains.
    EXPECT_FALSE(std::filesystem::exists(env.Dir().File("Cal-copy.fda")));
    const std::string plain = env.Dir().File("plain.fdb");
    // The container does not open with the user's password itself but with the one
    // MakeProtectedContainerPassword derives from it, so both have to go through the same
    // function.
    ASSERT_EQ(DecryptFileWithPassword(CString(copy.c_str()).GetString(), CString(plain.c_str()).GetString(),
                                      MakeProtectedContainerPassword(u"pw").GetString()),
              0);
    // The copy is the database as it was while detached: a database file of the same size that opens.
    EXPECT_EQ(testsupport::ReadFileBytes(plain).size(), before.size());
    CDbManager reader;
    // Attached without Connect, which would write a sign-on and could add the settings row itself.
    // The one row counted below therefore comes from the copied database.
    ASSERT_EQ(reader.GetConnection().Attach(reader.GetConnection().m_status, kDbProtocolLocal, 0, CString(), CString(plain.c_str()), kAdmin,
                                 CString(), CString(), u"UTF8"),
              0);
    EXPECT_EQ(QueryInt(reader.GetConnection(), "SELECT COUNT(*) FROM SETTINGS"), 1);
    // The session goes on on the new attachment.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM SETTINGS"), 1);
}

TEST(DbManagerSession, AFailedReconnectCanBeRepeatedWithTheSessionsParameters)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    const std::string away = env.Dir().File("away.fdb");
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, path, kAdmin, u"READER"), 0);
    Exec(manager.GetConnection(), {"GRANT READER TO DBA"}); // so the engine takes the role the attachment names

    // Detached, the connection has forgotten what it attached with; the file is gone meanwhile.
    std::filesystem::rename(path, away);
    EXPECT_EQ(manager.Reconnect(FALSE, TRUE, CString(), CString()), kDbStatusIoError);
    EXPECT_FALSE(manager.GetConnection().IsAttached());

    std::filesystem::rename(away, path);
    // No path, user or role is handed over, and the connection is detached after the failure. What
    // it needs must come from the parameters the manager has kept since the first connect, and a
    // failed attempt must not clear them.
    ASSERT_EQ(manager.Reconnect(TRUE, FALSE, CString(), CString()), 0) << env.Log();
    EXPECT_TRUE(Contains(env.Log(), "Reconnected to database " + path + " (DBA)"));
    EXPECT_EQ(manager.GetConnection().GetFile(), CString(path.c_str()));
    // The role came back with the rest.
    EXPECT_EQ(QueryText(manager.GetConnection(), "SELECT CURRENT_ROLE FROM RDB$DATABASE"), "READER");
}

TEST(DbManagerSession, ReconnectKeepsTheConnectionsEvents)
{
    SessionEnvironment env;
    // Declared before the manager and therefore destroyed after it, so the window that receives
    // the events outlives the connection sending them.
    NotifyTarget target;
    TestHost host;
    host.notifyWindow = target.Window();
    CDbManager manager(&host);
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    ASSERT_EQ(manager.RegisterEvents(u"$PUBLIC", 0, target.Window()), 1);
    // The engine answers each new request at once: that answer is let in before the request is
    // cancelled, and the new request's before it is looked at.
    ASSERT_TRUE(target.TakeNextMessage());
    EXPECT_EQ(manager.Reconnect(FALSE, FALSE, CString(), CString()), 0) << env.Log();
    ASSERT_TRUE(target.TakeNextMessage());
    EXPECT_TRUE(manager.GetConnection().IsAttached());
    EXPECT_EQ(manager.GetConnection().GetSecondEventName(), CString(u"$PUBLIC"));
    // A reconnect ends the old event request with its attachment. The name and a nonzero id show
    // that the connection has asked again by itself, without another RegisterEvents.
    EXPECT_NE(manager.GetConnection().GetEventId(), 0);
    EXPECT_EQ(manager.Disconnect(FALSE), 0);
}

TEST(DbManagerSession, AnEncryptedDatabaseOpensOnlyWithItsKey)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    {
        CDbManager manager;
        // The key is set before connecting although the database is still plain, so that the
        // attachment already has it when Encrypt is called.
        ASSERT_EQ(manager.SetCryptKey(u"open sesame"), 0);
        ASSERT_EQ(ConnectLocal(manager, path), 0) << env.Log();
        ASSERT_EQ(manager.GetConnection().Encrypt(), 0) << env.Log();
        ASSERT_EQ(manager.GetConnection().GetCryptState(), 0);
        EXPECT_EQ(manager.Disconnect(FALSE), 0);
    }
    {
        CDbManager manager;
        HRESULT lastError = 0;
        // A missing key and a wrong key have different results, so a caller can tell asking for
        // the password the first time from asking again. Although errors may be shown here,
        // neither case opens a box.
        EXPECT_EQ(ConnectLocal(manager, path, kAdmin, kStandardRole, TRUE, &lastError), QRVN_E_PASSWORD_NEEDED);
        EXPECT_EQ(lastError, kDbStatusCryptKeyText);
        // The caller asks for the password: nothing is shown here.
        EXPECT_TRUE(env.Boxes().Boxes().empty());
    }
    {
        CDbManager manager;
        // Differs from the real key only in its words, and has to be refused while connecting, not
        // at the first query.
        ASSERT_EQ(manager.SetCryptKey(u"open says me"), 0);
        HRESULT lastError = 0;
        const HRESULT hr = ConnectLocal(manager, path, kAdmin, kStandardRole, TRUE, &lastError);
        EXPECT_EQ(hr, QRVN_E_PASSWORD_REFUSED) << std::hex << hr; // the engine refuses a wrong key
        EXPECT_TRUE(env.Boxes().Boxes().empty());
    }
    CDbManager manager;
    ASSERT_EQ(manager.SetCryptKey(u"open sesame"), 0);
    EXPECT_EQ(ConnectLocal(manager, path), 0) << env.Log();
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM SETTINGS"), 1);
}

// The engine encrypts the pages on a thread of its own, started again by the next attachment that
// brings the key and listed among the attachments (as SYSDBA) until it is done: a database opened
// right after another connection asked for encryption is not "in use".
TEST(DbManagerSession, ADatabaseOpensRightAfterAnotherConnectionEncryptedIt)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    {
        CDbManager encrypter;
        ASSERT_EQ(encrypter.SetCryptKey(u"open sesame"), 0);
        ASSERT_EQ(ConnectLocal(encrypter, path), 0) << env.Log();
        ASSERT_EQ(encrypter.GetConnection().Encrypt(), 0) << env.Log();
        // Disconnects without waiting for the encryption to finish, so the next attachments may
        // still meet the engine's own thread at work.
        EXPECT_EQ(encrypter.Disconnect(FALSE), 0);
    }
    CDbManager manager;
    ASSERT_EQ(manager.SetCryptKey(u"open sesame"), 0);
    {
        CDbManager probeManager;
        ASSERT_EQ(probeManager.SetCryptKey(u"open sesame"), 0);
        CDbDataBase& probe = probeManager.GetConnection();
        ASSERT_EQ(probe.Attach(probe.m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), kAdmin, CString(), CString(), u"UTF8"), 0);
        for (int i = 0; i < 5; ++i) {
            for (auto& row : dbtest::QueryRows(probe, "SELECT MON$USER, MON$SYSTEM_FLAG, MON$REMOTE_PROTOCOL, MON$REMOTE_PROCESS, MON$STATE, (SELECT MON$CRYPT_PAGE FROM MON$DATABASE) FROM MON$ATTACHMENTS", 6))
                printf("PROBE %s|%s|%s|%s|%s|%s\n", row[0].c_str(), row[1].c_str(), row[2].c_str(), row[3].c_str(), row[4].c_str(), row[5].c_str());
            printf("---\n");
            usleep(200000);
        }
        probe.Detach();
    }
    EXPECT_EQ(ConnectLocal(manager, path), 0) << env.Log();
    // The column may be null, which COALESCE turns into 0, so both forms of "no page in progress"
    // pass.
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COALESCE(MON$CRYPT_PAGE, 0) FROM MON$DATABASE"), 0)
        << "opened once the engine had encrypted every page";
    EXPECT_EQ(manager.Disconnect(FALSE), 0);
}

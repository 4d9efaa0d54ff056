// The integrity check of every connection: the function library's version, the identity record and
// the database's creator, on databases made by the program's creation code.
#include "dbman/CDbManager.h"

#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesDatabase.h"
#include "db/ConnectionStrings.h"
#include "db/DatabaseIdentity.h"
#include "dbtools/CreateDatabase.h"
#include "dbtools/DbWriteDbInfo.h"
#include "procs/DbScriptsBase.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace sessiontest;

namespace {

// Reads the identity record of the connected database, changes it and writes it back.
void RewriteIdentity(CDbDataBase& db, const std::function<void(DbIdentityRecord&)>& change)
{
    // Reading and writing share one transaction. The ASSERT macros in here leave only this helper,
    // not the test that called it.
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    try {
        CString info, companion;
        int linkedEvent = 0;
        // The companion text is read only to be written back unchanged beside the new identity
        // text.
        ReadDatabaseInfo(&db, &tr, info, companion, linkedEvent);
        DbIdentityRecord record;
        ASSERT_EQ(ParseDatabaseIdentityText(info, record), 0);
        // The change is made on the parsed record, and the text is then built anew from it, so a
        // test can alter a single field and still store a well-formed record.
        change(record);
        ASSERT_EQ(BuildDatabaseIdentityText(record, info), 0);
        DbWriteDbInfo(&db, &tr, info, companion);
    } catch (CDbStatus* status) {
        ADD_FAILURE() << std::hex << status->GetCode();
        // The status is thrown as a pointer, so whoever catches it has to delete it.
        delete status;
    }
    EXPECT_EQ(tr.Commit(), 0);
}

// A database made by the program's creation code as the engine's own administrator, SYSDBA, who then
// is its creator rather than the program's administrator.
std::string NewDatabaseOfSysdba(SessionEnvironment& env)
{
    dbtest::UseTemplateCopy(env.Dir().File("template.fdb"));
    const std::string path = env.Dir().File("sysdba.fdb");
    // The path is returned even if the creation failed; the expectation then reports the failure
    // together with the log.
    EXPECT_EQ(DbCreateDatabase(kDbProtocolLocal, 0, CString(), CString(path.c_str()), dbtest::kSysdba, CString(),
                               CString(), u"UTF8"),
              0)
        << env.Log();
    return path;
}

} // namespace

TEST(DbManagerIntegrity, TheCreatorsNameIsComparedWithoutCase)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    CDbManager manager;
    // The engine keeps the creator as "DBA"; the connection keeps the name as it was typed.
    ASSERT_EQ(manager.GetConnection().Attach(manager.GetConnection().m_status, kDbProtocolLocal, 0, CString(), CString(path.c_str()), u"dba",
                                  CString(), CString(), u"UTF8"),
              0)
        << env.Log();
    DWORD decoded = 0;
    // The connection was attached directly rather than through the manager's connect, so this is
    // the call that runs the check and fills in the owner's name.
    EXPECT_EQ(manager.CheckIntegrity(&decoded), 0);
    EXPECT_EQ(decoded, 0x04000013u);
    // The owner's name comes from the database, not from the "dba" that was typed.
    EXPECT_EQ(manager.m_ownerName, CString(u"DBA"));
}

TEST(DbManagerIntegrity, AnotherUserOfALocalFileIsNotTheCreator)
{
    SessionEnvironment env;
    const std::string path = env.NewDatabase();
    {
        CDbManager admin;
        ASSERT_EQ(ConnectLocal(admin, path), 0);
        // The user gets a USERS row and the role, so the refusal below is not for want of either.
        Exec(admin.GetConnection(), {"INSERT INTO USERS (SZ_USER) VALUES ('ANNA')", "GRANT STANDARD TO ANNA"});
    }
    CDbManager manager;
    EXPECT_EQ(ConnectLocal(manager, path, u"ANNA"), QRVN_E_DB_INTEGRITY) << env.Log();
    // The log names the database's creator first and the connected user second.
    EXPECT_TRUE(Contains(env.Log(), "DBA,ANNA")) << env.Log();
    // A refused connection leaves the manager without any rights.
    EXPECT_EQ(manager.GetRights(), 0u);
}

// Here the creator and the connected user are the same, so comparing the two is not enough: the
// creator must also be the program's administrator.
TEST(DbManagerIntegrity, ADatabaseMadeByAnotherUserIsRefusedEvenToItsCreator)
{
    SessionEnvironment env;
    const std::string path = NewDatabaseOfSysdba(env);
    CDbManager creator;
    EXPECT_EQ(ConnectLocal(creator, path, dbtest::kSysdba), QRVN_E_DB_INTEGRITY) << env.Log();
    EXPECT_TRUE(Contains(env.Log(), "SYSDBA,SYSDBA")) << env.Log();
    EXPECT_EQ(creator.GetRights(), 0u);
}

TEST(DbManagerIntegrity, ADatabaseMadeByAnotherUserIsRefusedThroughAServer)
{
    if (!dbtest::PrivateServer::Installed())
        GTEST_SKIP() << "no Firebird server binary";
    SessionEnvironment env;
    dbtest::PrivateServer server;
    ASSERT_TRUE(server.Started()) << server.Failure();
    // The database is made locally first and then copied to where the server can open it.
    std::filesystem::copy_file(NewDatabaseOfSysdba(env), server.File("made.fdb"));
    CDbDataBase sysdba;
    ASSERT_EQ(server.Attach(sysdba, "made.fdb"), 0) << dbtest::EngineError(sysdba);
    // The server logs in real users, so the administrator's account and role must exist before the
    // manager connects.
    Exec(sysdba, {"CREATE USER DBA PASSWORD 'dba-pw'", "GRANT STANDARD TO DBA"});
    EXPECT_EQ(sysdba.Detach(), 0);
    // The manager takes the protocol and port from the program's options, so they must be set
    // before Connect.
    ChangeCoreOptions([&](CCoreOptions& options) {
        options.dbConnectionProtocol = kDbProtocolTcp;
        options.dbPort = server.Port();
    });

    // The server vouches for who the user is, not for who made the database.
    CDbManager admin;
    HRESULT lastError = 0;
    const CString serverName(("127.0.0.1/" + std::to_string(server.Port())).c_str());
    EXPECT_EQ(admin.Connect(serverName, CString(server.File("made.fdb").c_str()), kAdmin, u"dba-pw", kStandardRole,
                            u"UTF8", 1, &lastError, FALSE),
              QRVN_E_DB_INTEGRITY)
        << env.Log();
    // This time the connected user is the program's administrator, and the creator alone causes
    // the refusal.
    EXPECT_TRUE(Contains(env.Log(), "SYSDBA,DBA")) << env.Log();
    EXPECT_EQ(admin.GetRights(), 0u);
}

TEST(DbManagerIntegrity, TheIdentityRecordMustMatchTheProgram)
{
    // The first three cases alter the version, and decoded reports that altered value even though
    // the check fails. The last two leave the version alone, so decoded is the program's own. The
    // unfinished mark is also above the program's version, yet it has its own result instead of
    // counting as newer. For the creation time, a difference of one 100-nanosecond tick is enough.
    const struct {
        const char* what;
        std::function<void(DbIdentityRecord&)> change;
        HRESULT result;
        DWORD decoded;
    } cases[] = {
        {"older", [](DbIdentityRecord& r) { r.version = kDbSchemaVersion - 1; }, QRVN_E_DB_VERSION_OLDER,
         kDbSchemaVersion - 1},
        {"newer", [](DbIdentityRecord& r) { r.version = kDbSchemaVersion + 1; }, QRVN_E_DB_VERSION_NEWER,
         kDbSchemaVersion + 1},
        {"unfinished upgrade", [](DbIdentityRecord& r) { r.version = 0xF0000000; }, QRVN_E_DB_UPGRADE_UNFINISHED,
         0xF0000000},
        {"closing version", [](DbIdentityRecord& r) { r.closingVersion = 0x03000000; }, QRVN_E_DB_INTEGRITY,
         kDbSchemaVersion},
        {"creation time", [](DbIdentityRecord& r) { r.created.dwLowDateTime += 1; }, QRVN_E_DB_INTEGRITY,
         kDbSchemaVersion},
    };
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    DbIdentityRecord original;
    // A rewrite without changes, used to capture the original record.
    RewriteIdentity(manager.GetConnection(), [&](DbIdentityRecord& r) { original = r; });
    for (const auto& c : cases) {
        RewriteIdentity(manager.GetConnection(), [&](DbIdentityRecord& r) {
            // Each case starts from the original record; otherwise the changed version of one case
            // would still be there in the next and hide its result.
            r = original;
            c.change(r);
        });
        // No case expects 1, so a value that was never written would be noticed.
        DWORD decoded = 1;
        EXPECT_EQ(manager.CheckIntegrity(&decoded), c.result) << c.what;
        EXPECT_EQ(decoded, c.decoded) << c.what;
    }
    // With the original record back the check passes again, so the failures came from the changes
    // and not from the rewriting. The decoded version is optional, hence the null pointer.
    RewriteIdentity(manager.GetConnection(), [&](DbIdentityRecord& r) { r = original; });
    EXPECT_EQ(manager.CheckIntegrity(nullptr), 0);
}

TEST(DbManagerIntegrity, AMissingInformationRowIsAnIntegrityProblem)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    Exec(manager.GetConnection(), {"DELETE FROM DBINFO WHERE UID = 1"});
    // Starts at a value other than 0, so the 0 expected below must have been written by the check.
    DWORD decoded = 7;
    EXPECT_EQ(manager.CheckIntegrity(&decoded), QRVN_E_DB_INTEGRITY);
    EXPECT_EQ(decoded, 0u);
    EXPECT_TRUE(Contains(env.Log(), "Database integrity problem: 0x00000001")) << env.Log();
    // A reconnect reports every failure of the check as the integrity problem.
    EXPECT_EQ(manager.Reconnect(FALSE, FALSE, CString(), CString()), QRVN_E_DB_INTEGRITY);
}

TEST(DbManagerIntegrity, AnotherFunctionLibraryAsksForANewInstallation)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    // The procedure is replaced only after connecting, because the connection runs the same check.
    // Its VER of 50659329 is 0x03050001, one more than the 0x03050000 the program expects.
    Exec(manager.GetConnection(),
         {"ALTER PROCEDURE V_INTEGRITY (UID INTEGER) RETURNS (RETCODE INTEGER, VER INTEGER, SZ_OWNER SYSNAME31, "
          "DT_DATE TIMESTAMP, UIDD INTEGER, DATA1 TEXT1023, DATA2 TEXT1023) AS BEGIN RETCODE = 0; VER = 50659329; "
          "SZ_OWNER = 'DBA'; END"});
    DWORD decoded = 7;
    EXPECT_EQ(manager.CheckIntegrity(&decoded), QRVN_E_DB_LIBRARY_VERSION);
    // The library is judged before the identity record is decoded, so no version is reported.
    EXPECT_EQ(decoded, 0u);
    // The log gives the version found first and the expected one second.
    EXPECT_TRUE(Contains(env.Log(), "0x03050001,0x03050000")) << env.Log();
}

TEST(DbManagerIntegrity, AFailingCheckLeavesTheVersionUndecoded)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    // The procedure now raises a database exception instead of returning a row, so the check has
    // nothing to judge.
    Exec(manager.GetConnection(),
         {"ALTER PROCEDURE V_INTEGRITY (UID INTEGER) RETURNS (RETCODE INTEGER, VER INTEGER, SZ_OWNER SYSNAME31, "
          "DT_DATE TIMESTAMP, UIDD INTEGER, DATA1 TEXT1023, DATA2 TEXT1023) AS BEGIN EXCEPTION INVALID_DAT; END"});
    DWORD decoded = 7;
    const HRESULT hr = manager.CheckIntegrity(&decoded);
    // The last byte is masked out: any code from 0x80040600 to 0x800406FF passes, so the test does
    // not depend on the exact one.
    EXPECT_EQ(hr & 0xFFFFFF00, 0x80040600) << std::hex << hr;
    EXPECT_EQ(decoded, 0u);
}

// The administrative statement functions on real database files: the attachment list as the database
// manager counts it, the registration of users, and the one-time conversion procedure of an upgrade.
#include "dbtools/DbScriptsAdmin.h"

#include "core/log/ResultCodesDatabase.h"
#include "db/ConnectionStrings.h"
#include "dbtools/CreationTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace creationtest;
using namespace dbtest;

namespace {

CUserConnInfoArray ListAttachments(CDbDataBase& db)
{
    CUserConnInfoArray list;
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    try {
        EXPECT_EQ(DbListAttachments(&db, &tr, list), 0);
    } catch (CDbStatus* status) {
        ADD_FAILURE() << std::hex << status->GetCode();
        delete status;
    }
    EXPECT_EQ(tr.Commit(), 0);
    return list;
}

std::vector<std::string> UserNames(const CUserConnInfoArray& list)
{
    std::vector<std::string> names;
    for (int i = 0; i < list.GetSize(); ++i)
        names.push_back(CStringA(list[i].userName).GetString());
    return names;
}

// Runs a statement function in a write transaction of its own; the code it throws, or 0 (committed).
template <typename Call> HRESULT RunInWriteTransaction(CDbDataBase& db, Call call)
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    try {
        call(&db, &tr);
    } catch (CDbStatus* status) {
        const HRESULT code = status->GetCode();
        delete status;
        return code;
    }
    return tr.Commit();
}

} // namespace

TEST(DbListAttachments, OwnAttachmentAloneGivesOneEntryWithItsDetails)
{
    std::optional<testsupport::CapturedAppLog> captured(std::in_place);
    EmptyDatabase database(kDba);
    const CUserConnInfoArray list = ListAttachments(database.Db());
    const std::string log = captured->Text();
    captured.reset();

    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].userName, CString(u"DBA"));
    EXPECT_EQ(list[0].attachmentId, QueryInt(database.Db(), "SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    EXPECT_EQ(list[0].attachedAt.GetStatus(), COleDateTime::valid);
    // The engine's own workers are listed by the engine but not by the function; every row is logged.
    const long long workers = QueryInt(database.Db(), "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE "
                                                      "MON$USER IN ('Garbage Collector', 'Cache Writer')");
    size_t lines = 0;
    for (size_t at = log.find(":DBA:"); at != std::string::npos; at = log.find(":DBA:", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    if (workers > 0) {
        EXPECT_NE(log.find("Cache Writer"), std::string::npos) << log;
    }
}

TEST(DbListAttachments, AttachmentsOfDbaCountOnceOtherUsersEach)
{
    EmptyDatabase database(kDba);
    const struct {
        const char16_t* user;
    } others[] = {{u"DBA"}, {u"ALICE"}, {u"DBA"}, {u"\"dba\""}};
    std::vector<std::unique_ptr<CDbDataBase>> connections;
    for (const auto& other : others) {
        connections.push_back(std::make_unique<CDbDataBase>());
        ASSERT_EQ(AttachLocal(*connections.back(), database.Path(), other.user), 0) << EngineError(*connections.back());
    }
    // The first DBA attachment stands for all of them; "dba" in another case is another user.
    EXPECT_EQ(UserNames(ListAttachments(database.Db())), (std::vector<std::string>{"DBA", "ALICE", "dba"}));
    for (auto& connection : connections)
        EXPECT_EQ(connection->Detach(), 0);
    EXPECT_EQ(UserNames(ListAttachments(database.Db())), (std::vector<std::string>{"DBA"}));
}

TEST(DbExec_I_USER, RegistersOnceAndRefusesASecondOrdinaryUser)
{
    CreationEnvironment env;
    MakeWritable(env.TemplatePath());
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, env.TemplatePath(), kDba), 0) << EngineError(db);
    for (const char16_t* user : {u"SYSDBA", u"$PUBLIC", u"DBA"})
        EXPECT_EQ(RunInWriteTransaction(db, [&](CDbDataBase* d, CDbTransaction* t) { DbExec_I_USER(d, t, user); }), 0);
    EXPECT_EQ(QueryRows(db, "SELECT SZ_USER FROM USERS ORDER BY SZ_USER", 1),
              (std::vector<std::vector<std::string>>{{"$PUBLIC"}, {"DBA"}, {"SYSDBA"}}));

    // Registering a user again is no failure and changes nothing.
    EXPECT_EQ(RunInWriteTransaction(db, [](CDbDataBase* d, CDbTransaction* t) { DbExec_I_USER(d, t, u"DBA"); }), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM USERS"), 3);
    // The database is made for one ordinary user.
    EXPECT_EQ(RunInWriteTransaction(db, [](CDbDataBase* d, CDbTransaction* t) { DbExec_I_USER(d, t, u"ALICE"); }),
              QRVN_E_TOO_MANY_USERS);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM USERS"), 3);
    EXPECT_EQ(db.Detach(), 0);
}

TEST(DbExec_UPDATE_DB, RunsAndIsDroppedOnce)
{
    CreationEnvironment env;
    MakeWritable(env.TemplatePath());
    CDbDataBase db;
    ASSERT_EQ(AttachLocal(db, env.TemplatePath(), kDba), 0) << EngineError(db);
    EXPECT_EQ(RunInWriteTransaction(db, [](CDbDataBase* d, CDbTransaction* t) { DbExec_UPDATE_DB(d, t, 0x03050000); }),
              0);
    EXPECT_EQ(RunInWriteTransaction(db, [](CDbDataBase* d, CDbTransaction* t) { DbDropUpdateDb(d, t); }), 0);
    EXPECT_EQ(QueryInt(db, "SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = 'UPDATE_DB'"), 0);
    // Once gone, both fail with the engine's status.
    EXPECT_NE(RunInWriteTransaction(db, [](CDbDataBase* d, CDbTransaction* t) { DbDropUpdateDb(d, t); }), 0);
    EXPECT_NE(RunInWriteTransaction(db, [](CDbDataBase* d, CDbTransaction* t) { DbExec_UPDATE_DB(d, t, 0x03050000); }),
              0);
    EXPECT_EQ(db.Detach(), 0);
}

/*
 * Creates a scratch database from the built-in schema and runs single statements against it for
 * tests. The constructor calls Build, which commits the creation list first and applies the
 * routine bodies in a second transaction, so the bodies compile against objects that already
 * exist. Exec and QueryInt pass m_db to the static ExecOn and QueryIntOn, which work equally on a
 * further connection opened with AttachAs. Each of these calls starts a transaction of its own.
 */
#include "SchemaTestDatabase.h"

#include "CDbTransaction.h"
#include "CSQLDataGetter.h"
#include "CSchemaSource.h"
#include "ColumnIds.h"
#include "ConnectionStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace schematest {

namespace {

std::string ErrorOf(CDbDataBase& db) { return CStringA(db.GetErrorText()).GetString(); }

} // namespace

// Members are built in declaration order: m_dir must exist before m_path asks it for a file name,
// and it is destroyed after m_db.
SchemaTestDatabase::SchemaTestDatabase() : m_path(m_dir.File("schema.fdb")) { Build(); }

void SchemaTestDatabase::Build()
{
    const HRESULT created = m_db.Create(kDbProtocolLocal, 0, CString(), CString(m_path.c_str()), u"DBA", u"",
                                        CString(), u"UTF8");
    if (created != 0) {
        ADD_FAILURE() << "creating " << m_path << ": " << std::hex << created;
        return;
    }
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();

    // The whole list in one write transaction, as creation runs it.
    CDbTransaction tr;
    ASSERT_EQ(tr.Start(m_db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    for (const std::string& text : schema.GetCreationList())
        ASSERT_EQ(m_db.ExecuteImmediate(tr.GetHandlePtr(), text.c_str()), 0) << text << "\n" << ErrorOf(m_db);
    ASSERT_EQ(tr.Commit(), 0);

    const bool library = FunctionLibraryInstalled();
    ASSERT_EQ(tr.Start(m_db.GetHandlePtr(), TransactionMode::WriteNoWait), 0);
    for (const SchemaStatement* routine : schema.GetRoutines()) {
        if (!library && schema.CallsModule(*routine, "QRVNFUNC")) {
            m_skippedBodies.push_back(routine->name);
            continue;
        }
        const std::string text = CSchemaSource::MakeAlterText(*routine);
        ASSERT_EQ(m_db.ExecuteImmediate(tr.GetHandlePtr(), text.c_str()), 0) << text << "\n" << ErrorOf(m_db);
    }
    ASSERT_EQ(tr.Commit(), 0);
}

SchemaTestDatabase::~SchemaTestDatabase()
{
    // Create may have failed in Build, and then there is nothing to drop.
    if (m_db.IsAttached())
        m_db.Drop();
}

HRESULT SchemaTestDatabase::ExecOn(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    HRESULT hr = tr.Start(db.GetHandlePtr(), TransactionMode::WriteNoWait);
    if (hr != 0)
        return hr;
    // No return may come between this call and UntolerateCode, or the connection would go on
    // tolerating every code.
    db.TolerateCode(kToleratesEveryCode); // the tests expect failures: keep them out of the log
    hr = db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str());
    db.UntolerateCode(kToleratesEveryCode);
    // hr only tells that the statement failed; the code the tests compare comes from the
    // connection.
    if (hr != 0)
        return db.GetCode();
    return tr.Commit();
}

long long SchemaTestDatabase::QueryIntOn(CDbDataBase& db, const std::string& sql)
{
    CDbTransaction tr;
    // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns void.
    EXPECT_EQ(tr.Start(db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(db.ExecuteImmediate2(tr.GetHandlePtr(), sql.c_str(), nullptr, row.GetSQLDA()), 0)
        << sql << "\n" << ErrorOf(db);
    return row.GetInt64(COLID_NUM);
}

HRESULT SchemaTestDatabase::AttachAs(CDbDataBase& db, const char16_t* user, const char16_t* role) const
{
    return db.Attach(db.m_status, kDbProtocolLocal, 0, CString(), CString(m_path.c_str()), user, u"", role, u"UTF8");
}

void SchemaTestDatabase::AddInitialData()
{
    for (const char* user : {"SYSDBA", "$PUBLIC", "DBA"})
        ASSERT_EQ(Exec(std::string("EXECUTE PROCEDURE I_USER(1, '") + user + "', '')"), 0) << user;
    ASSERT_EQ(Exec("EXECUTE PROCEDURE GENERATE_DATA(0)"), 0);
}

bool SchemaTestDatabase::FunctionLibraryInstalled()
{
    // An unset FIREBIRD counts as no library, and the null check keeps the path from being built
    // from a null pointer.
    const char* root = std::getenv("FIREBIRD");
    return root && std::filesystem::exists(std::filesystem::path(root) / "udf" / "libQRVNFUNC.so");
}

} // namespace schematest

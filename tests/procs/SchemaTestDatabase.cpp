#include "SchemaTestDatabase.h"

#include "CLogMan.h"
#include "CSQLDataGetter.h"
#include "CSchemaSource.h"
#include "ColumnIds.h"
#include "ConnectionStrings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>

namespace procstest {

namespace {

const char* const kUser = "SYSDBA";
const char* const kPassword = "masterkey";

HRESULT RunStatement(CDbDataBase& db, const std::string& sql, std::string& error)
{
    CDbTransaction tr;
    HRESULT hr = tr.Start(db.GetHandlePtr(), TransactionMode::WriteWait);
    if (hr == 0 && (hr = db.ExecuteImmediate(tr.GetHandlePtr(), sql.c_str())) != 0)
        error = sql.substr(0, 200) + "\n" + CStringA(db.GetErrorText()).GetString();
    if (hr == 0)
        hr = tr.Commit();
    return hr;
}

// Makes the database the way creation does as far as these tests need: the schema's objects, the
// bodies, the users. (When the program's database creation exists, this is where it is called.)
std::string MakeSchemaDatabase(const std::string& path)
{
    CDbDataBase db;
    if (db.Create(kDbProtocolLocal, 0, CString(), CString(path.c_str()), CString(kUser), CString(kPassword),
                  CString(), u"UTF8") != 0)
        return "cannot create " + path;
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    std::vector<std::string> statements = schema.GetCreationList();
    const std::vector<std::string> bodies = schema.GetBodyList();
    statements.insert(statements.end(), bodies.begin(), bodies.end());
    statements.push_back("INSERT INTO USERS (SZ_USER) VALUES ('SYSDBA')");
    statements.push_back("INSERT INTO USERS (SZ_USER) VALUES ('$PUBLIC')");
    std::string error;
    for (const std::string& sql : statements)
        if (RunStatement(db, sql, error) != 0)
            break;
    db.Detach();
    return error;
}

struct SchemaTemplate {
    testsupport::TempDir dir;
    std::string path;
    std::string error;
};

const SchemaTemplate& GetSchemaTemplate()
{
    static SchemaTemplate* made = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        made = new SchemaTemplate;
        made->path = made->dir.File("schema.fdb");
        made->error = MakeSchemaDatabase(made->path);
    });
    return *made;
}

} // namespace

SchemaDatabase::SchemaDatabase() : m_path(m_dir.File("test.fdb"))
{
    const SchemaTemplate& schema = GetSchemaTemplate();
    EXPECT_EQ(schema.error, std::string()) << "the schema could not be made";
    std::filesystem::copy_file(schema.path, m_path);
    EXPECT_EQ(m_db.Attach(m_db.m_status, kDbProtocolLocal, 0, CString(), CString(m_path.c_str()), CString(kUser),
                          CString(kPassword), CString(), u"UTF8"),
              0);
}

SchemaDatabase::~SchemaDatabase()
{
    if (m_db.IsAttached())
        m_db.Drop();
}

void SchemaDatabase::Exec(std::initializer_list<const char*> statements)
{
    for (const char* sql : statements) {
        std::string error;
        EXPECT_EQ(RunStatement(m_db, sql, error), 0) << error;
    }
}

long long SchemaDatabase::QueryInt(const char* sql)
{
    CDbTransaction tr;
    EXPECT_EQ(tr.Start(m_db.GetHandlePtr(), TransactionMode::ReadNoWait), 0);
    CSQLDataGetter row;
    row.AddInt64Column(COLID_NUM);
    row.AllocSQLDA();
    row.BindSQLDA(1);
    EXPECT_EQ(m_db.ExecuteImmediate2(tr.GetHandlePtr(), sql, nullptr, row.GetSQLDA()), 0)
        << sql << "\n" << CStringA(m_db.GetErrorText()).GetString();
    return row.GetInt64(COLID_NUM);
}

CapturedAppLog::CapturedAppLog() : m_path(m_dir.File("app.log"))
{
    GetAppLog()->OpenLogFile(CString(m_path.c_str()), 'T', FALSE, 0);
}

CapturedAppLog::~CapturedAppLog() { GetAppLog()->Close(); }

std::string CapturedAppLog::Content() const
{
    GetAppLog()->Flush();
    return testsupport::ReadFileBytes(m_path);
}

} // namespace procstest

#include "SchemaTestDatabase.h"

#include "CLogMan.h"
#include "CSQLDataGetter.h"
#include "CSchemaSource.h"
#include "ColumnIds.h"
#include "ConnectionStrings.h"
#include "StringConversions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <unistd.h>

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

std::vector<std::string> SchemaStatements()
{
    const CSchemaSource& schema = CSchemaSource::GetBuiltIn();
    std::vector<std::string> statements = schema.GetCreationList();
    const std::vector<std::string> bodies = schema.GetBodyList();
    statements.insert(statements.end(), bodies.begin(), bodies.end());
    statements.push_back("INSERT INTO USERS (SZ_USER) VALUES ('SYSDBA')");
    statements.push_back("INSERT INTO USERS (SZ_USER) VALUES ('$PUBLIC')");
    return statements;
}

// Makes the database the way creation does as far as these tests need: the schema's objects, the
// bodies, the users. (When the program's database creation exists, this is where it is called.)
std::string MakeSchemaDatabase(const std::string& path, const std::vector<std::string>& statements)
{
    CDbDataBase db;
    if (db.Create(kDbProtocolLocal, 0, CString(), CString(path.c_str()), CString(kUser), CString(kPassword),
                  CString(), u"UTF8") != 0)
        return "cannot create " + path;
    std::string error;
    for (const std::string& sql : statements)
        if (RunStatement(db, sql, error) != 0)
            break;
    db.Detach();
    return error;
}

// The made schema is kept in the build tree under a name that is the digest of its statements, so the
// test programs (one process per test) make it once per change of the schema. A new file is written
// under a name of its own and renamed into place, so a parallel test never copies a half-made one.
std::string GetSchemaTemplate()
{
    static std::string path;
    static std::string error;
    static std::once_flag once;
    std::call_once(once, [] {
        const std::vector<std::string> statements = SchemaStatements();
        std::string all;
        for (const std::string& sql : statements)
            all += sql + '\n';
        std::filesystem::create_directories(QRVN_SCHEMA_CACHE_DIR);
        const std::string digest(CalcSha256Hex(all.c_str()).GetString());
        path = (std::filesystem::path(QRVN_SCHEMA_CACHE_DIR) / ("schema-" + digest)).string() + ".fdb";
        if (std::filesystem::exists(path))
            return;
        const std::string made = path + "." + std::to_string(getpid()) + ".new";
        error = MakeSchemaDatabase(made, statements);
        if (error.empty())
            std::filesystem::rename(made, path);
        else
            std::filesystem::remove(made);
    });
    EXPECT_EQ(error, std::string()) << "the schema could not be made";
    return path;
}

} // namespace

SchemaDatabase::SchemaDatabase() : m_path(m_dir.File("test.fdb"))
{
    std::filesystem::copy_file(GetSchemaTemplate(), m_path);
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

// A database made from the built-in schema in a temporary folder, through the program's own connection
// class, as the user DBA: the creation list in one write transaction, then every procedure and trigger
// body. Bodies that call the program's function library are applied only where the engine finds the
// library (the engine resolves those calls when it compiles a body).
#pragma once

#include "CDbDataBase.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace schematest {

class SchemaTestDatabase {
public:
    SchemaTestDatabase();
    ~SchemaTestDatabase();
    SchemaTestDatabase(const SchemaTestDatabase&) = delete;
    SchemaTestDatabase& operator=(const SchemaTestDatabase&) = delete;

    CDbDataBase& Db() { return m_db; }
    const std::string& Path() const { return m_path; }
    // The routines whose bodies were left as stubs because the function library is missing.
    const std::vector<std::string>& SkippedBodies() const { return m_skippedBodies; }

    // Runs one statement in a write transaction of its own and commits it. 0 or the code as the program
    // sees it (CDbStatus::GetCode: a procedure exception n gives 0x80040600 + n).
    HRESULT Exec(const std::string& sql) { return ExecOn(m_db, sql); }
    // The first column of the single row of a query, as an integer (fails the test on an error).
    long long QueryInt(const std::string& sql) { return QueryIntOn(m_db, sql); }

    static HRESULT ExecOn(CDbDataBase& db, const std::string& sql);
    static long long QueryIntOn(CDbDataBase& db, const std::string& sql);
    // Attaches another connection to the file as a user with a role (embedded: no password is checked).
    HRESULT AttachAs(CDbDataBase& db, const char16_t* user, const char16_t* role) const;

    // Registers the users of a new database and makes the initial data, as creation does.
    void AddInitialData();

    // Whether the engine can load the program's function library (libQRVNFUNC.so in the root's udf folder).
    static bool FunctionLibraryInstalled();

private:
    void Build();

    testsupport::TempDir m_dir;
    std::string m_path;
    CDbDataBase m_db;
    std::vector<std::string> m_skippedBodies;
};

} // namespace schematest

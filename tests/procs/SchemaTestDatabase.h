// Helpers of the procedure-layer tests: a database made from the program's own schema in a temporary
// folder, opened through the program's connection class, and the application log captured in a file.
#pragma once

#include "CDbDataBase.h"
#include "CDbTransaction.h"

#include <initializer_list>
#include <string>

namespace procstest {

// A new database (UTF8, attached as SYSDBA) with every domain, table, procedure and trigger of the
// schema source, the bodies included, and the users SYSDBA and $PUBLIC registered. The first one of a
// test program is made by running the schema's statements; later ones are copies of that file.
class SchemaDatabase {
public:
    SchemaDatabase();
    ~SchemaDatabase();
    SchemaDatabase(const SchemaDatabase&) = delete;
    SchemaDatabase& operator=(const SchemaDatabase&) = delete;

    CDbDataBase& Db() { return m_db; }
    const std::string& Path() const { return m_path; }
    // Runs statements, each in its own committed write transaction; fails the test on an error.
    void Exec(std::initializer_list<const char*> statements);
    // The first column of the first row as an integer.
    long long QueryInt(const char* sql);

private:
    testsupport::TempDir m_dir;
    std::string m_path;
    CDbDataBase m_db;
};

// Captures the application log in a temporary file for the lifetime of the object.
class CapturedAppLog {
public:
    CapturedAppLog();
    ~CapturedAppLog();
    std::string Content() const;

private:
    testsupport::TempDir m_dir;
    std::string m_path;
};

} // namespace procstest

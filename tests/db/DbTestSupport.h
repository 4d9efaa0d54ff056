// Helpers of the database tests: a fresh database file in a temporary folder, opened through the
// program's own connection class, and the application log captured in a temporary file.
#pragma once

#include "CDbDataBase.h"
#include "CDbTransaction.h"

#include <string>

namespace dbtest {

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

// A new embedded database (UTF8) in its own temporary folder, dropped at the end.
class TestDatabase {
public:
    explicit TestDatabase(const std::string& fileName = "test.fdb");
    ~TestDatabase();

    CDbDataBase& Db() { return m_db; }
    const std::string& Path() const { return m_path; }
    const testsupport::TempDir& Dir() const { return m_dir; }
    // Runs statements, each in its own committed write transaction; fails the test on an error.
    void Exec(std::initializer_list<const char*> statements);
    // The first column of the first row as an integer (for counting rows).
    long long QueryInt(const char* sql);

private:
    testsupport::TempDir m_dir;
    std::string m_path;
    CDbDataBase m_db;
};

// A second connection to the same file.
void AttachSecond(CDbDataBase& db, const std::string& path);

} // namespace dbtest

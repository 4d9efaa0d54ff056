// A database file in a temporary folder of its own, attached through the program's connection class for
// the test and dropped at the end. The kinds of test database (EmptyDatabase, SchemaSourceDatabase)
// differ only in how the file comes about.
#pragma once

#include "db/CDbDataBase.h"
#include "support/db/DbQueries.h"
#include "support/TestSupport.h"

#include <string>
#include <vector>

namespace dbtest {

class TempDatabase {
public:
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    CDbDataBase& Db() { return m_db; }
    const std::string& Path() const { return m_path; }
    const testsupport::TempDir& Dir() const { return m_dir; }

    // The helpers of DbQueries.h on the test's connection.
    void Exec(const std::vector<std::string>& statements) { dbtest::Exec(m_db, statements); }
    HRESULT TryExec(const std::string& sql) { return dbtest::TryExec(m_db, sql); }
    long long QueryInt(const std::string& sql) { return dbtest::QueryInt(m_db, sql); }
    // Attaches a further connection to the file as the user with the role; 0 or the code.
    HRESULT AttachAs(CDbDataBase& db, const char16_t* user = kSysdba, const char16_t* role = u"") const
    {
        return AttachLocal(db, m_path, user, role);
    }

protected:
    TempDatabase();

    testsupport::TempDir m_dir;
    std::string m_path;
    CDbDataBase m_db;
};

} // namespace dbtest

// Helpers of the tests of the folder, category, custom-field, change-log and folder-content statement
// functions: a schema database in which the user "DBA" is registered with the initial folders that
// creation makes and signs on the way the program's session does (his own connection, role STANDARD),
// while the test arranges rows through the administrator's connection.
#pragma once

#include "support/db/DbTestSupport.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace readertest {

class UserDatabase {
public:
    // Registers "DBA" and every further user named, makes their initial folders (GENERATE_DATA) and
    // attaches as DBA with the role STANDARD.
    explicit UserDatabase(std::initializer_list<const char*> furtherUsers = {});
    ~UserDatabase();
    UserDatabase(const UserDatabase&) = delete;
    UserDatabase& operator=(const UserDatabase&) = delete;

    // The session's connection (user DBA).
    CDbDataBase* Db() { return &m_user; }
    // Statements run as the administrator, each committed.
    void Exec(std::initializer_list<const char*> statements) { m_schema.Exec({statements.begin(), statements.end()}); }
    void Exec(const std::string& statement) { m_schema.Exec({statement}); }
    // The first column of the first row, read as the administrator.
    long long QueryInt(const std::string& sql) { return m_schema.QueryInt(sql); }
    // The first column of the first row as text, read as the administrator ("<null>" for NULL).
    std::string QueryText(const std::string& sql) { return dbtest::QueryText(m_schema.Db(), sql); }
    // Every row of a query, read as the administrator (dbtest::QueryRows).
    std::vector<std::vector<std::string>> QueryRows(const std::string& sql, int columns)
    {
        return dbtest::QueryRows(m_schema.Db(), sql, columns);
    }
    // The UID of the user's folder with this name and folder type.
    int FolderUid(const char* user, const char* name, int folderType);
    // The UID of DBA's first folder of the folder type.
    int FolderOfType(int folderType);
    // Runs body in a read transaction of the administrator's connection (what the session's role may
    // not read directly).
    void AsAdministrator(const std::function<void(CDbDataBase*, CDbTransaction*)>& body);
    // Runs body in a transaction of the session's connection and commits it when commit is set.
    void InTransaction(const std::function<void(CDbDataBase*, CDbTransaction*)>& body, bool commit = true,
                       TransactionMode mode = TransactionMode::WriteWait);

private:
    dbtest::SchemaSourceDatabase m_schema; // owned by SYSDBA, who is registered with $PUBLIC
    CDbDataBase m_user;
};

} // namespace readertest

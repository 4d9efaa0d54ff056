/*
 * Lets the engine's system tables write the GRANT and REVOKE statements: a query returns one
 * finished statement per row, the rows are gathered into a list, and the list is then run in the
 * same transaction. The grant query relies on the dependencies the engine records for compiled
 * bodies, so it must run after the bodies are in place.
 */
#include "dbtools/DbRoutineGrants.h"

#include "db/CSQLDataGetter.h"
#include "db/DbCallFrame.h"
#include "db/LogDbStatus.h"

namespace {

// The one column of the queries below: a statement to run.
constexpr int kStatementColumnId = -1;
// Must match the VARCHAR(255) to which both queries cast their statement.
constexpr int kStatementLength = 255;

// Object kinds of RDB$DEPENDENCIES and RDB$USER_PRIVILEGES.
// 0 table, 2 trigger, 5 procedure, 13 role.

// Each body's use of a table or a procedure of the schema (system tables and the engine's own routines
// left out) without the grant it needs, as the statement that gives the grant.
constexpr const char* kMissingGrantsQuery =
    "SELECT DISTINCT CAST('GRANT ' || TRIM(IIF(D.RDB$DEPENDED_ON_TYPE = 0, 'SELECT ON', 'EXECUTE ON PROCEDURE')) || "
    "' ' || TRIM(D.RDB$DEPENDED_ON_NAME) || ' TO ' || TRIM(IIF(D.RDB$DEPENDENT_TYPE = 5, 'PROCEDURE', 'TRIGGER')) || "
    "' ' || TRIM(D.RDB$DEPENDENT_NAME) AS VARCHAR(255)) AS SQL_TEXT "
    "FROM RDB$DEPENDENCIES D "
    "WHERE D.RDB$DEPENDENT_TYPE IN (2, 5) AND D.RDB$DEPENDED_ON_TYPE IN (0, 5) "
    "AND NOT (D.RDB$DEPENDENT_TYPE = D.RDB$DEPENDED_ON_TYPE AND D.RDB$DEPENDENT_NAME = D.RDB$DEPENDED_ON_NAME) "
    "AND (D.RDB$DEPENDENT_TYPE <> 5 OR EXISTS (SELECT 1 FROM RDB$PROCEDURES P "
    "WHERE P.RDB$PROCEDURE_NAME = D.RDB$DEPENDENT_NAME AND COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0)) "
    "AND (D.RDB$DEPENDENT_TYPE <> 2 OR EXISTS (SELECT 1 FROM RDB$TRIGGERS T "
    "WHERE T.RDB$TRIGGER_NAME = D.RDB$DEPENDENT_NAME AND COALESCE(T.RDB$SYSTEM_FLAG, 0) = 0)) "
    "AND (D.RDB$DEPENDED_ON_TYPE <> 0 OR EXISTS (SELECT 1 FROM RDB$RELATIONS R "
    "WHERE R.RDB$RELATION_NAME = D.RDB$DEPENDED_ON_NAME AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0)) "
    "AND (D.RDB$DEPENDED_ON_TYPE <> 5 OR EXISTS (SELECT 1 FROM RDB$PROCEDURES P "
    "WHERE P.RDB$PROCEDURE_NAME = D.RDB$DEPENDED_ON_NAME AND COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0)) "
    "AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES G "
    "WHERE G.RDB$USER = D.RDB$DEPENDENT_NAME AND G.RDB$USER_TYPE = D.RDB$DEPENDENT_TYPE "
    "AND G.RDB$RELATION_NAME = D.RDB$DEPENDED_ON_NAME AND G.RDB$OBJECT_TYPE = D.RDB$DEPENDED_ON_TYPE "
    "AND G.RDB$PRIVILEGE = IIF(D.RDB$DEPENDED_ON_TYPE = 0, 'S', 'X') AND G.RDB$FIELD_NAME IS NULL)";

// Every right of the two roles on a table, as the statement that takes it.
constexpr const char* kRoleTableRightsQuery =
    "SELECT DISTINCT CAST('REVOKE ' || TRIM(DECODE(G.RDB$PRIVILEGE, 'S', 'SELECT', 'I', 'INSERT', 'U', 'UPDATE', "
    "'D', 'DELETE', 'R', 'REFERENCES')) || ' ON ' || TRIM(G.RDB$RELATION_NAME) || ' FROM ROLE ' || TRIM(G.RDB$USER) "
    "AS VARCHAR(255)) AS SQL_TEXT "
    "FROM RDB$USER_PRIVILEGES G "
    "WHERE G.RDB$USER IN ('READER', 'STANDARD') AND G.RDB$USER_TYPE = 13 AND G.RDB$OBJECT_TYPE = 0 "
    "AND G.RDB$PRIVILEGE IN ('S', 'I', 'U', 'D', 'R')";

class CStatementColumn : public CSQLDataGetter {
public:
    CStatementColumn() { AddCharColumn(kStatementColumnId, kStatementLength); }
    const char* GetColumnName(int columnId) const override
    {
        return columnId == kStatementColumnId ? "SQL_TEXT" : CSQLDataGetter::GetColumnName(columnId);
    }
};

// Collects every statement before any is run, so the query is finished by the time the grants it
// reads from begin to change.
std::vector<std::string> ReadStatements(CDbDataBase* db, CDbTransaction* tr, const char* query)
{
    CStatementColumn row;
    CDbRowSet rows(db, tr);
    rows.Open(query, nullptr, row, QDB_SITE);
    std::vector<std::string> statements;
    while (rows.Next(QDB_SITE)) {
        std::string text = CStringA(row.GetText(kStatementColumnId)).GetString();
        // Cuts trailing blanks. For a text of blanks only, find_last_not_of gives npos, and npos +
        // 1 wraps to 0, so the whole text is erased.
        text.erase(text.find_last_not_of(' ') + 1);
        statements.push_back(text);
    }
    rows.Drop(QDB_SITE);
    return statements;
}

// Stops at the first failure, leaving the statements already run to the caller's commit or
// rollback; an empty list does nothing.
void RunStatements(CDbDataBase* db, CDbTransaction* tr, const std::vector<std::string>& statements)
{
    for (const std::string& sql : statements)
        if (db->ExecuteImmediate(tr->GetHandlePtr(), sql.c_str()) != 0)
            QDB_THROW(*db);
}

} // namespace

// A procedure LIST_X that reads table ITEMS yields "GRANT SELECT ON ITEMS TO PROCEDURE LIST_X". A
// dependency does not tell reading from writing, so a body that only writes a table is listed for
// SELECT too. A routine calling itself is left out, and a grant on single columns does not count
// as the grant needed.
std::vector<std::string> DbFindMissingRoutineGrants(CDbDataBase* db, CDbTransaction* tr)
{
    return ReadStatements(db, tr, kMissingGrantsQuery);
}

void DbGrantRoutineDependencies(CDbDataBase* db, CDbTransaction* tr)
{
    RunStatements(db, tr, DbFindMissingRoutineGrants(db, tr));
}

// Gives one REVOKE per right: a role with SELECT and INSERT on a table gets two statements. The
// query is limited to table objects, so the roles keep their EXECUTE rights on procedures.
void DbRevokeRoleTableRights(CDbDataBase* db, CDbTransaction* tr)
{
    RunStatements(db, tr, ReadStatements(db, tr, kRoleTableRightsQuery));
}

// Statements and queries on any connection of a database test, the users the tests attach as, and the
// code a statement function throws. The helpers that fail the test do so with the engine's messages.
#pragma once

#include "db/CDbDataBase.h"

#include <functional>
#include <string>
#include <vector>

namespace dbtest {

// The engine's administrator, with the password the tests' own servers give him (an embedded
// attachment checks none), and the user the program's creation makes a database for.
inline constexpr const char16_t* kSysdba = u"SYSDBA";
inline constexpr const char16_t* kSysdbaPassword = u"masterkey";
inline constexpr const char16_t* kDba = u"DBA";

// The engine's messages of the connection's last status, also after a failure the connection has
// already reported under a program code.
std::string EngineError(CDbDataBase& db);

// Attaches embedded to a database file as the user, with the role (none when empty); character set
// UTF8. 0 or the code.
HRESULT AttachLocal(CDbDataBase& db, const std::string& path, const char16_t* user = kSysdba,
                    const char16_t* role = u"");

// Each statement in its own committed write transaction; fails the test on an error.
void Exec(CDbDataBase& db, const std::vector<std::string>& statements);
// One statement in its own write transaction, committed when it succeeds: 0, or the code as the program
// sees it (CDbStatus::GetCode: a procedure exception n gives 0x80040600 + n). Tests expect failures
// here, so they are kept out of the application log.
HRESULT TryExec(CDbDataBase& db, const std::string& sql);

// The first column of a one-row query in a read transaction (fails the test on an error): as an
// integer (NULL as -1), a floating-point number, or UTF-8 text ("<null>" for NULL, "<failed>" when
// the query failed).
long long QueryInt(CDbDataBase& db, const std::string& sql);
double QueryDouble(CDbDataBase& db, const std::string& sql);
std::string QueryText(CDbDataBase& db, const std::string& sql);
// Every row of a query, each column as text of up to 8000 characters ("<null>" for NULL).
std::vector<std::vector<std::string>> QueryRows(CDbDataBase& db, const std::string& sql, int columns);
// The same with columns of up to width characters: the engine fills a row's whole width at every fetch, so
// thousands of rows of many columns are read far faster when no column can be long.
std::vector<std::vector<std::string>> QueryRows(CDbDataBase& db, const std::string& sql, int columns, int width);

// The code a statement function throws (the CDbStatus* is deleted here); 0 when it returns.
HRESULT CodeOf(const std::function<void()>& call);

} // namespace dbtest

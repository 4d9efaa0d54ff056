// Helpers of the creation tests: the template database the build makes, copies of it with a changed
// information row or body, the install setting that names the template, a recorded message-box
// presenter, and queries that read rows as texts.
#pragma once

#include "CDbDataBase.h"
#include "DatabaseIdentity.h"
#include "MessageBoxPresenter.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace creationtest {

// The template database the build made.
std::string BuiltTemplatePath();

// Writes the install setting "TemplatePath" (HKEY_LOCAL_MACHINE, under the current TempHome).
void SetTemplatePath(const std::string& path);

// A fresh TempHome, a temporary folder holding a copy of the built template that the install setting
// names, and a recording message-box presenter (answering as a closed box would). The engine opens a
// database file for one process only, so tests that run side by side each read their own copy.
class CreationEnvironment {
public:
    CreationEnvironment();
    const testsupport::TempDir& Dir() const { return m_dir; }
    CScriptedMessageBoxPresenter& Boxes() { return m_boxes; }
    // The copy the install setting names.
    const std::string& TemplatePath() const { return m_template; }
    // A further copy of the built template in the temporary folder, named by the install setting.
    std::string CopyTemplate(const std::string& name);

private:
    testsupport::TempHome m_home;
    testsupport::TempDir m_dir;
    CScriptedMessageBoxPresenter m_boxes;
    CScopedMessageBoxPresenter m_presenter{m_boxes};
    std::string m_template;
};

// Attaches to a database file as DBA (embedded); fails the test when it cannot.
void AttachFile(CDbDataBase& db, const std::string& path, const char16_t* user = u"DBA");
// Makes a copy of the (read-only) template writable.
void MakeWritable(const std::string& path);
// Runs statements on a database file (made writable first), each in a write transaction of its own, then detaches.
void ExecOnFile(const std::string& path, const std::vector<std::string>& statements);
// Replaces the identity record of a database file's information row (made writable first).
void WriteIdentity(const std::string& path, const DbIdentityRecord& record);

// Name and source of every procedure and trigger of a database.
inline constexpr const char* kRoutineSourcesQuery =
    "SELECT TRIM(RDB$PROCEDURE_NAME), CAST(RDB$PROCEDURE_SOURCE AS VARCHAR(8000)) FROM RDB$PROCEDURES "
    "WHERE RDB$SYSTEM_FLAG = 0 UNION ALL SELECT TRIM(RDB$TRIGGER_NAME), CAST(RDB$TRIGGER_SOURCE AS VARCHAR(8000)) "
    "FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0";

// The rows of a query, each column as text of up to 8000 characters (NULL as "<null>").
std::vector<std::vector<std::string>> QueryRows(CDbDataBase& db, const std::string& sql, int columns);
// The first column of the single row as an integer.
long long QueryInt(CDbDataBase& db, const std::string& sql);

} // namespace creationtest

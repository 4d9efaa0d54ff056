// Helpers of the creation tests, on top of the database test helpers (DbTestSupport.h): one test's
// surroundings with its own copy of the built template, and copies of the template with a changed
// information row or body.
#pragma once

#include "db/DatabaseIdentity.h"
#include "support/db/DbTestSupport.h"
#include "platform/window/MessageBoxPresenter.h"

#include <map>
#include <string>
#include <vector>

namespace creationtest {

// A fresh TempHome, a temporary folder holding a copy of the built template that the install setting
// names, and a recording message-box presenter (answering as a closed box would).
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

// Makes a copy of the (read-only) template writable.
void MakeWritable(const std::string& path);
// Runs statements on a database file (made writable first) as DBA, each in a write transaction of its
// own, then detaches.
void ExecOnFile(const std::string& path, const std::vector<std::string>& statements);
// Replaces the identity record of a database file's information row (made writable first).
void WriteIdentity(const std::string& path, const DbIdentityRecord& record);

// Name and source of every procedure and trigger of a database, the source in three columns of up to 8,000
// characters each (a longer text does not fit a UTF-8 VARCHAR): join them with RoutineSource.
inline constexpr const char* kRoutineSourcesQuery =
    "SELECT TRIM(RDB$PROCEDURE_NAME), "
    "CAST(SUBSTRING(RDB$PROCEDURE_SOURCE FROM 1 FOR 8000) AS VARCHAR(8000)), "
    "CAST(SUBSTRING(RDB$PROCEDURE_SOURCE FROM 8001 FOR 8000) AS VARCHAR(8000)), "
    "CAST(SUBSTRING(RDB$PROCEDURE_SOURCE FROM 16001 FOR 8000) AS VARCHAR(8000)) "
    "FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 UNION ALL SELECT TRIM(RDB$TRIGGER_NAME), "
    "CAST(SUBSTRING(RDB$TRIGGER_SOURCE FROM 1 FOR 8000) AS VARCHAR(8000)), "
    "CAST(SUBSTRING(RDB$TRIGGER_SOURCE FROM 8001 FOR 8000) AS VARCHAR(8000)), "
    "CAST(SUBSTRING(RDB$TRIGGER_SOURCE FROM 16001 FOR 8000) AS VARCHAR(8000)) "
    "FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0";
inline constexpr int kRoutineSourcesColumns = 4;

// The source of a row of kRoutineSourcesQuery.
inline std::string RoutineSource(const std::vector<std::string>& row) { return row[1] + row[2] + row[3]; }

// Procedure or trigger name -> source, of every routine of a database.
std::map<std::string, std::string> RoutineSources(CDbDataBase& db);

} // namespace creationtest

// A database as the program makes it, for the synchronization library's tests: the schema with its
// bodies, the users DBA (role STANDARD) and EVA with their initial folders, and statements run as the
// administrator, who stays attached beside the library's own session.
#pragma once

#include "support/db/DbTestSupport.h"

#include <string>

namespace synctest {

class SyncDatabase {
public:
    SyncDatabase();
    const std::string& Path() const { return m_schema.Path(); }
    // The administrator's connection (detach it to hand the file to another process).
    CDbDataBase& Db() { return m_schema.Db(); }
    void Exec(const std::string& statement) { m_schema.Exec({statement}); }
    long long QueryInt(const std::string& sql) { return m_schema.QueryInt(sql); }
    std::string QueryText(const std::string& sql) { return dbtest::QueryText(m_schema.Db(), sql); }
    // Makes G_VERSION answer the version, as a database of another schema version would.
    void SetSchemaVersion(unsigned version);

private:
    dbtest::SchemaSourceDatabase m_schema;
};

// Writes a DWORD of the profile's "Sync" section (the switches the runs read).
void WriteSyncSwitch(const char16_t* name, unsigned long value);

} // namespace synctest

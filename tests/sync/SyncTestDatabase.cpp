#include "SyncTestDatabase.h"

namespace synctest {

SyncDatabase::SyncDatabase()
{
    m_schema.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('DBA')", "GRANT STANDARD TO DBA",
                   "INSERT INTO USERS (SZ_USER) VALUES ('EVA')", "EXECUTE PROCEDURE GENERATE_DATA(0)"});
}

void SyncDatabase::SetSchemaVersion(unsigned version)
{
    m_schema.Exec({"ALTER PROCEDURE G_VERSION RETURNS (VER INTEGER) AS BEGIN VER = " + std::to_string(int(version)) +
                   "; END"});
}

} // namespace synctest

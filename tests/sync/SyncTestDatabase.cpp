/*
 * Sets up what the synchronization tests run against: a database with two users and their initial
 * data, the schema version it reports, and the registry values that act as switches.
 */
#include "sync/SyncTestDatabase.h"

#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

namespace synctest {

SyncDatabase::SyncDatabase()
{
    // The users come before GENERATE_DATA, which fills in the initial data for those it finds.
    m_schema.Exec({"INSERT INTO USERS (SZ_USER) VALUES ('DBA')", "GRANT STANDARD TO DBA",
                   "INSERT INTO USERS (SZ_USER) VALUES ('EVA')", "EXECUTE PROCEDURE GENERATE_DATA(0)"});
}

void SyncDatabase::SetSchemaVersion(unsigned version)
{
    m_schema.Exec({"ALTER PROCEDURE G_VERSION RETURNS (VER INTEGER) AS BEGIN VER = " + std::to_string(int(version)) +
                   "; END"});
}

void WriteSyncSwitch(const char16_t* name, unsigned long value)
{
    const DWORD dword = DWORD(value);
    HKEY key = nullptr;
    // Creates the key or opens an existing one, so several switches can be written one after
    // another.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Velmoor Software\\Quorvane\\Sync", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dword), sizeof dword),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace synctest

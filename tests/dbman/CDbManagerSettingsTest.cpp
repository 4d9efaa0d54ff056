// The user's settings row as the database manager keeps it, on databases made by the program's creation
// code.
#include "dbman/CDbManager.h"

#include "platform/files/CFile.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

using namespace sessiontest;

TEST(DbManagerSettings, NotificationOptionsComeFromTheUsersRow)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    EXPECT_EQ(manager.m_notifyOptions, 0xD1Eu);
    EXPECT_EQ(manager.LoadNotificationOptions(), 0);
    EXPECT_EQ(manager.m_notifyOptions, 0x4D1Eu); // the new user's row has no value
    Exec(manager.GetConnection(), {"UPDATE SETTINGS SET F_NOTIFY = 517 WHERE SZ_USER = 'DBA'"});
    EXPECT_EQ(manager.LoadNotificationOptions(), 0);
    EXPECT_EQ(manager.m_notifyOptions, 517u);
    // A user without a row at all reads the same default.
    Exec(manager.GetConnection(), {"DELETE FROM SETTINGS"});
    EXPECT_EQ(manager.LoadNotificationOptions(), 0);
    EXPECT_EQ(manager.m_notifyOptions, 0x4D1Eu);
    // The row is made again when missing.
    EXPECT_EQ(manager.CreateUserSettings(), 0);
    EXPECT_EQ(manager.CreateUserSettings(), 0);
    EXPECT_EQ(QueryInt(manager.GetConnection(), "SELECT COUNT(*) FROM SETTINGS WHERE SZ_USER = 'DBA'"), 1);
}

TEST(DbManagerSettings, PrintSettingsAreKeptByteForByte)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    const std::string stored = env.Dir().File("print.bin");
    std::string bytes(70000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + 3);
    testsupport::WriteFileBytes(stored, bytes);
    const std::string loaded = env.Dir().File("loaded.bin");
    {
        CFile file(CString(loaded.c_str()), CFile::modeCreate | CFile::modeReadWrite);
        EXPECT_EQ(manager.LoadPrintSettings(file), static_cast<HRESULT>(0x800405C0));
    }
    {
        CFile file(CString(stored.c_str()), CFile::modeRead);
        EXPECT_EQ(manager.SaveUserSettings(file), 0);
    }
    {
        CFile file(CString(loaded.c_str()), CFile::modeCreate | CFile::modeReadWrite);
        EXPECT_EQ(manager.LoadPrintSettings(file), 0);
    }
    EXPECT_EQ(testsupport::ReadFileBytes(loaded), bytes);
}

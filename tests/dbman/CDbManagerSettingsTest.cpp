// The user's settings rows and the small reads of the database manager, on databases made by the
// program's creation code.
#include "dbman/CDbManager.h"

#include "items/CCategoryObj.h"
#include "items/CDbFolderGroupObjStorage.h"
#include "platform/files/CFile.h"
#include "core/dates/FileTimes.h"
#include "SessionTestSupport.h"
#include "core/dates/SupportTimeZone.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

FILETIME Utc(int year, int month, int day, int hour)
{
    return DateTimeToFileTime(COleDateTime(year, month, day, hour, 0, 0));
}

} // namespace

TEST(DbManagerSettings, NotificationOptionsComeFromTheUsersRow)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    EXPECT_EQ(manager.m_notifyOptions, 0xD1Eu);
    EXPECT_EQ(manager.LoadNotificationOptions(), 0);
    EXPECT_EQ(manager.m_notifyOptions, 0x4D1Eu); // the new user's row has no value
    Exec(manager.m_db, {"UPDATE SETTINGS SET F_NOTIFY = 517 WHERE SZ_USER = 'DBA'"});
    EXPECT_EQ(manager.LoadNotificationOptions(), 0);
    EXPECT_EQ(manager.m_notifyOptions, 517u);
    // A user without a row at all reads the same default.
    Exec(manager.m_db, {"DELETE FROM SETTINGS"});
    EXPECT_EQ(manager.LoadNotificationOptions(), 0);
    EXPECT_EQ(manager.m_notifyOptions, 0x4D1Eu);
    // The row is made again when missing.
    EXPECT_EQ(manager.CreateUserSettings(), 0);
    EXPECT_EQ(manager.CreateUserSettings(), 0);
    EXPECT_EQ(QueryInt(manager.m_db, "SELECT COUNT(*) FROM SETTINGS WHERE SZ_USER = 'DBA'"), 1);
}

TEST(DbManagerSettings, TheLastSynchronizationResult)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    int result = -1;
    FILETIME device{1, 1}, computer{1, 1};
    EXPECT_EQ(manager.GetSyncResult(result, device, computer), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(SameTime(device, FILETIME{0, 0}));
    EXPECT_TRUE(SameTime(computer, FILETIME{0, 0}));

    Exec(manager.m_db, {"INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT, DT_SYNC_HH, DT_SYNC_PC) VALUES ('DBA', 0, "
                        "7, '2024-03-01 10:00:00', '2024-03-02 11:00:00')",
                        "INSERT INTO S_RESULT (SZ_USER, DEVICETYPE, RESULT) VALUES ('DBA', 1, 9)"});
    EXPECT_EQ(manager.GetSyncResult(result, device, computer), 0);
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(SameTime(device, UtcToLocalFileTime(Utc(2024, 3, 1, 10))));
    EXPECT_TRUE(SameTime(computer, UtcToLocalFileTime(Utc(2024, 3, 2, 11))));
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

TEST(DbManagerSettings, OneCategoryIsReloaded)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    const long long uid = QueryInt(manager.m_db, "SELECT MIN(UID) FROM MCATEGORIES");
    ASSERT_GT(uid, 0);
    Exec(manager.m_db, {"UPDATE MCATEGORIES SET SZ_CATEGORY = 'Renamed' WHERE UID = " + std::to_string(uid)});
    CCategoryObj category;
    category.m_uid = UINT(uid);
    EXPECT_EQ(manager.LoadCategory(category), 0);
    EXPECT_EQ(category.GetName(), CString(u"Renamed"));

    Exec(manager.m_db, {"DELETE FROM MCATEGORIES WHERE UID = " + std::to_string(uid)});
    EXPECT_EQ(manager.LoadCategory(category), static_cast<HRESULT>(0x800405C2));
    EXPECT_EQ(category.GetName(), CString(u"Renamed"));
}

TEST(DbManagerSettings, TheFolderTreeIsReadAgainOnlyForSynchronizedFolders)
{
    SessionEnvironment env;
    TestHost host;
    CDbManager manager(&host);
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    CDbTreeFolderStorage loaded;
    ASSERT_EQ(manager.LoadFolderTree(loaded), 0);
    ASSERT_GT(loaded.GetChildCount(), 0);
    EXPECT_NE(loaded.GetDefaultFolderUid(5), 0);

    // The item manager's tree as it was before the folders changed: empty.
    CDbTreeFolderStorage managerTree;
    host.tree = &managerTree;
    CDbFolderGroupObjStorage groups;
    EXPECT_EQ(manager.LoadFolderGroups(managerTree, groups), 0);
    EXPECT_EQ(managerTree.GetChildCount(), 0);

    host.syncFolders = true;
    EXPECT_EQ(manager.LoadFolderGroups(managerTree, groups), 0);
    EXPECT_TRUE(managerTree.HasSameFolderSet(loaded));
}

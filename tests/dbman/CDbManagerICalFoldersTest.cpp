// What the database manager reads of internet-calendar subscriptions, on databases made by the program's
// creation code.
#include "dbman/CDbManager.h"

#include "core/log/ResultCodesProgram.h"
#include "items/CInternetCalendarFoldersStorage.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace sessiontest;

TEST(DbManagerICalFolders, OneFoldersSubscriptionAndTheUsersList)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    // FOLDERS is asked for the lowest uid among the user's folders of type 3, so the choice is the
    // same on every run.
    const int folder = int(QueryInt(manager.GetConnection(), "SELECT FIRST 1 UID FROM FOLDERS WHERE SZ_USER_OWNER = 'DBA' AND "
                                                  "FTYPE = 3 ORDER BY UID"));
    CInternetCalendarFolderInfo subscription;
    subscription.m_folderUid = folder;
    // Asking for one folder without a subscription is an error, while listing the subscriptions of
    // the same empty table succeeds with no elements.
    EXPECT_EQ(manager.GetICalFolder(subscription), QRVN_E_INVALID_DATA);
    CInternetCalendarFoldersStorage list;
    EXPECT_EQ(manager.EnumICalFolders(list), 0);
    EXPECT_EQ(list.GetSize(), 0);

    // The name and the description differ, so a mix-up of the two columns would show below.
    Exec(manager.GetConnection(), {"INSERT INTO S_ICAL_FOLDER (UIDS, UIDFOLDER, SZ_ID, SZ_NAME, SZ_DESC, SZ_ETAG, DT_SYNC_HH, "
                        "SPAN_UPDATE, SPAN_DEFAULT, F_ATTACH) VALUES (9100, " + std::to_string(folder) +
                        ", 'webcal://example.org/a.ics', 'A', 'Calendar A', 'e1', '2030-01-01 00:00:00', 2, 1, 0)"});
    // The lookup goes by m_folderUid, set above; the uid and the description are filled in from
    // the row.
    EXPECT_EQ(manager.GetICalFolder(subscription), 0);
    EXPECT_EQ(subscription.m_uid, 9100);
    EXPECT_EQ(subscription.m_description, CString(u"Calendar A"));
    EXPECT_EQ(manager.EnumICalFolders(list), 0);
    // The list is reused from the empty call and holds just the inserted row.
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0]->m_folderUid, folder);
    EXPECT_EQ(list[0]->m_url, CString(u"webcal://example.org/a.ics"));
}

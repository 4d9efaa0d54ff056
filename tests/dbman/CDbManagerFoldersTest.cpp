// The folder tree and folder groups as the database manager loads them, on databases made by the
// program's creation code.
#include "dbman/CDbManager.h"

#include "items/CDbFolderGroupObjStorage.h"
#include "items/CDbTreeFolderStorage.h"
#include "SessionTestSupport.h"

#include <gtest/gtest.h>

using namespace sessiontest;

TEST(DbManagerFolders, TheFolderTreeIsReadAgainOnlyForSynchronizedFolders)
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

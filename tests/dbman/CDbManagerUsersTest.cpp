// The database users a session knows, on databases made by the program's creation code.
#include "dbman/CDbManager.h"

#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

using namespace sessiontest;

TEST(DbManagerUsers, UserNamesAreShownByTheirRecords)
{
    SessionEnvironment env;
    CDbManager manager;
    ASSERT_EQ(ConnectLocal(manager, env.NewDatabase()), 0);
    EXPECT_EQ(manager.FormatUserName(u"DBA"), CString(u"Administrator"));
    EXPECT_EQ(manager.FormatUserName(u"#DBA"), CString(u"Administrator (sync)"));
    EXPECT_EQ(manager.FormatUserName(u"#ANNA"), CString(u"ANNA (sync)"));
    EXPECT_EQ(manager.FormatUserName(u"ANNA"), CString(u"ANNA"));
    EXPECT_EQ(manager.FormatUserName(u"dba"), CString(u"dba"));

    // What the items' permission checks read of the administrator's record.
    DbUserLevels levels;
    ASSERT_TRUE(manager.FindUserLevels(u"DBA", levels));
    EXPECT_EQ(levels.EffectiveRights(), 5);
    EXPECT_EQ(levels.EffectivePermission(), 1);
    EXPECT_FALSE(manager.FindUserLevels(u"ANNA", levels));
    EXPECT_TRUE(IsDbUserAllowed(manager, u"DBA"));
    EXPECT_FALSE(IsDbUserAllowed(manager, u"ANNA"));
}

// The category operations of the database manager, on databases made by the program's creation code.
#include "dbman/CDbManager.h"

#include "items/CCategoryObj.h"
#include "SessionTestSupport.h"

#include <gtest/gtest.h>

using namespace sessiontest;

TEST(DbManagerCategories, OneCategoryIsReloaded)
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

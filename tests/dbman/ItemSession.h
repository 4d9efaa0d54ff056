// A connected session of DBA on a database made by the program's creation code, with the item
// manager's folder tree and categories loaded, as the tests of the item saves, deletes and transfers
// use it, and the queries that tell what the database holds about an item afterwards.
#pragma once

#include "dbman/CDbManager.h"
#include "items/CCategoryMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/CFolderInfo.h"
#include "dbman/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace sessiontest {

struct ItemSession {
    explicit ItemSession(SessionEnvironment& env) : manager(&host)
    {
        EXPECT_EQ(ConnectLocal(manager, env.NewDatabase()), 0) << env.Log();
        EXPECT_EQ(manager.LoadFolderTree(tree), 0);
        EXPECT_EQ(manager.LoadCategories(categories, u"DBA"), 0);
        host.tree = &tree;
        host.categories = &categories;
    }
    int DefaultFolder(int kind) { return tree.GetDefaultFolderUid(kind); }
    // The tree's deleted-items folder (0 when there is none).
    int DeletedItemsFolder()
    {
        const CDbTreeFolderElem* folder = tree.GetDefaultFolder(foldertype::kAnyItem, false);
        return folder ? folder->m_uid : 0;
    }
    long long Query(const std::string& sql) { return QueryInt(manager.GetConnection(), sql); }
    // The rows of the table that name the item (column UID).
    long long Count(const std::string& table, int uid)
    {
        return Query("SELECT COUNT(*) FROM " + table + " WHERE UID = " + std::to_string(uid));
    }
    // The folder the database holds the item in (0 for none).
    long long StoredFolder(int uid)
    {
        return Query("SELECT COALESCE(MAX(UIDFOLDER), 0) FROM FOLDERCONTENT WHERE UID = " + std::to_string(uid));
    }

    TestHost host;
    CDbTreeFolderStorage tree;
    CCategoryMan categories;
    CDbManager manager;
};

} // namespace sessiontest

// FolderTreeHost: the application around a database session as the programs of the tests that import
// or save items need it: the item manager's folder tree and category list, no windows, no views.
#pragma once

#include "dbman/IDbSessionHost.h"

class CCategoryMan;
class CDbTreeFolderStorage;

namespace dbtest {

class FolderTreeHost : public IDbSessionHost {
public:
    DbNotificationState& GetNotificationState() override { return m_state; }
    HWND GetNotifyWindow() const override { return nullptr; }
    IDbNotificationView* GetActiveView() override { return nullptr; }
    void ResetDayMarks() override {}
    bool ShowsOtherUsersReminders() const override { return false; }
    void CloseSessionOnError(HRESULT) override {}
    void OnConnectedChanged(bool) override {}
    bool HasSyncFolders() const override { return false; }
    CDbTreeFolderStorage* GetFolderTree() override { return tree; }
    const CCategoryMan* GetCategories() const override { return categories; }

    CDbTreeFolderStorage* tree = nullptr;       // not owned
    const CCategoryMan* categories = nullptr;   // not owned

private:
    DbNotificationState m_state;
};

} // namespace dbtest

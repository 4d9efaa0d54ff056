// COptionsSyncHost: the program around the synchronization options page as the options dialog reaches
// it: the item manager's synchronization flags, activity counter and folder tree, the categories and
// folders reloaded after a save, the navigation pane, and the authorization dialog (IOptionsHost's).
#pragma once

#include "online/ISyncOptionsHost.h"
#include "ui/options/LibraryExport.h"

class IOptionsHost;

class QRVN_UIOPTIONS_EXPORT COptionsSyncHost : public ISyncOptionsHost {
public:
    explicit COptionsSyncHost(IOptionsHost& host) : m_host(host) {}

    int ExchangeGoogleSyncFlag(int value) override;
    int ExchangeInternetCalendarSyncFlag(int value) override;
    void ChangeSyncActivity(int delta) override;
    void SetAutoSyncOption(int value) override;
    CDbTreeFolderStorage* GetFolderTree() override;
    int RunAuthorization(CServiceGCal& service, HWND owner) override;
    HRESULT ReloadCategories() override;
    void OnCategoriesChanged() override;
    void OnFoldersChanged(bool foldersRemoved) override;
    void ShowDefaultFolders(int calendarUid, int contactsUid, int taskListUid) override;
    void RefreshSyncSchedule() override;

private:
    IOptionsHost& m_host;
};

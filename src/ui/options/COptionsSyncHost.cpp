/*
 * Carries the synchronization page's requests to the program. Simple calls go straight to the item
 * manager; after a save, the change calls refresh the parts of the program that show categories or
 * folders. The main frame and its navigation bar may both be absent, so they are tested before
 * use. The host is held by reference and must outlive this object.
 */
#include "ui/options/COptionsSyncHost.h"

#include "core/log/CGlobalOptionsData.h"
#include "itemman/CItemObjMan.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/INavigationBar.h"
#include "ui/options/IOptionsHost.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/reminders/CReminderManager.h"

namespace {

constexpr int kFolderTreeReloadReason = 8;

} // namespace

int IOptionsHost::RunAuthorization(CServiceGCal&, HWND)
{
    return IDCANCEL;
}

int COptionsSyncHost::ExchangeGoogleSyncFlag(int value)
{
    return m_host.GetItemManager().ExchangeGoogleSyncFlag(short(value));
}

int COptionsSyncHost::ExchangeInternetCalendarSyncFlag(int value)
{
    return m_host.GetItemManager().ExchangeInternetCalendarSyncFlag(short(value));
}

void COptionsSyncHost::ChangeSyncActivity(int delta)
{
    m_host.GetItemManager().ChangeSyncActivity(delta);
}

void COptionsSyncHost::SetAutoSyncOption(int value)
{
    m_host.GetItemManager().SetSyncAfterChanges(value != 0);
}

CDbTreeFolderStorage* COptionsSyncHost::GetFolderTree()
{
    CItemObjMan& items = m_host.GetItemManager();
    // Null while no database is connected, so callers must test the result before using the tree.
    return items.IsConnected() ? &items.GetFolderTreeStorage() : nullptr;
}

int COptionsSyncHost::RunAuthorization(CServiceGCal& service, HWND owner)
{
    return m_host.RunAuthorization(service, owner);
}

HRESULT COptionsSyncHost::ReloadCategories()
{
    return m_host.GetItemManager().ReloadCategories();
}

void COptionsSyncHost::OnCategoriesChanged()
{
    m_host.RepeatSearch();
    m_host.LayOutEditors();
    m_host.GetReminderManager().RefreshWindow();
}

void COptionsSyncHost::OnFoldersChanged(bool foldersRemoved)
{
    CItemObjMan& items = m_host.GetItemManager();
    // Open editors hear of removed folders before the navigation pane and the active view reload.
    if (foldersRemoved)
        m_host.OnFoldersRemoved();
    // The active view reloads even when the frame has no navigation bar.
    if (IMainFrame* main = GetMainFrame()) {
        if (INavigationBar* navigation = main->GetNavigationBar())
            navigation->ReloadFolders(items.IsConnected(), &items.GetDbManager(), kFolderTreeReloadReason);
        main->ReloadActiveView();
    }
    // The reminder window is reloaded last, and only when folders have gone; added or renamed
    // folders leave it alone.
    if (foldersRemoved)
        m_host.GetReminderManager().ReloadWindow();
}

void COptionsSyncHost::ShowDefaultFolders(int calendarUid, int contactsUid, int taskListUid)
{
    IMainFrame* main = GetMainFrame();
    INavigationBar* navigation = main ? main->GetNavigationBar() : nullptr;
    if (!navigation)
        return;
    // The sections' numbers are the folders' item kinds.
    const std::pair<int, int> defaults[] = {{3, calendarUid}, {4, contactsUid}, {6, taskListUid}};
    // A zero uid leaves its section's selection as it is: with (0, 12, 0) only section 4 is
    // changed, to folder 12.
    for (const auto& [section, uid] : defaults)
        if (uid)
            navigation->SelectSectionFolder(section, uid);
}

void COptionsSyncHost::RefreshSyncSchedule()
{
    m_host.GetItemManager().RefreshSyncSchedule();
}

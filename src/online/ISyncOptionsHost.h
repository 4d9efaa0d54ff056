// ISyncOptionsHost: what the synchronization options need of the program around them: the item
// manager's two synchronization flags and the synchronization-activity counter, the item manager's
// folder tree, the authorization dialog, and the refreshes of the other windows after a save. The
// item manager and the main window implement it; tests record the calls.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/PlatformTypes.h"

class CDbTreeFolderStorage;
class CServiceGCal;

class QRVN_ONLINE_EXPORT ISyncOptionsHost {
public:
    virtual ~ISyncOptionsHost() = default;

    // The item manager's flags that Google folders and internet-calendar folders are to be
    // synchronized: set to the value atomically, returning the old one.
    virtual int ExchangeGoogleSyncFlag(int value) = 0;
    virtual int ExchangeInternetCalendarSyncFlag(int value) = 0;
    // The application's synchronization-activity counter, raised (+1) and lowered (-1) interlocked.
    virtual void ChangeSyncActivity(int delta) = 0;
    // The global option that mirrors "Sync" / "GFA".
    virtual void SetAutoSyncOption(int value) = 0;

    // The item manager's folder tree (null when there is none).
    virtual CDbTreeFolderStorage* GetFolderTree() = 0;

    // Runs the authorization dialog modally over the service; IDOK when the service then holds the new
    // tokens, IDCANCEL otherwise.
    virtual int RunAuthorization(CServiceGCal& service, HWND owner) = 0;

    // CItemObjMan::ReloadCategories.
    virtual HRESULT ReloadCategories() = 0;
    // After the categories were reloaded: the search pane searches again, open editors and the
    // reminder window learn of it.
    virtual void OnCategoriesChanged() = 0;
    // After the folder tree was reloaded: open editors (when folders were removed), the Google group
    // expanded, the navigation pane rebuilt, the reminder window and search pane (when folders were
    // removed), the active view reloaded.
    virtual void OnFoldersChanged(bool foldersRemoved) = 0;
    // The navigation pane shows and selects the new default folders (0 for a kind without one).
    virtual void ShowDefaultFolders(int calendarUid, int contactsUid, int taskListUid) = 0;
    // CItemObjMan::RefreshSyncSchedule.
    virtual void RefreshSyncSchedule() = 0;
};

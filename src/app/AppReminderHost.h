// AppReminderHost: what the reminder manager and its window get of the program: the application's
// item manager and broadcast, its suspended flag, the main window, the desktop notification, the
// default reminder sound and the reminder window flags of the start-up, and the editors.
#pragma once

#include "app/LibraryExport.h"
#include "ui/reminders/IReminderHost.h"

class CApp;

class QRVN_APP_EXPORT CAppReminderHost : public IReminderHost {
public:
    explicit CAppReminderHost(CApp& app) : m_app(app) {}

    CItemObjMan* GetItemManager() override;
    void UpdateObjects(CUpdateObjectsParams& notice) override;
    bool IsSuspended() override;
    HWND GetMainWindow() override;
    HRESULT ShowToast(HWND window, CBaseObj& item) override;
    void CloseAllWindows(HRESULT code) override;
    CSoundSettings GetDefaultSound() override;
    DWORD GetWindowFlags() override;
    void OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly) override;
    void ShowMainWindow() override;
    void ShowInCalendar(const COleDateTime& date) override;
    void ClearUndoRedoLists() override;
    bool IsModalStateActive() override;
    DWORD GetWorkEnd() override;

private:
    CApp& m_app;
};

/*
 * Answers the reminder manager's requests by forwarding them to CApp, its item manager and
 * settings, or the program's windows. It holds no state beyond the reference to CApp, so each
 * answer reflects the program at the moment of the call. Showing a date builds on showing the main
 * window first.
 */
#include "app/AppReminderHost.h"

#include "app/CApp.h"
#include "app/CMainFrame.h"
#include "app/CToastLibrary.h"
#include "app/MainWindowOpener.h"
#include "app/ReminderToast.h"
#include "app/Shutdown.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CoreWindows.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CBaseObj.h"
#include "items/CNewObjContainer.h"
#include "ui/editors/CBaseEditWnd.h"
#include "ui/extensions/MainCommands.h"
#include "ui/mainframe/CMainWnd.h"

#include <memory>

CItemObjMan* CAppReminderHost::GetItemManager() { return &m_app.GetItemManager(); }

// Goes through CApp so that the search manager hears of the change as well as the item broadcast.
// CApp's result is always 0, so nothing is lost by dropping it.
void CAppReminderHost::UpdateObjects(CUpdateObjectsParams& notice) { m_app.UpdateObjects(notice); }

bool CAppReminderHost::IsSuspended() { return (m_app.GetFlags() & appflag::kSuspended) != 0; }

HWND CAppReminderHost::GetMainWindow() { return GetCoreWindows().mainWindow; }

HRESULT CAppReminderHost::ShowToast(HWND window, CBaseObj& item)
{
    // An item without an alarm has no reminder instance; the zero date stands in for it.
    const CBaseAlarmImpl* alarm = item.GetAlarm();
    const HRESULT hr = ShowReminderToast(GetToastLibrary(), window, item,
                                         alarm ? alarm->GetReminderInstanceDate() : COleDateTime(0.0));
    // Not asked for by the desktop is no failure: the window pops up by itself.
    return hr == S_FALSE ? 0 : hr;
}

// The :: is needed: the bare name would find this one-argument member instead of the free
// function.
void CAppReminderHost::CloseAllWindows(HRESULT code) { ::CloseAllWindows(code, FALSE); }

CSoundSettings CAppReminderHost::GetDefaultSound()
{
    const CAppSettings& settings = m_app.GetSettings();
    CSoundSettings sound;
    sound.m_flags = settings.soundFlags;
    sound.m_repeatMinutes = settings.soundRepeatMinutes;
    sound.m_repeatSeconds = settings.soundRepeatSeconds;
    sound.m_file = settings.reminderSoundFile;
    return sound;
}

DWORD CAppReminderHost::GetWindowFlags() { return m_app.GetSettings().reminderFlags; }

// Takes ownership of the item: OpenLoadedItem copies it into a holder for the editor and deletes
// the original, even when opening fails. The caller must not use the pointer afterwards.
void CAppReminderHost::OpenItem(CBaseObj* item, const COleDateTime& instanceDate, BOOL occurrence, BOOL readOnly)
{
    m_app.OpenLoadedItem(item, instanceDate, occurrence, readOnly);
}

void CAppReminderHost::ShowMainWindow()
{
    if (CMainFrame* frame = m_app.GetAppFrame())
        frame->SendMessage(WM_COMMAND, cmd::kRestoreWindow, 0);
}

void CAppReminderHost::ShowInCalendar(const COleDateTime& date)
{
    // The restore command is sent, not posted, so it has been handled by the time the main window
    // is looked up. If there is still no window, the date is dropped.
    ShowMainWindow();
    if (CMainWnd* main = GetOpenMainWindow())
        main->ShowDateInCalendar(date);
}

void CAppReminderHost::ClearUndoRedoLists() { m_app.GetItemManager().ClearUndoRedoLists(); }

bool CAppReminderHost::IsModalStateActive() { return m_app.GetWindowManager().GetModalCount() >= 1; }

DWORD CAppReminderHost::GetWorkEnd() { return m_app.GetSettings().workEnd; }

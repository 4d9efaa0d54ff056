// The main window's commands on the data as a whole: undo and redo of item changes, opening and
// closing the database, and opening the application's and the synchronization's log files.
#include "ui/mainframe/CMainWnd.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/paths/ShellLaunch.h"
#include "core/paths/SyncSupport.h"
#include "core/windowing/CWaitCursor.h"
#include "core/windowing/MessageBoxes.h"
#include "framework/CCmdUI.h"
#include "itemman/CItemObjMan.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/KeyboardInput.h"
#include "ui/mainframe/IMainWndHost.h"

namespace {

// The announcement kinds of an undo and a redo.
constexpr int kUndoneOperation = 14;
constexpr int kRedoneOperation = 15;

bool IsListEmpty(IMainWndHost& host, BOOL undo)
{
    CItemObjMan* items = host.GetItemManager();
    return !items || (undo ? items->GetUndoList() : items->GetRedoList()).IsEmpty();
}

// What an open may answer without it being a failure worth a log line: nothing done, and the program's
// own answers the open has told the user already.
bool IsQuietOpenResult(HRESULT hr)
{
    return hr == 0 || hr == 1 || IsQuietProgramCode(hr);
}

constexpr const char16_t* kFirewallWarning =
    u"Failed to establish a secondary connection\non port 16041 for instant notification processing.\n\n"
    u"You need to set up your firewall.\n\nPlease contact your network administrator.";

// "The file does not exist.\n\n" and the name, after an information entry naming it.
void TellMissingFile(const CString& name, HWND owner)
{
    QLOG_LINE(u"The file does not exist: " + name, 0);
    WarningMessageBox(u"The file does not exist.\n\n" + name, owner);
}

} // namespace

void CMainWnd::OnUndo()
{
    RunUndoStep(TRUE);
}

void CMainWnd::OnRedo()
{
    RunUndoStep(FALSE);
}

// The item manager runs the step under its notification hold, offers a lost connection for restoring
// and repeats the step on a restored one, moves it to the other list (or drops it) and reports refused
// entries once; the windows then learn which items changed.
void CMainWnd::RunUndoStep(BOOL undo)
{
    if (IsListEmpty(m_host, undo))
        return;
    CItemObjMan& items = *m_host.GetItemManager();
    CWaitCursor wait;
    CItemRefreshList changed;
    const HRESULT hr = items.UndoLastAction(undo, changed);
    if (hr != 0 && hr != QRVN_S_NOTHING_DONE && hr != QRVN_E_DB_ERROR_SHOWN)
        QLOG_ERROR(hr, undo ? u"Undo failed" : u"Redo failed");
    CUpdateObjectsParams notice(undo ? kUndoneOperation : kRedoneOperation, 1, 1);
    for (int i = 0; i < changed.GetSize(); ++i) {
        CBaseObj* item = changed.DetachAt(i);
        if (!item)
            continue;
        if (items.IsItemInGoogleFolder(*item))
            notice.m_notifySync = 1;
        notice.m_items.Add(item);
    }
    if (notice.IsWorthBroadcasting())
        m_host.UpdateObjects(notice);
}

void CMainWnd::OnUpdateUndo(CCmdUI* ui)
{
    ui->Enable(!IsListEmpty(m_host, TRUE));
}

void CMainWnd::OnUpdateRedo(CCmdUI* ui)
{
    ui->Enable(!IsListEmpty(m_host, FALSE));
}

// Shift shows the log selected in its folder instead of opening it.
void CMainWnd::OnViewLog()
{
    CLogMan* log = GetAppLog();
    const CString name = log->GetFilePath();
    log->Flush();
    if (name.IsEmpty() || !FileExists(name)) {
        TellMissingFile(name, m_hWnd);
        return;
    }
    if (::GetKeyState(VK_SHIFT) < 0) {
        QLOG_LINE(u"Showing the log file in its folder: " + name, 0);
        OpenFolderAndSelectFile(name);
        return;
    }
    OpenTextFile(name);
}

void CMainWnd::OnSyncLog()
{
    const CString name = GetFullSyncLogName();
    if (name.IsEmpty() || !FileExists(name)) {
        TellMissingFile(name, m_hWnd);
        return;
    }
    OpenTextFile(name);
}

void CMainWnd::OnOpenDatabase()
{
    OpenDatabase();
}

void CMainWnd::OpenDatabase()
{
    CItemObjMan* items = m_host.GetItemManager();
    if (!items)
        return;
    if (items->IsConnected()) {
        items->Disconnect();
        UpdateNavigationPane(FALSE, 11);
    }
    HRESULT hr = items->OpenDatabase(CString(), CString(), FALSE);
    if (!IsQuietOpenResult(hr)) {
        QLOG_ERROR(hr, u"The database could not be opened");
        items->Disconnect();
    }
    UpdateNavigationPane(items->IsConnected(), 2);
    if (hr != 0 && hr != 1)
        ShowErrorCodeMessage(hr, m_hWnd);
    if (items->IsConnected() && m_host.TakePendingSessionError() == QRVN_E_EVENTS_NOT_REGISTERED)
        WarningMessageBox(kFirewallWarning, m_hWnd);
    UpdateTitle();
}

// The session ends without a message; the window keeps only the Data category.
void CMainWnd::OnCloseDatabase()
{
    CWaitCursor wait;
    UpdateNavigationPane(FALSE, 3);
    if (CItemObjMan* items = m_host.GetItemManager())
        items->Disconnect();
    UpdateTitle();
}

/*
 * Connects the task table to the support pane. The pane talks to CTaskPadBar, whose Reload records
 * whether a database is connected; that flag then gates later reloads and change notices. Loads go
 * through CTaskPadBarWnd, which takes the database, user, categories and folders from the item
 * manager.
 */
#include "ui/tasks/CTaskPadBar.h"

#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseObj.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowMessages.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/MainCommands.h"
#include "ui/tables/ITableQuestions.h"

#include <algorithm>

namespace {
// The main window's reload reasons after which the pad keeps what it shows (the database closing,
// being replaced or restored).
bool ReasonSkipsReload(int reason)
{
    return reason == 3 || reason == 9 || reason == 10 || reason == 11;
}
} // namespace

void CTaskPadBarWnd::OnTableCreated()
{
    m_table.BuildGroups();
    m_table.Relayout(TRUE);
}

HRESULT CTaskPadBarWnd::ReloadItems()
{
    CItemObjMan* items = GetConnectedItems();
    // Nothing to load counts as success, so a caller cannot tell this 0 from a completed load.
    if (!items || !m_table.GetSafeHwnd())
        return 0;
    CDbManager& db = items->GetDbManager();
    return m_table.Reload(db, db.GetSessionUserName(), &items->GetCategoryMan(), &items->GetFolderTreeStorage());
}

void CTaskPadBarWnd::OnChangeUnannounced(CUpdateObjectsParams& params)
{
    m_table.OnItemsChanged(params);
}

BOOL CTaskPadBarWnd::OnPadCommand(UINT id)
{
    if (id != cmd::kNewTask)
        return FALSE;
    if (IMainFrame* frame = GetMainFrame())
        frame->NewItem(itemkind::kTask, 0);
    // The command counts as handled even without a main window, so it does not go on to the table.
    return TRUE;
}

int CTaskPadBar::GetMinHeight() const
{
    return MulDiv(90, GetScreenDpiX(), 96);
}

void CTaskPadBar::Reload(BOOL connected, CDbManager* db, int reason)
{
    m_connected = connected && db != nullptr;
    // Losing the connection empties the table whatever the reason; the groups are rebuilt after
    // the rows are gone and before the layout measures them.
    if (!m_connected) {
        CTaskPadTable& table = GetTable();
        table.DeleteAllVisualItems();
        table.BuildGroups();
        table.Relayout(TRUE);
        table.InvalidateAll();
        return;
    }
    if (!ReasonSkipsReload(reason))
        m_wnd.ReloadItems();
}

void CTaskPadBar::ReloadSettings()
{
    if (GetTable().GetSafeHwnd())
        GetTable().ReloadSettings();
}

void CTaskPadBar::OnItemsChanged(CUpdateObjectsParams& notice)
{
    // Once disconnected the table has been emptied, and a late notice must not reach it.
    if (m_connected)
        GetTable().OnItemsChanged(notice);
}

void CTaskPadBar::RefreshToday()
{
    if (m_connected)
        m_wnd.ReloadItems();
}

void CTaskPadBar::ReloadItems()
{
    if (m_connected)
        m_wnd.ReloadItems();
}

void InstallTaskPadBar(CItemObjMan* items)
{
    // The lambda keeps the bare pointer, so the item manager must outlive the registration and the
    // pads made from it.
    SetSupportPadMaker(supportpart::kTaskPad, [items] { return std::make_unique<CTaskPadBar>(items); });
}

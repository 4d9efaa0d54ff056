/*
 * Hosts the agenda pad in the support pane and decides when it is read again. CAgendaBar receives
 * the pane's notices and passes them on while its connected flag is set; settings alone are
 * forwarded without it. CAgendaBarWnd gathers the folders and the database from the item manager
 * and hands them to ReloadAgendaPad. Single item changes and ended events go straight to the table
 * without a database read.
 */
#include "ui/calendar/CAgendaBar.h"

#include "core/windowing/WindowHelpers.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CDbTreeFolderStorage.h"
#include "items/ItemFlags.h"
#include "items/views/CUpdateObjectsParams.h"
#include "core/dates/DateTimeUtils.h"
#include "ui/calendar/AgendaEnumCallback.h"
#include "ui/calendar/CAgendaTable.h"
#include "ui/extensions/IMainFrame.h"
#include "ui/extensions/ISupportBarManager.h"
#include "ui/extensions/MainCommands.h"

namespace {

// The main window's reload reasons after which the pad keeps what it shows (the database closing,
// being replaced or restored).
bool ReasonSkipsReload(int reason)
{
    return reason == 3 || reason == 9 || reason == 10 || reason == 11;
}

// The reason of a plain refresh: what the pad shows stays where it is.
constexpr int kRefreshReason = 6;
// The same number as kStartField in CAgendaPadTable.cpp, where BuildDayRows stores each day's
// date; the two must change together.
constexpr UINT kRowDayField = 256;

// The calendar folders whose events the agenda lists: those shown in the agenda, not deleted.
CArray<CFolderInfoEx> AgendaFolders(CDbTreeFolderStorage& tree)
{
    CArray<CFolderInfo> calendars;
    tree.CollectFolders(itemkind::kEvent, calendars);
    CArray<CFolderInfoEx> folders;
    for (int i = 0; i < calendars.GetSize(); ++i) {
        const CDbTreeFolderElem* folder = tree.FindByUid(calendars[i].m_uid);
        // The setting lives on the tree element, hence the lookup by uid; a folder the tree no
        // longer finds is left out.
        if (folder && folder->m_settings.sag && calendars[i].m_folderType == foldertype::kEvents)
            folders.Add(CFolderInfoEx(calendars[i]));
    }
    return folders;
}

} // namespace

HRESULT CAgendaBarWnd::ReloadItems(bool keepRowState)
{
    CItemObjMan* items = GetConnectedItems();
    if (!items || !m_table.GetSafeHwnd())
        return 0;
    CDbManager& db = items->GetDbManager();
    return ReloadAgendaPad(m_table, db, db.GetSessionUserName(), AgendaFolders(items->GetFolderTreeStorage()),
                           &items->GetCategoryMan(), &items->GetFolderTreeStorage(), keepRowState);
}

// Takes the same way into the table as CAgendaBar::OnItemsChanged, but without that method's test
// of the connected flag.
void CAgendaBarWnd::OnChangeUnannounced(CUpdateObjectsParams& params)
{
    m_table.OnItemsUpdated(params);
}

BOOL CAgendaBarWnd::OnPadCommand(UINT id)
{
    if (id != cmd::kNewEvent)
        return FALSE;
    IMainFrame* frame = GetMainFrame();
    // The command counts as handled even when there is no main frame to open the event.
    if (!frame)
        return TRUE;
    COleDateTime day = GetCurrentDate();
    const int selected = m_table.GetFirstSelectedIndex();
    if (const CBaseVisualItem* row = selected >= 0 ? m_table.GetVisualItem(selected) : nullptr) {
        const COleDateTime rowDate = row->GetFieldDateTime(kRowDayField, COleDateTime());
        // A row without this field gives back the default date, whose value is 0, so validity
        // alone is not enough to accept it.
        if (rowDate.GetStatus() == COleDateTime::valid && rowDate.m_dt != 0)
            day = rowDate;
    }
    const COleDateTime start = CAgendaTable::WorkDayStartOn(day);
    CAgendaPadTable* table = &m_table;
    // The start time is captured by value, because this function's locals may be gone when the
    // callback runs; the table is held by pointer and must still exist then.
    frame->NewItem(itemkind::kEvent, 0, [table, start](CBaseObj& item) { table->InitNewItem(&item, &start, FALSE); });
    return TRUE;
}

int CAgendaBar::GetMinHeight() const
{
    // At 144 DPI the 90 units become 135 pixels.
    return MulDiv(90, GetScreenDpiX(), 96);
}

// The db argument only decides whether the bar counts as connected; the reading itself uses the
// item manager's database. On disconnect the rows are removed at once, so nothing from the closed
// database stays visible.
void CAgendaBar::Reload(BOOL connected, CDbManager* db, int reason)
{
    m_connected = connected && db != nullptr;
    CAgendaPadTable& table = GetTable();
    if (!m_connected) {
        if (table.GetSafeHwnd()) {
            table.DeleteAllVisualItems();
            table.Relayout(TRUE);
            table.InvalidateAll();
        }
        return;
    }
    if (!ReasonSkipsReload(reason))
        m_wnd.ReloadItems(reason == kRefreshReason);
}

void CAgendaBar::OnItemsChanged(CUpdateObjectsParams& notice)
{
    if (m_connected)
        GetTable().OnItemsUpdated(notice);
}

void CAgendaBar::RefreshToday()
{
    // Folds are remembered by position, and after a change of date each position stands for
    // another day, so they are dropped.
    if (m_connected)
        m_wnd.ReloadItems(false);
}

void CAgendaBar::OnMinute()
{
    if (m_connected && GetTable().GetSafeHwnd())
        GetTable().RemoveEndedItems();
}

void CAgendaBar::ReloadItems()
{
    if (m_connected)
        m_wnd.ReloadItems(true);
}

void CAgendaBar::ReloadSettings()
{
    // Needs a window but no connection, so settings also reach a pad that is empty.
    if (GetTable().GetSafeHwnd())
        GetTable().ReloadSettings();
}

void InstallAgendaBar(CItemObjMan* items)
{
    // The maker keeps the raw pointer, so the item manager has to outlive every later call of it.
    SetSupportPadMaker(supportpart::kAgenda, [items] { return std::make_unique<CAgendaBar>(items); });
}

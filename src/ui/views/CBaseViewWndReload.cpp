// The reload road (a whole load in one transaction, with reconnection) and the change road (the
// drawn items of changed items only) of the view base.
#include "ui/views/CBaseViewWnd.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/windowing/CWindowManager.h"
#include "db/CDbTransaction.h"
#include "db/DbOperationBoundary.h"
#include "dbman/CDbManager.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CBaseObj.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "items/views/CAddInstanceParams.h"
#include "items/views/CBaseVisualItem.h"
#include "items/views/CReloadItemsParamsNEW.h"
#include "items/views/CUpdateObjectsParams.h"
#include "items/views/CVisualItemRequest.h"
#include "items/views/IVisualItemTable.h"
#include "items/views/ItemVisualItems.h"
#include "platform/window/Cursors.h"
#include "platform/window/WindowPaint.h"
#include "platform/window/MessageCore.h"
#include "platform/window/WindowFrame.h"
#include "ui/tables/CBaseTable.h"
#include "ui/views/CBaseTableCalendar.h"
#include "ui/views/ICustomizeViewSheet.h"
#include "ui/views/ViewSession.h"

#include <chrono>
#include <new>

namespace {

// Load flag of an item whose whole content was saved (not only its reminder state).
constexpr DWORD kLoadSavedWhole = 0x02000000;

bool IsCompletedTask(const CBaseObj& item)
{
    return item.GetKind() == itemkind::kTask && item.HasStateFlags(itemstate::kTaskCompleted);
}

// The occurrence's instance date, or null for an item that is not an occurrence.
const COleDateTime* InstanceDateOf(const CBaseObj& item, COleDateTime& date)
{
    // The returned pointer refers to the caller's date, which must outlive its use. Null tells
    // RemoveItemFromTables to take every drawn item of the uid.
    if (item.GetKind() != itemkind::kEventInstance || !item.AsEvent())
        return nullptr;
    date = item.AsEvent()->GetInstanceDate();
    return &date;
}

// Shows a wait cursor while a round of loading runs.
class WaitCursor {
public:
    // IDC_WAIT is a shared system cursor, so it is never destroyed; the destructor only puts the
    // previous one back.
    WaitCursor() : m_previous(::SetCursor(::LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { ::SetCursor(m_previous); }

private:
    HCURSOR m_previous;
};

// Whether the table's folder list holds the item's folder.
bool TableShowsFolderOf(const CBaseTable& table, const CBaseObj& item)
{
    // Only the folder's uid is compared, so an item counts as shown by the table whatever category
    // entries the list holds.
    for (int i = 0; i < table.m_folders.GetSize(); ++i)
        if (table.m_folders[i].m_uid == item.GetFolderUid())
            return true;
    return false;
}

} // namespace

CDbManager* CBaseViewWnd::GetDbManager() const
{
    return m_pItems ? &m_pItems->GetDbManager() : nullptr;
}

void CBaseViewWnd::SetContext(CItemObjMan* items, const CString& userName, int accessLevel)
{
    // Only the session values change here. The tables keep their drawn items until the next load.
    m_pItems = items;
    m_strUserName = userName;
    m_nAccessLevel = accessLevel;
}

// ---- Reload road ----

HRESULT CBaseViewWnd::ReloadItems(const CReloadItemsParamsNEW& request)
{
    HRESULT hr = 0;
    // Each round repeats the whole load with the same request. The number of rounds has no limit:
    // the loop ends when a load returns something other than a lost connection, or when the
    // connection is not restored.
    for (;;) {
        WaitCursor wait;
        hr = LoadItemsInTransaction(request);
        // The item manager's own test of a broken connection: a server that went away mid-statement
        // answers with a read or write error of the connection.
        if (!IsLostConnectionCode(hr))
            break;
        GetAppLog()->LogError(hr, CString(u"The connection was lost while the view loaded its items"), CString(), 2,
                              __FILE__, __LINE__, TRUE, TRUE);
        // Any answer but 1 gives up, as does a missing item manager. The caller then gets the code
        // for an error the user has already seen, not the connection's own code.
        if (!m_pItems || m_pItems->RestoreConnection(m_hWnd) != 1)
            return QRVN_E_DB_ERROR_SHOWN;
    }
    // The count the status bar shows is the table's once it holds what was just read: a step to
    // another week or month reloads here without the canvas.
    if (SUCCEEDED(hr) && request.m_loadItems)
        UpdateStatusBarCount();
    return hr;
}

HRESULT CBaseViewWnd::LoadItemsInTransaction(const CReloadItemsParamsNEW& request)
{
    CDbManager* db = GetDbManager();
    // A view without a connected session leaves its tables as they are: LoadItems is not called
    // and no transaction is opened.
    if (!db || !db->m_connected)
        return QRVN_S_NOTHING_DONE;
    return RunDbTransaction(
        db->GetConnection(), TransactionMode::WriteNoWait,
        [&](CDbTransaction& tr) {
            // The steady clock is unaffected by changes of the system time. The measured span
            // covers LoadItems alone, not the start or the end of the transaction.
            const auto started = std::chrono::steady_clock::now();
            LoadItems(tr, request);
            const auto spent = std::chrono::steady_clock::now() - started;
            // The line is built only for a load that read items and only while the log is open.
            // Its item count is that of the active table, or 0 without one, even if the load
            // filled several tables.
            if (request.m_loadItems && GetAppLog()->IsOpen()) {
                CBaseTable* active = GetActiveTable();
                const int ms = int(std::chrono::duration_cast<std::chrono::milliseconds>(spent).count());
                QLOG_LINE(FormatLoadLogLine(request.m_sessionOpened, request.m_relayout, request.m_folderSource, m_nKind,
                                            request.m_folders.GetSize(), active ? active->GetVisualItemCount() : 0, ms),
                          0);
            }
        },
        __FILE__, __LINE__);
}

namespace {

bool SameFolderEntry(const CFolderInfo& a, const CFolderInfo& b)
{
    // A group entry never equals a plain folder entry, even when the group lies in that folder.
    // Two groups are compared by folder and category and their m_uid is ignored: folder 12 with
    // category 3 differs from folder 12 with category 4.
    const bool groupA = a.m_kind == folderkind::kLinkedFolder, groupB = b.m_kind == folderkind::kLinkedFolder;
    if (groupA != groupB)
        return false;
    return groupA ? a.m_secondId == b.m_secondId && a.m_categoryUid == b.m_categoryUid : a.m_uid == b.m_uid;
}

bool HoldsFolderEntry(const CArray<CFolderInfo>& list, const CFolderInfo& entry)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (SameFolderEntry(list[i], entry))
            return true;
    return false;
}

} // namespace

void CBaseViewWnd::BuildEnumFolderLists(const CArray<CFolderInfo>& shown, const CArray<CFolderInfo>& wanted,
                                        CArray<CFolderInfo>& add, CArray<CFolderInfo>& remove)
{
    // Both results are emptied first, so neither may be the same array as shown or wanted. The
    // second test in each loop drops duplicates: shown 1, 2, 2 and wanted 2, 3, 3 give remove 1
    // and add 3, each once.
    add.RemoveAll();
    remove.RemoveAll();
    for (int i = 0; i < shown.GetSize(); ++i)
        if (!HoldsFolderEntry(wanted, shown[i]) && !HoldsFolderEntry(remove, shown[i]))
            remove.Add(shown[i]);
    for (int i = 0; i < wanted.GetSize(); ++i)
        if (!HoldsFolderEntry(shown, wanted[i]) && !HoldsFolderEntry(add, wanted[i]))
            add.Add(wanted[i]);
}

HRESULT CBaseViewWnd::ReloadShownFolders(BOOL sessionOpened)
{
    CReloadItemsParamsNEW request;
    request.m_section = m_nSection;
    request.m_sessionOpened = sessionOpened;
    request.m_folderSource = reloadfolders::kExactly;
    GetFolderSelection(request.m_folders);
    const HRESULT hr = ReloadItems(request);
    // RDW_UPDATENOW paints the view and its children before this returns. The caller still gets
    // the load's own result, whatever the handling did with it.
    if (HandleReloadResult(m_pItems, hr, m_hWnd) && m_hWnd)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return hr;
}

BOOL CBaseViewWnd::CustomizeView()
{
    ICustomizeViewSheet* sheet = GetCustomizeViewSheet();
    CBaseTable* active = GetActiveTable();
    // Takes the first of the three table types that the active table answers to. For any other
    // table, a calendar table for example, it ends up null and nothing is customized.
    CBaseTable* table = !active ? nullptr
                        : active->AsReportTable()     ? active->AsReportTable()
                        : active->AsPeopleTable()     ? active->AsPeopleTable()
                                                      : active->AsBusinessCardTable();
    if (!sheet || !table)
        return FALSE;
    EnterModalState modal(m_hWnd);
    bool reload = false;
    if (!sheet->Run(*this, m_nViewKind, *table, reload))
        return FALSE;
    // The settings come first, so that items read again arrive in a table that already uses the
    // new ones. Without the sheet's request the items stay as loaded.
    table->ReloadSettings();
    if (reload)
        ReloadShownFolders(FALSE);
    return TRUE;
}

void CBaseViewWnd::ReloadSettings()
{
    if (CBaseTable* table = GetActiveTable())
        table->ReloadSettings();
}

void CBaseViewWnd::Refresh()
{
    // The result can be dropped because ReloadShownFolders has already handled a failure. The load
    // may have stopped to ask the user about the connection, so the window is tested again before
    // it takes the focus.
    ReloadShownFolders(FALSE);
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::SetFocus(m_hWnd);
}

// ---- Change road ----

void CBaseViewWnd::OnItemsChanged(const CUpdateObjectsParams& changes)
{
    CBaseTable* active = GetActiveTable();
    std::vector<tagSELECTEDVITEMINFOEX> selection;
    tagSELECTEDVITEMINFOEX focus{}, anchor{};
    // Saved before any change, because the drawn items of changed items are removed and made anew,
    // and a selection kept in the old ones would be lost with them.
    if (active)
        active->SaveSelection(selection, focus, anchor);
    const int flags = ProcessChangedItems(changes);
    // When nothing drawn has changed, the layout, selection and status bar count are left alone.
    if ((flags & 1) == 0)
        return;
    if ((active = GetActiveTable()) != nullptr) {
        // The order matters: the new rows get their places first, then the selection is found
        // again among them, and the repaint shows both.
        active->Relayout(TRUE);
        active->RestoreSelection(selection, focus, anchor);
        active->InvalidateAll();
    }
    UpdateStatusBarCount();
}

int CBaseViewWnd::ProcessChangedItems(const CUpdateObjectsParams& changes)
{
    const int notesMode = GetNotesTextMode();
    int flags = 0;
    for (int i = 0; i < changes.m_items.GetSize(); ++i) {
        CBaseObj* item = changes.m_items.GetAt(i);
        if (!item)
            continue;
        // A reminder change takes the cheap branch unless the item was saved whole, is deleted or
        // is a completed task. Those may have to disappear: a task just completed must leave a
        // calendar view that hides completed tasks, which a change of flags cannot do.
        if (changes.m_operation != updateop::kReminderState || item->HasLoadFlags(kLoadSavedWhole) ||
            item->HasStateFlags(itemstate::kDeleted) || IsCompletedTask(*item)) {
            COleDateTime date;
            // Removal comes before the acceptance test. An item that was deleted, moved to a
            // folder not shown or is now refused therefore leaves the tables, and bit 0 is set
            // although AddItemToTables then returns 0.
            if (RemoveItemFromTables(item->GetUid(), InstanceDateOf(*item, date), item->GetModified()))
                flags |= 1;
            flags |= AddItemToTables(TRUE, *item, notesMode);
        } else if (!item->HasLoadFlags(itemload::kChangedSinceKnown)) {
            if (UpdateItemState(*item))
                flags |= 1;
        }
    }
    return flags;
}

BOOL CBaseViewWnd::RemoveItemFromTables(int uid, const COleDateTime* instanceDate, const FILETIME& modified)
{
    BOOL removed = FALSE;
    const COleDateTime any;
    // Every table is asked, since |= does not stop at the first success. Without an instance date
    // the default date is only a filler, and the flag after it says so.
    for (CBaseTable* table : m_tables)
        removed |= table->RemoveItemVisuals(uid, instanceDate ? *instanceDate : any, instanceDate != nullptr, TRUE,
                                            modified);
    return removed;
}

int CBaseViewWnd::AddItemToTables(BOOL check, CBaseObj& item, int notesMode)
{
    CAddInstanceParams params;
    params.m_notesMode = notesMode;
    const bool occurrence = item.GetKind() == itemkind::kEventInstance;
    // A refused item returns before anything is touched here; whatever the caller removed stays
    // removed.
    if (check && !AcceptsArrivingItem(item))
        return 0;
    int result = 0;
    if (occurrence) {
        COleDateTime date;
        const BOOL deleted = item.HasStateFlags(itemstate::kDeleted);
        // A deleted occurrence takes only its own drawn item away; in print the whole series goes.
        const BOOL removed = RemoveItemFromTables(item.GetUid(), deleted && !IsPrintView() ? InstanceDateOf(item, date)
                                                                                           : nullptr,
                                                  item.GetModified());
        if (deleted)
            return removed ? 1 : 0;
        result |= removed ? 1 : 0;
    }
    for (CBaseTable* table : m_tables) {
        // Tested for each table, because acceptance only means that at least one table shows the
        // folder.
        if (!TableShowsFolderOf(*table, item))
            continue;
        params.m_table = table;
        if (AddItemOccurrences(*table, item, params))
            result |= 1;
        // All drawn items of the uid get the occurrence's stamp, not just the new one.
        // ShowInPreview relies on the row's stamp to decide whether the pane already shows this
        // version.
        if (occurrence)
            for (int i = 0; i < table->GetVisualItemCount(); ++i)
                if (CBaseVisualItem* drawn = table->GetVisualItem(i); drawn->m_uid == item.GetUid())
                    drawn->m_modified = item.GetModified();
    }
    return result;
}

BOOL CBaseViewWnd::AcceptsArrivingItem(const CBaseObj& item)
{
    // A deleted occurrence passes this test, because AddItemToTables still has to take its drawn
    // item away. It must pass the folder and view tests like any other item.
    if (item.HasStateFlags(itemstate::kDeleted) && item.GetKind() != itemkind::kEventInstance)
        return FALSE;
    return IsItemShown(item) && AcceptsItem(item);
}

BOOL CBaseViewWnd::AcceptsItem(const CBaseObj& item)
{
    if (!IsCalendarView() || !IsCompletedTask(item))
        return TRUE;
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    return !options || options->m_stc != 0; // shown unless the option says otherwise
}

BOOL CBaseViewWnd::AddItemOccurrences(CBaseTable& table, CBaseObj& item, const CAddInstanceParams& params)
{
    // A calendar table works out the occurrences of its period itself. In any other table an item
    // gets a single row, a repeating event included.
    if (CBaseTable* calendar = table.AsCalendarTable())
        return static_cast<CBaseTableCalendar*>(calendar)->AddItemOccurrences(item, params);
    CVisualItemRequest build;
    build.table = table.GetRowSource();
    build.notesMode = params.m_notesMode;
    // Without a session the row is built without categories and folders.
    if (m_pItems) {
        build.categories = &m_pItems->GetCategoryMan();
        build.folders = &m_pItems->GetFolderTreeStorage();
    }
    CBaseVisualItem* row = nullptr;
    if (!CreateVisualItem(item, &row, build) || !row)
        return FALSE;
    return table.AddVisualItem(row);
}

BOOL CBaseViewWnd::IsItemShown(const CBaseObj& item) const
{
    for (CBaseTable* table : m_tables)
        if (TableShowsFolderOf(*table, item))
            return TRUE;
    return FALSE;
}

BOOL CBaseViewWnd::UpdateItemState(const CBaseObj& item)
{
    CBaseTable* table = const_cast<CBaseViewWnd*>(this)->GetActiveTable();
    if (!table)
        return FALSE;
    BOOL changed = FALSE;
    const CBaseAlarmImpl* reminder = item.GetAlarm();
    // The loop runs on after a match, because several drawn items can share one uid, such as the
    // occurrences of a series. Only the active table is searched.
    for (int i = 0; i < table->GetVisualItemCount(); ++i) {
        CBaseVisualItem* drawn = table->GetVisualItem(i);
        if (drawn->m_uid != item.GetUid())
            continue;
        // Stamped even when no flag changes, so that the row matches the item's saved version.
        drawn->m_modified = item.GetModified();
        if (reminder && reminder->IsReminderOn()) {
            if (reminder->IsSnoozed())
                drawn->m_flags |= rowflag::kReminderSnoozed;
            else
                drawn->m_flags &= ~rowflag::kReminderSnoozed;
        } else {
            // With the reminder off or missing both bits go, since a snoozed mark has no meaning
            // without a reminder.
            drawn->m_flags &= ~(rowflag::kReminder | rowflag::kReminderSnoozed);
            if (drawn->m_kind == itemkind::kTask && IsCompletedTask(item))
                drawn->m_flags |= rowflag::kTaskCompleted;
        }
        table->InvalidateItem(drawn);
        changed = TRUE;
    }
    return changed;
}

// The table's command map: the item commands of the ribbon, the menus and the keyboard on the selected
// rows, each with its rule for being enabled; Open; the context menu that fits the table and the row
// under the pointer, and where a command chosen from it goes when the table does not handle it.

#include "ui/tables/CBaseTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "featurepack/CContextMenuManager.h"
#include "framework/CCmdUI.h"
#include "framework/CFrameWnd.h"
#include "framework/CWinApp.h"
#include "framework/MenuHandles.h"
#include "framework/MenuTracking.h"
#include "framework/Resources.h"
#include "itemman/CItemObjMan.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/InputRouting.h"
#include "platform/window/KeyboardInput.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/tables/CBaseTableReport.h"
#include "ui/tables/CDragInfo.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/TableRowMarks.h"
#include "ui/extensions/MainCommands.h"

#include <memory>

namespace {

// OnCmdMsg and both menu update functions use this one list to tell the table's commands from
// those of other windows. An id added here also needs a rule in IsCommandEnabled, where an unknown
// id is disabled, and a case in RunItemCommand, where an unknown id ends up in OnShowTimeAs.
bool IsTableItemCommand(UINT id)
{
    switch (id) {
    case cmd::kOpenItem:
    case cmd::kDeleteItem:
    case cmd::kShowAsFree:
    case cmd::kShowAsTentative:
    case cmd::kShowAsBusy:
    case cmd::kShowAsOutOfOffice:
    case cmd::kReactivateReminder:
    case cmd::kCategories:
    case cmd::kLockItem:
    case cmd::kUnlockItem:
    case cmd::kMarkComplete:
    case cmd::kCopy:
    case cmd::kCut:
    case cmd::kPaste:
    case tablecommand::kQuickPrint:
    case cmd::kSaveAsICalendar:
    case cmd::kSaveAsVCard:
    case cmd::kMoveToFolder:
    case cmd::kCopyToFolder:
        return true;
    default:
        return false;
    }
}

// The popups of the context menu resource by position.
namespace popup {
// Zero-based positions, as GetSubMenu takes them: 1 is the second popup of the resource. Inserting
// or removing a popup in the resource shifts those behind it, so these numbers have to change with
// it.
constexpr int kDayNoSelection = 1;
constexpr int kMonthNoSelection = 2;
constexpr int kContactsNoSelection = 3;
constexpr int kCardsNoSelection = 4;
constexpr int kEventsNoSelection = 5;
constexpr int kNotesNoSelection = 6;
constexpr int kTasksNoSelection = 7;
constexpr int kDeletedNoSelection = 8;
// GetContextMenuId does not return this one. TrackContextMenu compares with it to redraw the
// report header after the menu has closed.
constexpr int kReportHeader = 9;
constexpr int kAgendaNoSelection = 12;
constexpr int kAgendaPadNoSelection = 13;
constexpr int kTaskPadNoSelection = 14;
constexpr int kRemindersNoSelection = 15;
constexpr int kRemindersSelected = 16;
constexpr int kSearchNoSelection = 18;
constexpr int kSearchSelected = 19;
constexpr int kContactSelected = 21;
constexpr int kEventSelected = 22;
constexpr int kNoteSelected = 23;
constexpr int kTaskSelected = 24;
constexpr int kDeletedSelected = 25;
constexpr int kLinkedSelected = linkedrowmenu::kOnPage;
constexpr int kLinkedNoSelection = 28;
} // namespace popup

} // namespace

// Without a host or an item manager the answer is FALSE, so a caller that got TRUE may use
// m_pCommandHost and its manager without testing them again.
BOOL CBaseTable::IsDatabaseWritable()
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    return items != nullptr && items->IsConnected() && !items->GetDbManager().IsReadOnly();
}

// The one set of rules behind the ribbon state, the context menu state and the check before a
// command runs; OnCmdMsg and UpdateTableCommands both ask here. The check value is reset first, so
// a caller gets 0 on the paths that return early. Pass null when the check mark is of no interest.
BOOL CBaseTable::IsCommandEnabled(UINT id, int* check)
{
    if (check != nullptr)
        *check = 0;
    const bool selected = GetFirstSelectedIndex() != -1;
    const bool writable = IsDatabaseWritable() != FALSE;
    const bool editing = IsInplaceEditing() != FALSE;
    const bool deletedItems = m_nTableType == tabletype::kDeletedItems;
    switch (id) {
    case cmd::kOpenItem:
        return IsSingleItemSelected();
    case cmd::kDeleteItem:
        return CanDeleteItems();
    case cmd::kShowAsFree:
    case cmd::kShowAsTentative:
    case cmd::kShowAsBusy:
    case cmd::kShowAsOutOfOffice: {
        if (!selected || deletedItems || editing || !writable)
            return FALSE;
        // With several rows the command is offered without looking at their kinds, and no status
        // is checked, since the rows may differ. The stricter test below applies to a single row.
        if (GetSelectedCount() != 1)
            return TRUE;
        const CBaseVisualItem* row = GetVisualItem(GetFirstSelectedIndex());
        if (row == nullptr || row->m_kind != itemkind::kEvent || row->HasFlags(rowflag::kReadOnlyFolder))
            return FALSE;
        // Subtracting the fixed base from the id gives the status value compared with the row's,
        // so the ids of the four commands must keep their distance from the status values. With
        // the base 34890, id 34892 would be checked for a row whose status is 2.
        if (check != nullptr)
            *check = GetRowShowTimeAs(*row) == int(id) - 34890 ? 1 : 0;
        return TRUE;
    }
    case cmd::kReactivateReminder: {
        if (!writable || !IsSingleItemSelected())
            return FALSE;
        const CBaseVisualItem* row = GetVisualItem(GetFirstSelectedIndex());
        // The host needs no null test here: writable is true only when IsDatabaseWritable found a
        // host and a manager.
        CItemObjMan* items = m_pCommandHost->GetItemManager();
        // The row must have a reminder, and the table must show the items of the user the session
        // is logged on as; upper and lower case do not count in that comparison.
        return row != nullptr && row->HasFlags(rowflag::kReminder) &&
               GetUserName().CompareNoCase(items->GetDbManager().GetSessionUserName()) == 0;
    }
    case cmd::kCategories:
        // CanDeleteItems already covers the connection, the read-only database, an empty selection
        // and in-place editing, so just the table type is left to test. Cut below relies on it in
        // the same way.
        return CanDeleteItems() && !deletedItems;
    case cmd::kLockItem:
    case cmd::kUnlockItem:
        // Both commands are offered alike, whether the selected rows are locked or not, and in the
        // deleted items too.
        return selected && !editing && writable;
    case cmd::kMarkComplete:
        return GetSelectedCount() > 0 && !deletedItems && !editing && writable;
    case cmd::kCopy:
        // Copying changes nothing in the database, so unlike its neighbours it does not ask for a
        // writable one.
        return selected && !editing;
    case cmd::kCut:
        return CanDeleteItems() && !deletedItems;
    case cmd::kPaste:
        return writable && !deletedItems && !editing && CanPaste();
    case tablecommand::kQuickPrint:
        return selected;
    case cmd::kMoveToFolder:
        // Moving is allowed in the deleted items table, which takes an item back out of it;
        // copying from there is not.
        return CanDeleteItems() && !editing;
    case cmd::kCopyToFolder:
        return selected && writable && !deletedItems && !editing;
    case cmd::kSaveAsICalendar:
    case cmd::kSaveAsVCard: {
        // The first selected row alone decides, also when several rows are selected. Contacts go
        // with the vCard command, events and tasks with the iCalendar one, and a note with
        // neither.
        const CBaseVisualItem* row = GetVisualItem(GetFirstSelectedIndex());
        if (row == nullptr)
            return FALSE;
        if (id == cmd::kSaveAsVCard)
            return row->m_kind == itemkind::kContact;
        return row->m_kind == itemkind::kEvent || row->m_kind == itemkind::kTask;
    }
    default:
        return FALSE;
    }
}

// Does not test whether the command is allowed; OnCmdMsg asks IsCommandEnabled before it calls
// this. The id has to be one that IsTableItemCommand accepts.
void CBaseTable::RunItemCommand(UINT id)
{
    switch (id) {
    case cmd::kOpenItem: OnOpenItem(); break;
    case cmd::kDeleteItem: OnDeleteItems(); break;
    case cmd::kReactivateReminder: OnReactivateReminder(); break;
    case cmd::kCategories: OnCategories(); break;
    case cmd::kLockItem: OnLockItem(TRUE); break;
    case cmd::kUnlockItem: OnLockItem(FALSE); break;
    case cmd::kMarkComplete: OnMarkComplete(); break;
    case cmd::kCopy: OnCopy(TRUE); break;
    case cmd::kCut: OnCopy(FALSE); break;
    case cmd::kPaste: OnPaste(); break;
    case tablecommand::kQuickPrint: OnQuickPrint(); break;
    case cmd::kSaveAsICalendar: OnSaveAs(FALSE); break;
    case cmd::kSaveAsVCard: OnSaveAs(TRUE); break;
    case cmd::kMoveToFolder: OnMoveCopyToFolder(FALSE); break;
    case cmd::kCopyToFolder: OnMoveCopyToFolder(TRUE); break;
    // The four status commands have no cases of their own and arrive here, with the id telling
    // OnShowTimeAs which status was chosen.
    default: OnShowTimeAs(id); break;
    }
}

BOOL CBaseTable::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo)
{
    // Without a host the table's commands cannot be judged or run, so they take the base class
    // route like any foreign id or notification code.
    if ((code != CN_COMMAND && code != CN_UPDATE_COMMAND_UI) || !IsTableItemCommand(id) || m_pCommandHost == nullptr)
        return CBaseWnd::OnCmdMsg(id, code, extra, handlerInfo);
    // With handler info the caller only asks who would handle the command. The answer names the
    // table and must come before the code below, or the question would run the command.
    if (handlerInfo != nullptr) {
        handlerInfo->pTarget = this;
        handlerInfo->pmf = nullptr;
        return TRUE;
    }
    int check = 0;
    const BOOL enabled = IsCommandEnabled(id, &check);
    if (code == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(extra);
        ui->Enable(enabled);
        // This range test relies on the four status ids being consecutive. Other commands keep
        // whatever check state their control has.
        if (id >= cmd::kShowAsFree && id <= cmd::kShowAsOutOfOffice)
            ui->SetCheck(check);
        return TRUE;
    }
    // A key or a stale menu may ask for a command the state no longer allows.
    if (enabled)
        RunItemCommand(id);
    // A disabled command also counts as handled, so the route ends here and no other window runs
    // it in the table's place.
    return TRUE;
}

// The selected rows go as a drag would carry them, to the folder the host asks for.
void CBaseTable::OnMoveCopyToFolder(BOOL copy)
{
    // When the drag does not start there is nothing to end. Once it has started, CDragInfo::End
    // below must be reached on each path, even when no objects could be collected.
    if (!StartDrag(dragkind::kMouse))
        return;
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag != nullptr && CollectDragObjects())
        m_pCommandHost->TransferToFolder(*this, *drag, copy);
    CDragInfo::End();
}

// The Delete key counts as used even when nothing may be deleted, so it is not passed on to
// another handler.
BOOL CBaseTable::OnItemKey(UINT key)
{
    if (key != VK_DELETE)
        return FALSE;
    if (CanDeleteItems())
        OnDeleteItems();
    return TRUE;
}

// ---- Open ---------------------------------------------------------------------------------------------

void CBaseTable::OnOpenItem()
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    const int first = GetFirstSelectedIndex();
    if (items == nullptr || first < 0) {
        MessageBeep(MB_ICONWARNING);
        return;
    }
    ReleaseRefreshLock hold(items);
    // OpenItem works on a copy of the row, so it does not depend on the list keeping that row
    // object while the item is loaded and opened.
    std::unique_ptr<CBaseVisualItem> row(GetVisualItem(first)->Clone());
    OpenItem(*row);
}

// A recurring event opens as the single occurrence in calendar tables and among the reminders.
// Holding Shift opens the series instead: GetKeyState is negative while the key is down.
BOOL CBaseTable::OpensOccurrence(const CBaseVisualItem& row)
{
    return row.m_kind == itemkind::kEvent && row.HasFlags(rowflag::kRecurring) &&
           (IsCalendarTable() || m_nTableType == tabletype::kReminders) && GetKeyState(VK_SHIFT) >= 0;
}

// Loads the row's item, checks it against what the row knew, and gives it to the host to show.
// Returns 0 when the item was handed over, QRVN_S_NOTHING_DONE without an item manager, or else
// the code of the failed check, which has then already been reported to the user.
HRESULT CBaseTable::OpenItem(const CBaseVisualItem& row)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    const BOOL occurrence = OpensOccurrence(row);
    CNewObjContainer holder(row.m_kind);
    CBaseObj* item = holder.GetObj();
    if (item == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item for the row");
    tablerow::IdentifyRowItem(*item, row, GetUserName());
    // The start date selects the occurrence to load; 0.0 stands for the item as a whole.
    CLoadItemParams load(occurrence ? row.m_start.m_dt : 0.0, item, occurrence);
    tablerow::SetKnownModified(load, row);
    CUpdateObjectsParams notice(itemop::kOpen, 1, 1);
    CRefusalCounters counters;
    HRESULT checked =
        CheckItemOperation(items->GetItemForEdit(holder, load), &notice.m_items, counters, &load, itemop::kOpen,
                           *item, row.m_modified);
    // Deleted and linked items open as they are, whoever changed them.
    if (checked == QRVN_E_ITEMS_REFUSED &&
        (m_nTableType == tabletype::kDeletedItems || m_nTableType == tabletype::kLinkedItems))
        checked = 0;
    // Nothing opens after a failed check. What the check collected in the notice is broadcast
    // before the message appears, so the other views do not wait for the user to close it.
    if (checked != 0) {
        notice.m_notifyReminders = item->GetAlarm() != nullptr ? 1 : 0;
        if (notice.IsWorthBroadcasting())
            m_pCommandHost->UpdateObjects(notice);
        ReportItemOperationResult(checked, counters, itemop::kOpen, TRUE, TRUE, m_hWnd);
        return checked;
    }
    const BOOL readOnly = items->GetDbManager().IsReadOnly() || item->HasStateFlags(itemstate::kDeleted);
    // Detach gives the loaded item to the host. Nothing here may touch it afterwards, which is why
    // readOnly is worked out first.
    m_pCommandHost->OpenItem(holder.Detach(), row.m_start, occurrence, readOnly);
    return 0;
}

// ---- Context menus -------------------------------------------------------------------------------------

int CBaseTable::GetContextMenuId(CPoint point)
{
    // The index stays -1 for an empty table and for a click beside the rows. The point (-1, -1)
    // means that the menu was called by keyboard, and then the first selected row counts instead
    // of the pointer.
    int index = -1;
    if (m_items.GetSize() > 0) {
        if (point.x == -1 && point.y == -1)
            index = GetFirstSelectedIndex();
        else
            HitTest(point, &index);
    }
    const CBaseVisualItem* row = index >= 0 ? GetVisualItem(index) : nullptr;
    // These four tables have menus of their own that depend on whether there is a row, not on its
    // kind, so they must be settled before the kind is looked at. A contact found by a search gets
    // popup 19, not 21.
    switch (m_nTableType) {
    case tabletype::kDeletedItems: return row ? popup::kDeletedSelected : popup::kDeletedNoSelection;
    case tabletype::kSearch: return row ? popup::kSearchSelected : popup::kSearchNoSelection;
    case tabletype::kLinkedItems: return row ? popup::kLinkedSelected : popup::kLinkedNoSelection;
    case tabletype::kReminders: return row ? popup::kRemindersSelected : popup::kRemindersNoSelection;
    default: break;
    }
    if (row != nullptr) {
        switch (row->m_kind) {
        case itemkind::kEvent: return popup::kEventSelected;
        case itemkind::kContact: return popup::kContactSelected;
        case itemkind::kNote: return popup::kNoteSelected;
        case itemkind::kTask: return popup::kTaskSelected;
        default: break;
        }
    }
    // Reached without a row, or with a row of a kind that has no menu; then the table type
    // decides. For -1 GetSubMenu finds no popup, and TrackContextMenu returns 0 without showing
    // anything.
    switch (m_nTableType) {
    case tabletype::kMultiDay: return popup::kDayNoSelection;
    case tabletype::kMonth: return popup::kMonthNoSelection;
    case tabletype::kAgenda: return popup::kAgendaNoSelection;
    case tabletype::kContacts:
    case tabletype::kPeople: return popup::kContactsNoSelection;
    case tabletype::kBusinessCards: return popup::kCardsNoSelection;
    case tabletype::kEvents: return popup::kEventsNoSelection;
    case tabletype::kNotes: return popup::kNotesNoSelection;
    case tabletype::kTasks: return popup::kTasksNoSelection;
    case tabletype::kAgendaPad: return popup::kAgendaPadNoSelection;
    case tabletype::kTaskPad: return popup::kTaskPadNoSelection;
    default: return -1;
    }
}

namespace {

// Enables and checks the table's own commands in the menu (and its submenus) as the command update
// rules say; the other commands belong to the windows that handle them and stay as they are.
void UpdateTableCommands(CBaseTable& table, HMENU menu)
{
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        // Submenus are entered first, because GetMenuItemID gives -1 for an entry that opens one.
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            UpdateTableCommands(table, sub);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        if (id == UINT(-1) || !IsTableItemCommand(id))
            continue;
        int check = 0;
        const BOOL enabled = table.IsCommandEnabled(id, &check);
        ::EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
        ::CheckMenuItem(menu, UINT(i), MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
    }
}

// The commands of the menu that are not the table's, as the route the chosen command takes offers
// them (RouteMenuCommand: the parent, the program's main window, the parent's frame): the first that
// runs the command says whether it is enabled and checked; one that nobody runs is disabled.
void UpdateRoutedCommands(HMENU menu, CWnd* parent)
{
    CWnd* main = AfxGetMainWnd();
    CWnd* frame = parent && parent->m_hWnd ? parent->GetParentFrame() : nullptr;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu, i)) {
            UpdateRoutedCommands(sub, parent);
            continue;
        }
        const UINT id = ::GetMenuItemID(menu, i);
        // Separators have the id 0. The table's own commands were already set by
        // UpdateTableCommands, and leaving them out here keeps the two passes from overwriting
        // each other.
        if (id == 0 || id == UINT(-1) || IsTableItemCommand(id))
            continue;
        CommandOffer offer;
        // This is the state that stays when none of the windows handles the command, so the entry
        // is greyed.
        offer.enabled = FALSE;
        // The order must match RouteMenuCommand. Otherwise the menu would show the state of one
        // window while another one runs the command.
        for (CWnd* target : {parent, main, frame}) {
            if (!target || !target->m_hWnd)
                continue;
            if (const CommandOffer found = QueryCommandOffer(*target, id); found.handled) {
                offer = found;
                break;
            }
        }
        ::EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (offer.enabled ? MF_ENABLED : MF_GRAYED));
        // A negative check value means that the window said nothing about a check mark, so the one
        // from the resource stays.
        if (offer.check >= 0)
            ::CheckMenuItem(menu, UINT(i), MF_BYPOSITION | (offer.check ? MF_CHECKED : MF_UNCHECKED));
        if (offer.hasText) {
            CCmdUI item;
            item.m_nID = id;
            item.m_nIndex = UINT(i);
            item.m_pMenu = menu;
            item.SetText(offer.text.GetString());
        }
    }
}

} // namespace

void CBaseTable::NotifyParent(int popup, int x, int y)
{
    TrackContextMenu(GetParent(), popup, x, y);
}

// Shows the popup at the given position and sends the chosen command on its way. Returns the
// chosen id, or 0 when the menu could not be shown or was closed without a choice; an id does not
// mean that a window handled the command.
UINT CBaseTable::TrackContextMenu(CWnd* parent, int popup, int x, int y)
{
    if (m_hWnd == nullptr || parent == nullptr || !::IsWindow(parent->GetSafeHwnd()))
        return 0;
    HMENU resource = LoadMenuW(nullptr, kContextMenuResource);
    // The popup belongs to the loaded resource, so destroying the resource after tracking frees
    // both. The popup itself must not be destroyed separately.
    HMENU menu = resource ? ::GetSubMenu(resource, popup) : nullptr;
    if (menu == nullptr) {
        if (resource)
            ::DestroyMenu(resource);
        return 0;
    }
    if (m_pCommandHost != nullptr)
        UpdateTableCommands(*this, menu);
    UpdateRoutedCommands(menu, parent);
    UINT chosen = 0;
    if (CContextMenuManager* menus = CContextMenuManager::GetInstance())
        chosen = menus->TrackPopupMenu(menu, x, y, this);
    else
        chosen = UINT(::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, x, y, 0,
                                       m_hWnd, nullptr));
    ::DestroyMenu(resource);
    // The header shows the column the menu was for until it is drawn again.
    if (popup == popup::kReportHeader)
        if (HWND header = ::GetDlgItem(m_hWnd, kReportHeaderId))
            ::RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // The table or the parent may be gone once the menu is closed.
    if (chosen != 0 && ::IsWindow(m_hWnd) && ::IsWindow(parent->GetSafeHwnd()))
        RouteMenuCommand(chosen, parent);
    return chosen;
}

// Offers the command to the parent, then the main window, then the parent's frame, and stops at
// the first that answers WM_COMMAND with a nonzero result. Without a main window nothing is sent
// at all.
BOOL CBaseTable::RouteMenuCommand(UINT id, CWnd* parent)
{
    if (id == 0 || m_hWnd == nullptr || !::IsWindow(m_hWnd))
        return FALSE;
    CWnd* main = AfxGetMainWnd();
    if (main == nullptr || main->m_hWnd == nullptr)
        return FALSE;
    if (parent != nullptr && parent->m_hWnd != nullptr && parent->SendMessage(WM_COMMAND, id, 0) != 0)
        return TRUE;
    if (main->SendMessage(WM_COMMAND, id, 0) != 0)
        return TRUE;
    // The parent's handle is tested again because the messages just sent may have closed its
    // window.
    CFrameWnd* frame = parent != nullptr && parent->m_hWnd != nullptr ? parent->GetParentFrame() : nullptr;
    return frame != nullptr && frame->SendMessage(WM_COMMAND, id, 0) != 0;
}

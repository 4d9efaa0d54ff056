// The table commands that change the selected rows' items in place (lock and unlock): each item is
// loaded, checked, kept for the undo step, changed and saved; the changes form one "Editing" step.

#include "ui/tables/CBaseTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CItemChangeRecord.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/TableRowMarks.h"

#include <functional>

namespace {

// What one change command does to each item it takes.
struct ItemChange {
    int operation = itemop::kOther;
    DWORD fieldMask = 0;
    DWORD changeFlags = 0;
    // Whether the command takes the row at all.
    std::function<bool(const CBaseVisualItem&)> takes;
    // Changes the loaded item; false when it needs no change.
    std::function<bool(CBaseObj&)> change;
};

// The shared pattern: load, check, keep, change, save, record; then announce, report and push the step.
HRESULT ChangeRows(CBaseTable& table, ITableCommandHost& host, CItemObjMan& items, CVisualItemList& rows,
                   const ItemChange& command)
{
    CEditStepRecorder recorder(items, editaction::kEdit);
    CUpdateObjectsParams notice(command.operation, 1, 1);
    CRefusalCounters counters;
    HRESULT last = 0;
    if (GetAppLog()->IsOpen()) {
        CString line;
        line.Format(u"<src> %d", table.m_nTableType);
        GetAppLog()->WriteLine(line, 1, __FILE__, __LINE__);
    }
    for (int i = 0; i < rows.GetSize(); ++i) {
        CBaseVisualItem& row = *rows.GetAt(i);
        if (row.HasState(tablerow::kHandled))
            continue;
        if (row.HasState(tablerow::kRefused)) {
            last = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        if (!command.takes(row))
            continue;
        CNewObjContainer holder(row.m_kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr) {
            last = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item for the row");
            break;
        }
        item->SetUid(row.m_uid);
        item->SetFolderUid(row.m_folderUid);
        if (const CString user = table.GetUserName(); !user.IsEmpty())
            item->SetCurrentUser(user);
        CLoadItemParams load(0.0, item, 0);
        load.m_value1 = int(row.m_modified.dwLowDateTime);
        load.m_value2 = int(row.m_modified.dwHighDateTime);
        const HRESULT loaded = items.GetItemForEdit(holder, load);
        const HRESULT checked =
            CheckItemOperation(loaded, &notice.m_items, counters, &load, command.operation, *item, row.m_modified);
        if (checked != 0) {
            last = checked;
            if (checked != QRVN_E_ITEMS_REFUSED)
                break;
            tablerow::MarkSeriesRowsHandled(rows, i, row.m_uid);
            continue;
        }
        CEditObjInfo entry = CEditStepRecorder::Before(*item, command.fieldMask, command.changeFlags);
        if (!command.change(*item))
            continue;
        const HRESULT saved = items.SaveItem(holder, COleDateTime(), FALSE, command.fieldMask, command.changeFlags);
        if (saved != 0) {
            last = ClassifyItemOperationError(saved, &notice.m_items, counters, command.operation, item);
            if (last != QRVN_E_ITEMS_REFUSED)
                break;
            continue;
        }
        tablerow::MarkSeriesRowsHandled(rows, i, row.m_uid);
        notice.m_items.Add(item->Clone());
        if (items.IsItemInGoogleFolder(*item))
            notice.m_notifySync = 1;
        if (item->HasStateFlags(itemstate::kDeleted))
            QLOG_LINE(u"Changed item now deleted: not recorded", 2);
        else
            recorder.Succeeded(std::move(entry), editcode::kChanged, *item);
    }
    if (notice.IsWorthBroadcasting())
        host.UpdateObjects(notice);
    if (last != 0)
        ReportItemOperationResult(last, counters, command.operation, rows.GetSize() == 1, TRUE, table.m_hWnd);
    recorder.Finish();
    return last;
}

} // namespace

HRESULT CBaseTable::SetItemsLocked(BOOL lock, CVisualItemList& rows)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    ItemChange command;
    command.operation = itemop::kLock;
    command.changeFlags = changemask::kChangeLocked;
    command.takes = [lock](const CBaseVisualItem& row) { return row.HasFlags(rowflag::kLocked) != (lock != FALSE); };
    command.change = [lock](CBaseObj& item) {
        if (item.HasStateFlags(itemstate::kLocked) == (lock != FALSE))
            return false;
        if (lock)
            item.SetStateFlags(itemstate::kLocked);
        else
            item.ClearStateFlags(itemstate::kLocked);
        return true;
    };
    return ChangeRows(*this, *m_pCommandHost, *items, rows, command);
}

void CBaseTable::OnLockItem(BOOL lock)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return;
    ReleaseRefreshLock hold(items);
    CVisualItemList rows(true);
    if (GetSelectedObjects(rows, kAnyItemKind, FALSE) > 0)
        SetItemsLocked(lock, rows);
}

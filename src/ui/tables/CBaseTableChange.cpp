// The table commands that change the selected rows' items in place (lock and unlock): each item is
// loaded, checked, kept for the undo step, changed and saved; the changes form one "Editing" step.

#include "ui/tables/CBaseTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodes.h"
#include "core/windowing/CWindowManager.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/TableRowMarks.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// What one change command does to each item it takes.
struct ItemChange {
    int operation = itemop::kOther;
    DWORD fieldMask = 0;
    DWORD changeFlags = 0;
    // Rows of locked items are refused before loading.
    bool refuseLocked = false;
    // Whether the command takes the row at all (it may ask which occurrence).
    std::function<bool(CBaseVisualItem&)> takes;
    // Changes the loaded item of the row at the index (occurrences are kept in the entry); false when it
    // needs no change.
    std::function<bool(CBaseObj&, int, CEditObjInfo&)> change;
};

// Set on an event whose changed occurrences the save writes with it.
constexpr DWORD kSavingChangedOccurrences = 0x00010000;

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
        if (command.refuseLocked && row.HasFlags(rowflag::kLocked)) {
            ++counters.locked;
            last = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        CNewObjContainer holder(row.m_kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr) {
            last = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item for the row");
            break;
        }
        tablerow::IdentifyRowItem(*item, row, table.GetUserName());
        CLoadItemParams load(0.0, item, 0);
        tablerow::SetKnownModified(load, row);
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
        if (!command.change(*item, i, entry))
            continue;
        HRESULT saved = 0;
        if (CEventObj* event = item->AsEvent(); event != nullptr && item->HasLoadFlags(kSavingChangedOccurrences)) {
            saved = items.SaveEvent(*event, COleDateTime(), FALSE,
                                    command.fieldMask | changemask::kFieldSeriesUnchanged, command.changeFlags);
            item->ClearLoadFlags(kSavingChangedOccurrences);
        } else {
            saved = items.SaveItem(holder, COleDateTime(), FALSE, command.fieldMask, command.changeFlags);
        }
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

// A command on the selected rows of the kind: under the notification hold, with the rows collected.
template <typename Run>
void RunOnSelection(CBaseTable& table, int kind, BOOL distinctOccurrences, Run run)
{
    ITableCommandHost* host = table.GetCommandHost();
    CItemObjMan* items = host ? host->GetItemManager() : nullptr;
    if (items == nullptr)
        return;
    ReleaseRefreshLock hold(items);
    CVisualItemList rows(true);
    if (table.GetSelectedObjects(rows, kind, distinctOccurrences) > 0)
        run(rows);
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
    command.takes = [lock](CBaseVisualItem& row) { return row.HasFlags(rowflag::kLocked) != (lock != FALSE); };
    command.change = [lock](CBaseObj& item, int, CEditObjInfo&) {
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
    RunOnSelection(*this, kAnyItemKind, FALSE, [&](CVisualItemList& rows) { SetItemsLocked(lock, rows); });
}

HRESULT CBaseTable::SetShowTimeAs(int value, CVisualItemList& rows)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    const bool calendar = IsCalendarTable() != FALSE;
    int recurringRows = 0;
    for (const CBaseVisualItem* row : rows)
        if (row->m_kind == itemkind::kEvent && row->HasFlags(rowflag::kRecurring) && !row->HasFlags(rowflag::kLocked))
            ++recurringRows;
    // Rows whose occurrence (not series) changes; the answer kept through the apply-to-all check box.
    std::vector<char> occurrenceRows(size_t(rows.GetSize()), 0);
    int remembered = -1;
    ITableCommandHost& host = *m_pCommandHost;

    ItemChange command;
    command.operation = itemop::kShowTimeAs;
    command.fieldMask = changemask::kFieldShowTimeAs;
    command.changeFlags = 0x8;
    command.refuseLocked = true;
    command.takes = [&](CBaseVisualItem& row) {
        if (row.m_kind != itemkind::kEvent)
            return false;
        if (!row.HasFlags(rowflag::kRecurring) || row.HasFlags(rowflag::kLocked))
            return true;
        int answer = recurringanswer::kOccurrence;
        if (!calendar) {
            answer = row.HasFlags(rowflag::kOccurrence) ? recurringanswer::kOccurrence : recurringanswer::kSeries;
        } else if (remembered == -2) {
            return false;
        } else if (remembered >= 0) {
            answer = remembered;
        } else {
            BOOL applyToAll = FALSE;
            answer = host.AskRecurringAction(recurringmode::kModify, itemkind::kEvent, row.GetDisplayText(),
                                             recurringRows > 1, applyToAll);
            if (applyToAll)
                remembered = answer == recurringanswer::kCancel ? -2 : answer;
        }
        if (answer == recurringanswer::kCancel)
            return false;
        for (int i = 0; i < rows.GetSize(); ++i)
            if (rows.GetAt(i) == &row)
                occurrenceRows[size_t(i)] = answer != recurringanswer::kSeries;
        return true;
    };
    command.change = [&](CBaseObj& item, int index, CEditObjInfo& entry) {
        CEventObj& event = *item.AsEvent();
        if (!occurrenceRows[size_t(index)]) {
            if (event.GetShowTimeAs() == value)
                return false;
            event.SetShowTimeAs(BYTE(value));
            return true;
        }
        // This occurrence and every later selected one of the same event change in one save.
        bool changed = false;
        for (int i = index; i < rows.GetSize(); ++i) {
            CBaseVisualItem& row = *rows.GetAt(i);
            if (row.m_uid != event.GetUid() ||
                (i > index && (row.HasState(tablerow::kHandled | tablerow::kRefused) || !row.HasFlags(rowflag::kRecurring))))
                continue;
            row.m_state |= tablerow::kHandled;
            COleDateTime date = row.m_start;
            if (!event.IsAllDay() && !event.GetTimes().LocalToStartZone(date))
                date = row.m_start;
            CEventInstance* exception = event.GetException(date, TRUE);
            if (exception == nullptr || event.GetOccurrenceShowTimeAs(exception) == value)
                continue;
            CEditStepRecorder::KeepOccurrence(entry, event, date);
            exception->SetShowTimeAs(TRUE, BYTE(value));
            exception->SetChangeFlags(exceptionchange::kChanged);
            changed = true;
        }
        if (changed)
            event.SetLoadFlags(kSavingChangedOccurrences);
        return changed;
    };
    return ChangeRows(*this, host, *items, rows, command);
}

void CBaseTable::OnShowTimeAs(UINT commandId)
{
    if (commandId < 34891 || commandId > 34894)
        return;
    RunOnSelection(*this, itemkind::kEvent, TRUE,
                   [&](CVisualItemList& rows) { SetShowTimeAs(int(commandId) - 34890, rows); });
}

HRESULT CBaseTable::EditCategories(CVisualItemList& rows)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    struct Loaded {
        std::unique_ptr<CNewObjContainer> holder;
        CEditObjInfo entry;
    };
    std::vector<Loaded> loaded;
    CRefusalCounters counters;
    CUpdateObjectsParams notice(itemop::kCategories, 1, 1);
    HRESULT last = 0;
    for (CBaseVisualItem* row : rows) {
        auto holder = std::make_unique<CNewObjContainer>(row->m_kind);
        CBaseObj* item = holder->GetObj();
        if (item == nullptr) {
            last = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item for the row");
            break;
        }
        tablerow::IdentifyRowItem(*item, *row, GetUserName());
        CLoadItemParams load(0.0, item, 0);
        tablerow::SetKnownModified(load, *row);
        const HRESULT checked = CheckItemOperation(items->GetItemForEdit(*holder, load), &notice.m_items, counters,
                                                   &load, itemop::kCategories, *item, row->m_modified);
        if (checked != 0) {
            last = checked;
            if (checked != QRVN_E_ITEMS_REFUSED)
                break;
            continue;
        }
        CEditObjInfo entry = CEditStepRecorder::Before(*item, 0, changemask::kChangeCategories);
        loaded.push_back(Loaded{std::move(holder), std::move(entry)});
    }

    CEditStepRecorder recorder(*items, editaction::kEdit);
    // A failure that ended the loading (not a refusal) shows no dialog: it is reported below.
    if (!loaded.empty() && (last == 0 || last == QRVN_E_ITEMS_REFUSED)) {
        std::vector<CBaseObj*> chosen;
        for (Loaded& held : loaded)
            chosen.push_back(held.holder->GetObj());
        int answer = IDCANCEL;
        {
            EnterModalState modal(m_hWnd);
            answer = m_pCommandHost->EditCategories(chosen);
        }
        if (answer != IDOK)
            return QRVN_S_NOTHING_DONE;
        for (Loaded& held : loaded) {
            CBaseObj& item = *held.holder->GetObj();
            if (!item.HasLoadFlags(itemload::kCarriesChange))
                continue;
            item.ClearLoadFlags(itemload::kCarriesChange);
            if (const CString user = GetUserName(); !user.IsEmpty())
                item.SetCurrentUser(user);
            const HRESULT saved =
                items->SaveItem(*held.holder, COleDateTime(), FALSE, 0, changemask::kChangeCategories);
            if (saved != 0) {
                last = ClassifyItemOperationError(saved, &notice.m_items, counters, itemop::kCategories, &item);
                if (last != QRVN_E_ITEMS_REFUSED)
                    break;
                continue;
            }
            notice.m_items.Add(item.Clone());
            recorder.Succeeded(std::move(held.entry), editcode::kChanged, item);
        }
    }
    if (notice.IsWorthBroadcasting())
        m_pCommandHost->UpdateObjects(notice);
    if (last != 0)
        ReportItemOperationResult(last, counters, itemop::kCategories, rows.GetSize() == 1, TRUE, m_hWnd);
    recorder.Finish();
    return last;
}

void CBaseTable::OnCategories()
{
    RunOnSelection(*this, kAnyItemKind, FALSE, [&](CVisualItemList& rows) { EditCategories(rows); });
}

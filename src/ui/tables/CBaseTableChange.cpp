// The table commands that change the selected rows' items in place (lock and unlock, show-time-as,
// categories, mark complete, re-activate reminder): each item is loaded, checked, kept for the undo step,
// changed and saved; the changes form one "Editing" step (re-activating a reminder records none).

#include "ui/tables/CBaseTable.h"

#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CWindowManager.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/TableRowMarks.h"
#include "ui/extensions/MainCommands.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// What a command's change made of the loaded item.
enum class Outcome {
    Unchanged, // nothing to save: the next row
    Changed,   // save it
    Stop,      // the command ends at once, announcing nothing
};

// What one change command does to each item it takes.
struct ItemChange {
    // Passed to the access check, the error classification, the notice and the final report, so
    // all four speak of the same command.
    int operation = itemop::kOther;
    // Both masks go into the undo entry and into the default saves. A command with its own save
    // callback picks its own words there, and these two then serve the undo entry alone.
    DWORD fieldMask = 0;
    DWORD changeFlags = 0;
    // Rows of locked items are refused before loading.
    bool refuseLocked = false;
    // Whether the command takes the row at all (it may ask which occurrence).
    std::function<bool(CBaseVisualItem&)> takes;
    // Changes the loaded item of the row at the index (occurrences are kept in the entry).
    std::function<Outcome(CBaseObj&, int, CEditObjInfo&)> change;
    // Saves the changed item when the command saves its own way (null: with the command's words).
    std::function<HRESULT(CNewObjContainer&, const CBaseVisualItem&)> save;
    // After a successful save, before the item is recorded: what else the command announces and records.
    std::function<void(CBaseObj&, CUpdateObjectsParams&, CEditStepRecorder&)> saved;
    // Whether the changes form an undo step.
    bool record = true;
    // The code an item that the save moved into the deleted items is recorded with (0: not recorded).
    int deletedCode = 0;
};

// The words a completed task is saved with: its state as a whole; a split task's both parts.
constexpr DWORD kCompletedTaskFields = 0xD00;
constexpr DWORD kSplitTaskFields = 0xCC0;

// Set on an event whose changed occurrences the save writes with it.
constexpr DWORD kSavingChangedOccurrences = 0x00010000;

// The shared pattern: load, check, keep, change, save, record; then announce, report and push the step.
HRESULT ChangeRows(CBaseTable& table, ITableCommandHost& host, CItemObjMan& items, CVisualItemList& rows,
                   const ItemChange& command)
{
    // Declared outside the loop so that every recorded row lands in the same step. The step is
    // closed by Finish at the end, after the notice and the report.
    CEditStepRecorder recorder(items, editaction::kEdit);
    CUpdateObjectsParams notice(command.operation, 1, 1);
    CRefusalCounters counters;
    // Holds the latest refusal or failure and is not cleared by a later success. With three rows
    // of which the second is refused, the first and third are saved and announced, and the refusal
    // is still reported and returned.
    HRESULT last = 0;
    if (GetAppLog()->IsOpen()) {
        CString line;
        line.Format(u"<src> %d", table.m_nTableType);
        GetAppLog()->WriteLine(line, 1, __FILE__, __LINE__);
    }
    for (int i = 0; i < rows.GetSize(); ++i) {
        CBaseVisualItem& row = *rows.GetAt(i);
        // The flag can be set while this loop runs: the show-time-as change marks later rows whose
        // occurrences it has already put into its own save, and those must not be loaded and saved
        // again.
        if (row.HasState(tablerow::kHandled))
            continue;
        // A row marked as refused beforehand is not loaded. It adds nothing to the counters here
        // but still makes the command end with the refusal code.
        if (row.HasState(tablerow::kRefused)) {
            last = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        // Asked before the lock test, so a command can pass over a row silently without it
        // counting as a refusal. The callback must therefore accept locked rows if they are to be
        // counted below.
        if (!command.takes(row))
            continue;
        if (command.refuseLocked && row.HasFlags(rowflag::kLocked)) {
            ++counters.locked;
            last = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        // A fresh holder per row. The item it provides is valid for this round, which is why
        // whatever outlives the round is given a clone.
        CNewObjContainer holder(row.m_kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr) {
            last = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item for the row");
            break;
        }
        // The blank item has to be given the row's identity before the load, because the load
        // parameters point at this same item and have nothing else that tells which one to fetch.
        tablerow::IdentifyRowItem(*item, row, table.GetUserName());
        CLoadItemParams load(0.0, item, 0);
        tablerow::SetKnownModified(load, row);
        const HRESULT loaded = items.GetItemForEdit(holder, load);
        // The load result is not tested here but handed on to the check, so a failed load and a
        // forbidden operation come back through one code. Zero means go on, a refusal skips the
        // row, and anything else ends the loop.
        const HRESULT checked =
            CheckItemOperation(loaded, &notice.m_items, counters, &load, command.operation, *item, row.m_modified);
        if (checked != 0) {
            last = checked;
            if (checked != QRVN_E_ITEMS_REFUSED)
                break;
            tablerow::MarkSeriesRowsHandled(rows, i, row.m_uid);
            continue;
        }
        // Must come before the change, since the entry is to hold the item as it was. The change
        // gets the entry too, so that it can add the former state of single occurrences.
        CEditObjInfo entry = CEditStepRecorder::Before(*item, command.fieldMask, command.changeFlags);
        const Outcome outcome = command.change(*item, i, entry);
        if (outcome == Outcome::Stop)
            return last;
        if (outcome == Outcome::Unchanged)
            continue;
        HRESULT saved = 0;
        if (command.save) {
            // A command's own save goes first. Otherwise an event flagged by its change is saved
            // together with its changed occurrences, and everything else takes the plain save.
            saved = command.save(holder, row);
        } else if (CEventObj* event = item->AsEvent(); event != nullptr && item->HasLoadFlags(kSavingChangedOccurrences)) {
            saved = items.SaveEvent(*event, COleDateTime(), FALSE,
                                    command.fieldMask | changemask::kFieldSeriesUnchanged, command.changeFlags);
            // Cleared whether or not the save succeeded, and before the item is cloned for the
            // notice, so that the clone does not carry this working flag.
            item->ClearLoadFlags(kSavingChangedOccurrences);
        } else {
            saved = items.SaveItem(holder, COleDateTime(), FALSE, command.fieldMask, command.changeFlags);
        }
        if (saved != 0) {
            // A refused save costs this row alone. Any other failure leaves the loop, but the rows
            // saved before it are still announced, recorded and reported on below.
            last = ClassifyItemOperationError(saved, &notice.m_items, counters, command.operation, item);
            if (last != QRVN_E_ITEMS_REFUSED)
                break;
            continue;
        }
        tablerow::MarkSeriesRowsHandled(rows, i, row.m_uid);
        notice.m_items.Add(item->Clone());
        if (items.IsItemInGoogleFolder(*item))
            notice.m_notifySync = 1;
        // Saving can leave the item in the deleted state. Such an item is recorded with the
        // command's deletedCode if there is one. With 0 it is left out of the undo step and merely
        // logged, though the notice still includes it.
        if (!command.record)
            ;
        else if (!item->HasStateFlags(itemstate::kDeleted))
            recorder.Succeeded(std::move(entry), editcode::kChanged, *item);
        else if (command.deletedCode != 0)
            recorder.Succeeded(std::move(entry), command.deletedCode, *item);
        else
            QLOG_LINE(u"Changed item now deleted: not recorded", 2);
        // Runs after the item itself has been added to the notice and the recorder, so what the
        // callback adds, such as the task split off a series, follows the item in both.
        if (command.saved)
            command.saved(*item, notice, recorder);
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
    // Declared before the rows, so the hold is in place when the selection is read and ends after
    // the command has run and the row list has been destroyed.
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
    // Takes the rows whose flag differs from the wanted state. refuseLocked stays off for this
    // command, because otherwise unlocking would be refused for exactly the rows it is meant for.
    command.takes = [lock](CBaseVisualItem& row) { return row.HasFlags(rowflag::kLocked) != (lock != FALSE); };
    command.change = [lock](CBaseObj& item, int, CEditObjInfo&) {
        // The row's flag made the first choice, but the loaded item decides. If the row looks
        // unlocked while the item turns out to be locked, locking compares true with true and
        // saves nothing.
        if (item.HasStateFlags(itemstate::kLocked) == (lock != FALSE))
            return Outcome::Unchanged;
        if (lock)
            item.SetStateFlags(itemstate::kLocked);
        else
            item.ClearStateFlags(itemstate::kLocked);
        return Outcome::Changed;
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
    // Counts the rows that could raise the occurrence-or-series question. The apply-to-all choice
    // is offered when there is more than one of them.
    int recurringRows = 0;
    for (const CBaseVisualItem* row : rows)
        if (row->m_kind == itemkind::kEvent && row->HasFlags(rowflag::kRecurring) && !row->HasFlags(rowflag::kLocked))
            ++recurringRows;
    // Rows whose occurrence (not series) changes; the answer kept through the apply-to-all check box.
    std::vector<char> occurrenceRows(size_t(rows.GetSize()), 0);
    // -1 means nothing is remembered yet, -2 that cancelling was applied to all, and 0 or more is
    // the remembered answer. After "series" with the box ticked, later recurring rows take that
    // answer without a question; after -2 they are passed over.
    int remembered = -1;
    ITableCommandHost& host = *m_pCommandHost;

    ItemChange command;
    command.operation = itemop::kShowTimeAs;
    command.fieldMask = changemask::kFieldShowTimeAs;
    command.changeFlags = 0x8;
    command.refuseLocked = true;
    // The callbacks capture this function's locals by reference. That holds because ChangeRows
    // calls them before this function returns; they must not be kept any longer.
    command.takes = [&](CBaseVisualItem& row) {
        if (row.m_kind != itemkind::kEvent)
            return false;
        // A locked recurring row is accepted without asking, so that ChangeRows refuses and counts
        // it instead of the user being questioned about a row that cannot change. A single event
        // needs no question either, and its mark stays 0.
        if (!row.HasFlags(rowflag::kRecurring) || row.HasFlags(rowflag::kLocked))
            return true;
        int answer = recurringanswer::kOccurrence;
        // Outside a calendar table nobody is asked: a row that stands for one occurrence changes
        // that occurrence, any other recurring row changes the series.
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
        // Cancelling for one row skips that row without an error, and the command goes on with the
        // next.
        if (answer == recurringanswer::kCancel)
            return false;
        // The callback receives the row but not its position, so the index is found by address.
        // The change callback later reads the mark by that index.
        for (int i = 0; i < rows.GetSize(); ++i)
            if (rows.GetAt(i) == &row)
                occurrenceRows[size_t(i)] = answer != recurringanswer::kSeries;
        return true;
    };
    command.change = [&](CBaseObj& item, int index, CEditObjInfo& entry) {
        // Relies on takes having accepted event rows alone, since the result of AsEvent is used
        // unchecked.
        CEventObj& event = *item.AsEvent();
        // Mark 0 means the event as a whole: a single event or a series. The value is set on the
        // event itself and no exception is touched.
        if (!occurrenceRows[size_t(index)]) {
            if (event.GetShowTimeAs() == value)
                return Outcome::Unchanged;
            event.SetShowTimeAs(BYTE(value));
            return Outcome::Changed;
        }
        // This occurrence and every later selected one of the same event change in one save.
        bool changed = false;
        // If rows 0, 2 and 4 are occurrences of one event, the call for row 0 changes all three in
        // one save and the main loop then skips 2 and 4. Later rows join without passing through
        // takes, so they raise no question of their own; those already handled, refused or not
        // recurring are left out.
        for (int i = index; i < rows.GetSize(); ++i) {
            CBaseVisualItem& row = *rows.GetAt(i);
            if (row.m_uid != event.GetUid() ||
                (i > index && (row.HasState(tablerow::kHandled | tablerow::kRefused) || !row.HasFlags(rowflag::kRecurring))))
                continue;
            // Marked before the tests below, so an occurrence that needs no change is not loaded
            // again by the main loop either.
            row.m_state |= tablerow::kHandled;
            // Exceptions are looked up by the date in the event's start zone, while the row holds
            // local time. All-day events are not converted. The conversion works on the variable
            // itself, so after a failure the row's start is put back.
            COleDateTime date = row.m_start;
            if (!event.IsAllDay() && !event.GetTimes().LocalToStartZone(date))
                date = row.m_start;
            CEventInstance* exception = event.GetException(date, TRUE);
            if (exception == nullptr || event.GetOccurrenceShowTimeAs(exception) == value)
                continue;
            // Has to precede the two setters, since the undo entry needs the occurrence as it was.
            // Occurrences that already show the value have been skipped and are not kept.
            CEditStepRecorder::KeepOccurrence(entry, event, date);
            exception->SetShowTimeAs(TRUE, BYTE(value));
            exception->SetChangeFlags(exceptionchange::kChanged);
            changed = true;
        }
        if (!changed)
            return Outcome::Unchanged;
        // Tells ChangeRows to save through SaveEvent with the series-unchanged word added to the
        // field mask. Without the flag the event would go through the plain save.
        event.SetLoadFlags(kSavingChangedOccurrences);
        return Outcome::Changed;
    };
    return ChangeRows(*this, host, *items, rows, command);
}

void CBaseTable::OnShowTimeAs(UINT commandId)
{
    // Ids outside the show-as block are ignored, so the subtraction below works on ids of that
    // block alone.
    if (commandId < cmd::kShowAsFree || commandId > cmd::kShowAsOutOfOffice)
        return;
    // Distinct occurrences are asked for because each selected occurrence of a series may be
    // changed by itself.
    RunOnSelection(*this, itemkind::kEvent, TRUE,
                   [&](CVisualItemList& rows) { SetShowTimeAs(int(commandId) - 34890, rows); });
}

// Does not use ChangeRows, since one dialog serves all the items. It therefore works in two
// passes: load and check every row, then show the dialog and save what it changed.
HRESULT CBaseTable::EditCategories(CVisualItemList& rows)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    // Holder and entry have to survive from the loading pass to the saving pass: the dialog works
    // on bare pointers into the holders, and the entry is needed once the save has succeeded.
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
        // Taken while loading, because the dialog is handed these same items and may change them
        // before anything is saved.
        CEditObjInfo entry = CEditStepRecorder::Before(*item, 0, changemask::kChangeCategories);
        loaded.push_back(Loaded{std::move(holder), std::move(entry)});
    }

    CEditStepRecorder recorder(*items, editaction::kEdit);
    // A failure that ended the loading (not a refusal) shows no dialog: it is reported below.
    if (!loaded.empty() && (last == 0 || last == QRVN_E_ITEMS_REFUSED)) {
        std::vector<CBaseObj*> chosen;
        for (Loaded& held : loaded)
            chosen.push_back(held.holder->GetObj());
        // The dialog gets the items that passed the check. With one of three rows refused it shows
        // two, and the refusal is reported after the saves.
        int answer = IDCANCEL;
        {
            // The inner block ends the modal state as soon as the dialog closes, before any item
            // is saved.
            EnterModalState modal(m_hWnd);
            answer = m_pCommandHost->EditCategories(chosen);
        }
        // Leaves before the first save, so whatever the dialog changed in the loaded items is
        // dropped together with their holders.
        if (answer != IDOK)
            return QRVN_S_NOTHING_DONE;
        for (Loaded& held : loaded) {
            CBaseObj& item = *held.holder->GetObj();
            // Only items carrying this flag after the dialog are saved. It is cleared first, so
            // neither the save nor the clone in the notice sees it.
            if (!item.HasLoadFlags(itemload::kCarriesChange))
                continue;
            item.ClearLoadFlags(itemload::kCarriesChange);
            // Without a user name the item keeps the current user it already has.
            if (const CString user = GetUserName(); !user.IsEmpty())
                item.SetCurrentUser(user);
            const HRESULT saved =
                items->SaveItem(*held.holder, COleDateTime(), FALSE, 0, changemask::kChangeCategories);
            if (saved != 0) {
                last = ClassifyItemOperationError(saved, &notice.m_items, counters, itemop::kCategories, &item);
                // As in ChangeRows, a refusal passes to the next item, while another failure ends
                // the saving and leaves the items already saved announced and recorded.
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

HRESULT CBaseTable::CompleteTasks(BOOL toggle, CVisualItemList& rows)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    // The rest of a recurring series, split off by the task being saved.
    std::unique_ptr<CTaskObj> series;

    ItemChange command;
    command.operation = itemop::kMarkComplete;
    // Used for the undo entry; the save callback below passes its own field words.
    command.fieldMask = changemask::kFieldState;
    command.refuseLocked = true;
    command.deletedCode = editcode::kChangedDeleted;
    // Without toggle, completed tasks are passed over. With it they are taken as well, so that
    // they can be reopened.
    command.takes = [toggle](CBaseVisualItem& row) {
        return row.m_kind == itemkind::kTask && (toggle || !row.HasFlags(rowflag::kTaskCompleted));
    };
    command.change = [&](CBaseObj& item, int, CEditObjInfo&) {
        CTaskObj& task = *item.AsTask();
        const COleDateTime today = COleDateTime::GetCurrentTime();
        // Stays at its default when the task neither recurs nor has a due date. A recurring task
        // uses the next occurrence reckoned from its start or due date.
        COleDateTime due;
        if (task.IsRecurring())
            due = task.GetNextOccurrence(task.GetStartOrDueDate());
        else if (task.HasDueDate())
            due = task.GetDueDate();
        // The stored task stays the one that is completed; a series that goes on is saved as a new task.
        auto rest = std::make_unique<CTaskObj>(task);
        // Runs on the copy and gets the stored task as an argument. The result tells whether the
        // copy replaces the task or lives on as a second one.
        switch (rest->CompleteOccurrence(task, due, today)) {
        case taskcompletion::kNotSplit:
            // There was no split, so whatever the call did to the copy is taken back into the
            // task. Then an open task is completed, a completed one is reopened when toggling, and
            // otherwise nothing is saved.
            task.Copy(*rest);
            if (!task.IsCompleted())
                task.MarkCompleted(today);
            else if (toggle)
                task.ClearCompleted();
            else
                return Outcome::Unchanged;
            return Outcome::Changed;
        case taskcompletion::kSplit:
            task.MarkCompleted(today);
            // The copy is kept for the save and saved callbacks. A set pointer is what makes the
            // save write two tasks.
            series = std::move(rest);
            return Outcome::Changed;
        default:
            QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"The task's occurrence cannot be completed");
            return Outcome::Stop;
        }
    };
    command.save = [&](CNewObjContainer& holder, const CBaseVisualItem&) {
        CTaskObj& task = *holder.GetObj()->AsTask();
        if (!series)
            return items->SaveTask(task, kCompletedTaskFields, 0);
        // Both tasks go into one call, each with the split words and the reminder change. The
        // series is passed as a bare pointer and stays owned here, as it is still read after the
        // save.
        return items->SaveTask(task, kSplitTaskFields, changemask::kChangeReminder, series.get(), kSplitTaskFields,
                               changemask::kChangeReminder);
    };
    command.saved = [&](CBaseObj&, CUpdateObjectsParams& notice, CEditStepRecorder& recorder) {
        if (!series)
            return;
        notice.m_items.Add(series->Clone());
        // The new task is recorded as created next to the completed one, so the same undo step
        // covers both halves of the split.
        recorder.Succeeded(CEditStepRecorder::Before(*series, DWORD(-1), 0), editcode::kCreated, *series);
        // Must be emptied, because the save callback takes the two-task form whenever this is set,
        // and the next row may not split.
        series.reset();
    };
    return ChangeRows(*this, *m_pCommandHost, *items, rows, command);
}

void CBaseTable::OnMarkComplete()
{
    RunOnSelection(*this, itemkind::kTask, FALSE, [&](CVisualItemList& rows) { CompleteTasks(FALSE, rows); });
}

void CBaseTable::ToggleCompletionOfSelection()
{
    RunOnSelection(*this, itemkind::kTask, FALSE, [&](CVisualItemList& rows) { CompleteTasks(TRUE, rows); });
}

HRESULT CBaseTable::ReactivateReminders(CVisualItemList& rows)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    ItemChange command;
    command.operation = itemop::kReminder;
    command.changeFlags = changemask::kChangeReminder;
    command.record = false;
    command.takes = [](CBaseVisualItem& row) { return row.HasFlags(rowflag::kReminder); };
    // When the snoozed reminder was to show again (0: not set).
    COleDateTime showsAgain;
    command.change = [&showsAgain](CBaseObj& item, int, CEditObjInfo&) {
        // The row's flag said there is a reminder, but the loaded item decides. If it has none
        // switched on, the user hears a beep and the whole command ends, including the rows still
        // to come.
        CBaseAlarmImpl* reminder = item.GetAlarm();
        if (reminder == nullptr || !reminder->IsReminderOn()) {
            MessageBeep(MB_ICONWARNING);
            return Outcome::Stop;
        }
        // Read before the snooze flag and the latest time are reset below, so it is the time that
        // applied while snoozed. The saved callback compares it with the clock.
        showsAgain = reminder->GetRealReminderTime();
        reminder->SetReminderFlags(reminder->GetReminderFlags() & ~reminderflag::kSnoozed);
        reminder->SetLatestReminderTime(COleDateTime());
        return Outcome::Changed;
    };
    // Has its own save in order to pass the row's start along, where the shared path passes an
    // empty date. That start tells which occurrence the row stands for.
    command.save = [&](CNewObjContainer& holder, const CBaseVisualItem& row) {
        return items->SaveItem(holder, row.m_start, FALSE, 0, changemask::kChangeReminder);
    };
    // Snoozed until 10:00 and re-activated at 9:30, it beeps; re-activated at 10:15, it stays
    // silent.
    command.saved = [&showsAgain](CBaseObj&, CUpdateObjectsParams&, CEditStepRecorder&) {
        // A reminder that shows again at once needs no sign; one that waits (or has no time) gets a beep.
        if (showsAgain.m_dt == 0.0 || showsAgain > COleDateTime::GetCurrentTime())
            MessageBeep(MB_ICONWARNING);
    };
    return ChangeRows(*this, *m_pCommandHost, *items, rows, command);
}

void CBaseTable::OnReactivateReminder()
{
    RunOnSelection(*this, kAnyItemKind, TRUE, [&](CVisualItemList& rows) { ReactivateReminders(rows); });
}

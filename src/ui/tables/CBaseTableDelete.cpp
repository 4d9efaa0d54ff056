// The Delete command of every table: the confirmation, the questions about recurring rows, then the
// deletion of the selected rows' items through the item manager in one transaction, recorded as one
// undo step.

#include "ui/tables/CBaseTable.h"

#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/CStringTable.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CContactObj.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CEventObjInstance.h"
#include "items/CItemChangeRecord.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/KeyboardInput.h"
#include "ui/tables/ITableCommandHost.h"
#include "ui/tables/TableRowMarks.h"

#include <vector>

namespace {

using tablerow::kHandled;
using tablerow::kRefused;
using tablerow::MarkSeriesRowsHandled;
// The first change word of a deleted occurrence (the occurrence as a whole).
constexpr DWORD kOccurrenceDeleted = 0x3;
// Set on an event while a save writes its exceptions with it (the deleted occurrences).
constexpr DWORD kSavingDeletedOccurrences = 0x00010000;
// An apply-to-all answer not given yet, and "skip all".
constexpr int kNotAsked = -1;
// Stored in place of a cancel that is to apply to all rows, so AskRemembered can tell it from an
// answer not given yet.
constexpr int kSkipAll = -2;

// An id without a text gives an empty string, so callers need no null test.
CString TableText(UINT id)
{
    const char16_t* text = stringtable::Find(id);
    return text ? CString(text) : CString();
}

bool IsRecurringRow(const CBaseVisualItem& row) { return row.HasFlags(rowflag::kRecurring); }
bool IsOccurrenceRow(const CBaseVisualItem& row) { return row.HasFlags(rowflag::kOccurrence); }

// The save writes the exception of a deleted occurrence with the event.
void MarkOccurrenceDeleted(CEventObj& event, const COleDateTime& instanceDate)
{
    if (CEventInstance* exception = event.FindException(instanceDate))
        exception->SetChangeFlags(exceptionchange::kChanged);
}

// The notice gets a copy because the item itself belongs to the holder of one row, which is gone
// before Run broadcasts the notice.
void AppendChanged(CUpdateObjectsParams& notice, const CBaseObj& item) { notice.m_items.Add(item.Clone()); }

// The rows show local times; the event keeps its occurrences by instance date in its own zone.
COleDateTime InstanceDateOf(const CEventObj& event, const CBaseVisualItem& row)
{
    // An all-day event has no time to convert, so the row's date is used as it is. For a timed
    // event whose zone is one hour behind the local one, a row at 10:00 gives 9:00. When the
    // conversion fails, the untouched start of the row is returned, not the half-converted copy.
    COleDateTime date = row.m_start;
    if (!event.IsAllDay() && !event.GetTimes().LocalToStartZone(date))
        return row.m_start;
    return date;
}

// One deletion: the rows, what the user answered, and what was counted and recorded.
class TableDeletion {
public:
    // The table, the host, the item manager and the request are held by reference and must outlive
    // the deletion.
    TableDeletion(CBaseTable& table, ITableCommandHost& host, CItemObjMan& items, CTableDeleteRequest& request)
        : m_table(table), m_host(host), m_items(items), m_request(request), m_recorder(items, editaction::kDelete),
          m_notice(updateop::kMovedToDeleted, 1, 1)
    {
    }

    // Returns 0 when all went well, QRVN_E_ITEMS_REFUSED when rows were refused though others may
    // have been deleted, or the code that undid the whole deletion.
    HRESULT Run();

private:
    // Occurrence deletes single dates of a series, Following the row's date and those after it,
    // Whole the stored item. Following is chosen for events alone; a task given that answer gets
    // Whole.
    enum class RowChoice { Skip, Whole, Occurrence, Following };

    // The questions, before anything is stored: each row's choice (Skip for rows refused, answered
    // with cancel or deleted along with an earlier row of their item).
    void Decide();
    // The deletion of the rows as decided, inside the one transaction: 0, or the code that ends it
    // (refusals of single rows are counted and remembered in m_last and do not end it).
    HRESULT DeleteDecidedRows();
    RowChoice ChooseForRecurringRow(const CBaseVisualItem& row);
    int AskRemembered(int& remembered, int kind, const CString& text, int rowsOfKind);
    // 0 go on, QRVN_S_NOTHING_DONE the row is dealt with, or the code that ends the loop (refusals
    // counted and remembered in m_last).
    HRESULT LoadForDelete(int index, CNewObjContainer& holder, CLoadItemParams& load, bool& inDeletedItems);
    HRESULT DeleteWhole(CBaseObj& item);
    HRESULT DeleteOccurrences(int index, CEventObj& event);
    HRESULT DeleteTaskOccurrence(CTaskObj& task, const COleDateTime& occurrence);
    HRESULT DeleteForGood(int index, CNewObjContainer& holder);
    // Counts a failed deletion: true when it was a refusal and the loop goes on.
    bool CountFailure(HRESULT hr, CBaseObj* item);

    CBaseTable& m_table;
    ITableCommandHost& m_host;
    CItemObjMan& m_items;
    CTableDeleteRequest& m_request;
    CEditStepRecorder m_recorder;
    CUpdateObjectsParams m_notice;
    CRefusalCounters m_counters;
    // Counted before the first question, so that a question can offer to apply its answer to all
    // rows when more than one row of the kind is there.
    int m_recurringEventRows = 0;
    int m_recurringTaskRows = 0;
    int m_eventAnswer = kNotAsked;
    int m_taskAnswer = kNotAsked;
    // Holds the answer to the simpler yes-or-no question. It needs no skip-all value, because any
    // remembered answer but IDYES skips the row.
    int m_simpleAnswer = kNotAsked;
    // One entry for each row of the request, under the same index.
    std::vector<RowChoice> m_choices;
    // The code Run reports and returns. A refusal stays here while the remaining rows go on.
    HRESULT m_last = 0;
};

// All questions come before the transaction, so no dialog holds it open and a repeated attempt
// asks nothing again. With three rows of which one is refused, the transaction still succeeds: two
// items are deleted and recorded for undo, the user is told of the refusal, and the refusal code
// is returned.
HRESULT TableDeletion::Run()
{
    Decide();
    // What the questions left: the deletion starts from it again after a lost connection, and goes back
    // to it when nothing was stored.
    std::vector<DWORD> statesAsked;
    // Taken after Decide, so the rows it refused are still marked as refused when the states are
    // put back.
    for (const CBaseVisualItem* row : m_request.rows)
        statesAsked.push_back(row->m_state);
    const CRefusalCounters countersAsked = m_counters;
    const HRESULT lastAsked = m_last;
    // Handed to the transaction for a repeated attempt and called once more below after a failure.
    // It has to undo everything DeleteDecidedRows changes in memory; a new member changed there
    // belongs in here too, or a second attempt would count or announce things twice.
    const auto putBack = [&] {
        for (int i = 0; i < m_request.rows.GetSize(); ++i)
            m_request.rows.GetAt(i)->m_state = statesAsked[size_t(i)];
        m_counters = countersAsked;
        m_last = lastAsked;
        m_notice.m_items.DeleteAll();
        m_notice.m_notifySync = 0;
        m_recorder.Discard();
    };
    // All the rows' items are stored in one transaction: a failure other than a refusal of single items
    // stores none of them.
    const HRESULT hr = m_items.RunAsOneTransaction([&] { return DeleteDecidedRows(); }, putBack);
    if (hr != 0) {
        putBack();
        // Set after putBack, which would otherwise replace the failure with the code from before
        // the deletion.
        m_last = hr;
    }
    // Sent after the transaction, so no view drops a row whose deletion was taken back. After a
    // failure putBack has already emptied the list of items.
    if (m_notice.IsWorthBroadcasting())
        m_host.UpdateObjects(m_notice);
    if (m_last != 0)
        ReportItemOperationResult(m_last, m_counters, itemop::kDelete, m_request.rows.GetSize() == 1, m_request.ask,
                                  m_table.m_hWnd);
    // Refused rows do not prevent the undo step, since they leave hr at 0. After a failed
    // transaction there is nothing to undo.
    if (hr == 0)
        m_recorder.Finish();
    return m_last;
}

void TableDeletion::Decide()
{
    CVisualItemList& rows = m_request.rows;
    const bool inDeletedTable = m_table.m_nTableType == tabletype::kDeletedItems;
    // This pass only counts the recurring rows that may lead to a question. Rows that will be
    // refused are left out, and so are rows of task occurrences, about which ChooseForRecurringRow
    // does not ask.
    for (const CBaseVisualItem* row : rows) {
        if (!IsRecurringRow(*row) || row->HasFlags(rowflag::kReadOnlyFolder) || row->HasState(kRefused) ||
            (row->HasFlags(rowflag::kLocked) && !inDeletedTable))
            continue;
        if (row->m_kind == itemkind::kEvent)
            ++m_recurringEventRows;
        else if (row->m_kind == itemkind::kTask && !IsOccurrenceRow(*row))
            ++m_recurringTaskRows;
    }

    m_choices.assign(size_t(rows.GetSize()), RowChoice::Skip);
    // Kept apart from the row states on purpose. Marking these rows as handled would make
    // DeleteOccurrences pass over them, though it is the one to delete them. With rows A1, B, A2,
    // where A1 and A2 are dates of one event and A1 gets Occurrence, A2 keeps the choice Skip and
    // is deleted together with A1.
    std::vector<bool> covered(size_t(rows.GetSize()), false);
    for (int i = 0; i < rows.GetSize(); ++i) {
        CBaseVisualItem& row = *rows.GetAt(i);
        if (row.HasState(kHandled | kRefused) || covered[size_t(i)])
            continue;
        // A row that is both locked and in a read-only folder is counted once, under the missing
        // permission. In the deleted items table a lock does not prevent deletion.
        if (row.HasFlags(rowflag::kReadOnlyFolder) || (row.HasFlags(rowflag::kLocked) && !inDeletedTable)) {
            if (row.HasFlags(rowflag::kReadOnlyFolder))
                ++m_counters.noRowPermission;
            else
                ++m_counters.locked;
            row.m_state |= kRefused;
            m_last = QRVN_E_ITEMS_REFUSED;
            continue;
        }
        RowChoice choice = RowChoice::Whole;
        // Nothing is asked about recurring rows in the deleted items table; there the item goes as
        // a whole.
        if (!inDeletedTable && IsRecurringRow(row))
            choice = ChooseForRecurringRow(row);
        m_choices[size_t(i)] = choice;
        // The deletion of the whole item, or of an event's occurrences, takes the item's later rows along:
        // nobody is asked about them.
        if (choice == RowChoice::Whole || (choice == RowChoice::Occurrence && row.m_kind == itemkind::kEvent))
            for (int later = i + 1; later < rows.GetSize(); ++later)
                if (rows.GetAt(later)->m_uid == row.m_uid)
                    covered[size_t(later)] = true;
    }
}

// Runs inside the transaction and may run again after a lost connection, so it must rely on
// nothing but the choices and the states that putBack restores.
HRESULT TableDeletion::DeleteDecidedRows()
{
    CVisualItemList& rows = m_request.rows;
    for (int i = 0; i < rows.GetSize(); ++i) {
        CBaseVisualItem& row = *rows.GetAt(i);
        const RowChoice choice = m_choices[size_t(i)];
        // A row can be marked as handled by the deletion of an earlier row of the same item, even
        // if it had a choice of its own.
        if (row.HasState(kHandled | kRefused) || choice == RowChoice::Skip)
            continue;
        CNewObjContainer holder(row.m_kind);
        CBaseObj* item = holder.GetObj();
        if (item == nullptr)
            return m_last = QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item for the row");
        tablerow::IdentifyRowItem(*item, row, m_table.GetUserName());

        const bool occurrence = choice != RowChoice::Whole;
        // The start date loads the item for that occurrence, which Following needs as well; 0.0
        // loads the item as a whole.
        CLoadItemParams load(occurrence ? row.m_start.m_dt : 0.0, item, occurrence ? 1 : 0);
        tablerow::SetKnownModified(load, row);
        bool inDeletedItems = false;
        HRESULT hr = LoadForDelete(i, holder, load, inDeletedItems);
        // The row was refused or its item is already gone. LoadForDelete has noted that, and the
        // next row follows.
        if (hr == QRVN_S_NOTHING_DONE)
            continue;
        if (hr != 0)
            return hr;
        item = holder.GetObj();

        // Deleting for good takes this path only for whole items. Following passes the wish on to
        // DeleteEvent, and single occurrences take their own paths below.
        if (m_request.forGood && !occurrence) {
            hr = DeleteForGood(i, holder);
        } else if (choice == RowChoice::Following) {
            hr = m_items.DeleteEvent(*item->AsEvent(), InstanceDateOf(*item->AsEvent(), row), TRUE, TRUE,
                                     m_request.forGood);
            if (hr == 0) {
                AppendChanged(m_notice, *item);
                // No entry is recorded for this deletion, so the undo of the whole request is
                // given up rather than offering a step that leaves it out.
                m_recorder.ForbidUndo();
            }
        } else if (choice == RowChoice::Occurrence && item->GetKind() == itemkind::kEvent) {
            hr = DeleteOccurrences(i, *item->AsEvent());
        } else if (choice == RowChoice::Occurrence && item->GetKind() == itemkind::kTask) {
            hr = DeleteTaskOccurrence(*item->AsTask(), row.m_start);
        } else {
            hr = DeleteWhole(*item);
        }
        // A refusal lets the loop go on. Any other failure is returned, and with it the
        // transaction stores none of the rows.
        if (hr != 0 && !CountFailure(hr, item))
            return m_last;
        if (hr == 0 && m_items.IsItemInGoogleFolder(*item))
            m_notice.m_notifySync = 1;
        // The item is gone for its other rows in the request too, so they must not be loaded and
        // deleted a second time.
        if (choice == RowChoice::Whole && hr == 0)
            MarkSeriesRowsHandled(rows, i, row.m_uid);
    }
    // Also 0 when rows were refused; m_last keeps that. Returning the refusal would take back the
    // deletion of the other rows.
    return 0;
}

// Decides how much of a recurring item goes with its row, asking the user where there is a choice.
// Decide calls it before anything is stored, and not for the deleted items table.
TableDeletion::RowChoice TableDeletion::ChooseForRecurringRow(const CBaseVisualItem& row)
{
    const int rowCount = m_request.rows.GetSize();
    const bool calendar = m_table.IsCalendarTable() != FALSE;
    const CString text = row.GetDisplayText();
    if (row.m_kind == itemkind::kEvent && !calendar) {
        const RowChoice choice = IsOccurrenceRow(row) ? RowChoice::Occurrence : RowChoice::Whole;
        // OnDeleteItems has already asked about a single row to be deleted for good, so the same
        // question is not put twice.
        if (m_request.forGood && rowCount == 1)
            return choice;
        int answer = m_simpleAnswer;
        if (answer == kNotAsked) {
            BOOL applyToAll = FALSE;
            answer = m_host.AskDeleteRecurringSimple(text, m_recurringEventRows > 1, applyToAll);
            // A no is remembered as well as a yes, and then skips the other recurring events.
            if (applyToAll)
                m_simpleAnswer = answer;
        }
        return answer == IDYES ? choice : RowChoice::Skip;
    }
    if (row.m_kind == itemkind::kEvent || (row.m_kind == itemkind::kTask && !IsOccurrenceRow(row))) {
        // A single task row to be deleted for good was confirmed in OnDeleteItems too. Calendar
        // tables do not take this way out, because there the choice between occurrence and series
        // is still open.
        if (!calendar && row.m_kind == itemkind::kTask && m_request.forGood && rowCount == 1)
            return RowChoice::Whole;
        const bool event = row.m_kind == itemkind::kEvent;
        const int answer = AskRemembered(event ? m_eventAnswer : m_taskAnswer, row.m_kind, text,
                                         event ? m_recurringEventRows : m_recurringTaskRows);
        switch (answer) {
        case recurringanswer::kOccurrence: return RowChoice::Occurrence;
        case recurringanswer::kSeries: return RowChoice::Whole;
        case recurringanswer::kFollowing: return event ? RowChoice::Following : RowChoice::Whole;
        default: return RowChoice::Skip;
        }
    }
    // Rows of task occurrences and of other kinds go as whole items without a question.
    return RowChoice::Whole;
}

// Returns the remembered answer for the kind, or asks and remembers the new one if it is to apply
// to all rows. The reference is m_eventAnswer or m_taskAnswer, so an answer given for events is
// not used for tasks.
int TableDeletion::AskRemembered(int& remembered, int kind, const CString& text, int rowsOfKind)
{
    if (remembered == kSkipAll)
        return recurringanswer::kCancel;
    if (remembered != kNotAsked)
        return remembered;
    BOOL applyToAll = FALSE;
    const int answer = m_host.AskRecurringAction(recurringmode::kDelete, kind, text, rowsOfKind > 1, applyToAll);
    if (applyToAll)
        remembered = answer == recurringanswer::kCancel ? kSkipAll : answer;
    return answer;
}

HRESULT TableDeletion::LoadForDelete(int index, CNewObjContainer& holder, CLoadItemParams& load, bool& inDeletedItems)
{
    CBaseVisualItem& row = *m_request.rows.GetAt(index);
    CBaseObj& item = *holder.GetObj();
    const HRESULT loaded = m_items.GetItemForEdit(holder, load);
    const bool deleted = loaded == 0 && item.HasStateFlags(itemstate::kDeleted);
    // Somebody else removed it meanwhile: it only leaves the table.
    if (loaded == QRVN_E_ITEM_GONE || (deleted && item.HasLoadFlags(itemload::kGone))) {
        // The item goes into the notice although nothing was deleted here, so that the views learn
        // that it is gone.
        AppendChanged(m_notice, item);
        MarkSeriesRowsHandled(m_request.rows, index, row.m_uid);
        return QRVN_S_NOTHING_DONE;
    }
    inDeletedItems = deleted;
    // An item already among the deleted ones skips the check below and may be deleted as it is.
    if (deleted)
        return 0;
    const HRESULT checked =
        CheckItemOperation(loaded, &m_notice.m_items, m_counters, &load, itemop::kDelete, item, row.m_modified);
    if (checked == QRVN_E_ITEMS_REFUSED) {
        // The item's other rows are marked too, so one refused item is not loaded and counted
        // again for each of them.
        MarkSeriesRowsHandled(m_request.rows, index, row.m_uid);
        row.m_state |= kRefused;
        m_last = checked;
        return QRVN_S_NOTHING_DONE;
    }
    // Not a refusal but a real failure: the code goes back to the loop, which ends with it.
    if (checked != 0)
        m_last = checked;
    return checked;
}

// Moves the item to the deleted items and records the step. DeleteOccurrences and
// DeleteTaskOccurrence also end here when nothing of the series would remain.
HRESULT TableDeletion::DeleteWhole(CBaseObj& item)
{
    // Taken before the deletion because it has to hold the item as it was. If the deletion fails,
    // the entry is dropped without being recorded.
    CEditObjInfo entry = CEditStepRecorder::Before(item, 0, changemask::kChangeDeletedState);
    HRESULT hr = QRVN_E_NOT_IMPLEMENTED;
    switch (item.GetKind()) {
    case itemkind::kContact: hr = m_items.DeleteContact(*item.AsContact(), FALSE); break;
    case itemkind::kNote: hr = m_items.DeleteNote(*item.AsNote(), FALSE); break;
    case itemkind::kTask: hr = m_items.DeleteTask(*item.AsTask(), COleDateTime(), FALSE, FALSE); break;
    case itemkind::kEvent: hr = m_items.DeleteEvent(*item.AsEvent(), COleDateTime(), FALSE, FALSE, FALSE); break;
    default: break;
    }
    if (hr != 0)
        return hr;
    // The flag has to be set before the next two calls, so that the notice and the undo entry
    // carry the item as deleted.
    item.SetStateFlags(itemstate::kDeleted);
    AppendChanged(m_notice, item);
    m_recorder.Succeeded(std::move(entry), editcode::kDeleted, item);
    return 0;
}

// Deletes the row's occurrence and those of the later selected rows of the same event with a
// single save. Three selected dates of a series of five give one SaveEvent, one undo entry and
// three instances in the notice. If the series has just these three, the third call of
// DeleteOccurrence returns 0 and the whole event goes instead.
HRESULT TableDeletion::DeleteOccurrences(int index, CEventObj& event)
{
    CVisualItemList& rows = m_request.rows;
    const COleDateTime first = InstanceDateOf(event, *rows.GetAt(index));
    CEditObjInfo entry =
        CEditStepRecorder::BeforeOccurrence(event, first, kOccurrenceDeleted, changemask::kChangeDeletedState);
    std::vector<COleDateTime> deleted;
    // A negative result is a failure, 0 means that no occurrence would be left, and a positive one
    // that the series goes on.
    const int firstResult = event.DeleteOccurrence(first);
    if (firstResult < 0)
        return QRVN_E_INVALID_DATA;
    if (firstResult == 0)
        return DeleteWhole(event); // no occurrence would remain
    MarkOccurrenceDeleted(event, first);
    deleted.push_back(first);
    // The later occurrences of the same event in this request go in the same save and the same entry.
    for (int i = index + 1; i < rows.GetSize(); ++i) {
        CBaseVisualItem& later = *rows.GetAt(i);
        // Goes by the item's uid and the row state, not by the row's choice, which Decide left at
        // Skip for these rows.
        if (later.m_uid != event.GetUid() || later.HasState(kHandled | kRefused))
            continue;
        later.m_state |= kHandled;
        const COleDateTime date = InstanceDateOf(event, later);
        // The occurrence must be kept in the entry before the next line removes it from the event,
        // or undo would have nothing to restore it from.
        CEditStepRecorder::KeepOccurrence(entry, event, date);
        const int result = event.DeleteOccurrence(date);
        if (result == 0) {
            // The last one: the whole event goes; the entry of the occurrences is dropped with it.
            return DeleteWhole(event);
        }
        if (result > 0) {
            MarkOccurrenceDeleted(event, date);
            deleted.push_back(date);
        }
    }
    event.SetLoadFlags(kSavingDeletedOccurrences);
    const HRESULT hr = m_items.SaveEvent(event, COleDateTime(), FALSE, kOccurrenceDeleted,
                                         changemask::kChangeDeletedState);
    // Cleared before the result is looked at, so the flag does not stay on the event after a
    // failed save.
    event.ClearLoadFlags(kSavingDeletedOccurrences);
    if (hr != 0)
        return hr;
    // The notice names the deleted dates one by one instead of the event, which still exists. The
    // list takes over the objects through release.
    for (const COleDateTime& date : deleted) {
        auto occurrence = std::make_unique<CEventObjInstance>();
        occurrence->InitFromSeries(event, date);
        m_notice.m_items.Add(occurrence.release());
    }
    // Recorded as a change, not as a deletion, since the event remains with fewer occurrences.
    m_recorder.Succeeded(std::move(entry), editcode::kChanged, event);
    return 0;
}

// Splits the occurrence off the series, moves it to the deleted items and stores the rest as a new
// task. That makes two records for the recorder, one deleted and one created, within the same undo
// step.
HRESULT TableDeletion::DeleteTaskOccurrence(CTaskObj& task, const COleDateTime& occurrence)
{
    std::unique_ptr<CBaseObj> held(task.Clone());
    CTaskObj& finished = *held->AsTask();
    // A row without a start date gives 0.0; then the due date of the task tells which occurrence
    // is meant.
    const COleDateTime due = occurrence.m_dt != 0.0 ? occurrence : task.GetDueDate();
    // CompleteOccurrence may change the task, so its earlier state is kept for the undo entry and
    // for the case that no split takes place.
    const CTaskObj original(task);
    const int split = task.CompleteOccurrence(finished, due, COleDateTime::GetCurrentTime());
    if (split == taskcompletion::kFailed)
        return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"The task occurrence cannot be split off");
    if (split == taskcompletion::kNotSplit) {
        // Puts back what the attempt may have changed before the task is deleted as a whole.
        task.Copy(original);
        return DeleteWhole(task);
    }
    // The stored task becomes the finished occurrence, which goes into the deleted items; the rest of the
    // series goes on as a new task.
    CEditObjInfo entry = CEditStepRecorder::Before(original, 0, changemask::kChangeDeletedState);
    // The finished occurrence has to be saved before it is deleted, because the stored record
    // still holds the whole series at this point.
    HRESULT hr = m_items.SaveTask(finished, 0, 0);
    if (hr == 0)
        hr = m_items.DeleteTask(finished, COleDateTime(), FALSE, FALSE);
    if (hr != 0)
        return hr;
    finished.SetStateFlags(itemstate::kDeleted);
    AppendChanged(m_notice, finished);
    m_recorder.Succeeded(std::move(entry), editcode::kDeleted, finished);

    // The finished occurrence keeps the uid of the stored task. Without clearing uid and guid, the
    // rest of the series would be saved over it.
    task.SetUid(0);
    task.SetGuid(CString());
    hr = m_items.SaveTask(task, 0, 0);
    if (hr != 0)
        return hr;
    AppendChanged(m_notice, task);
    m_recorder.Succeeded(CEditStepRecorder::Before(task, DWORD(-1), 0), editcode::kCreated, task);
    return 0;
}

HRESULT TableDeletion::DeleteForGood(int index, CNewObjContainer& holder)
{
    const HRESULT hr = m_items.DeleteItem(holder);
    if (hr != 0)
        return hr;
    AppendChanged(m_notice, *holder.GetObj());
    // The item cannot be brought back, and one recorder serves the whole request, so the request
    // is left without undo.
    m_recorder.ForbidUndo();
    MarkSeriesRowsHandled(m_request.rows, index, holder.GetObj()->GetUid());
    return 0;
}

// Sorts the error into the counters and keeps the resulting code in m_last, which the loop returns
// when this gives false.
bool TableDeletion::CountFailure(HRESULT hr, CBaseObj* item)
{
    const HRESULT judged = ClassifyItemOperationError(hr, &m_notice.m_items, m_counters, itemop::kDelete, item);
    m_last = judged;
    return judged == QRVN_E_ITEMS_REFUSED;
}

} // namespace

BOOL CBaseTable::CanDeleteItems()
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr || !items->IsConnected() || items->GetDbManager().IsReadOnly())
        return FALSE;
    const int selected = GetSelectedCount();
    if (selected == 0 || IsInplaceEditing())
        return FALSE;
    // A single row in a read-only folder disables the command at once. With several rows the
    // command stays enabled, and Decide refuses and counts the rows that may not be deleted.
    if (selected == 1) {
        const CBaseVisualItem* row = GetVisualItem(GetFirstSelectedIndex());
        return row != nullptr && !row->HasFlags(rowflag::kReadOnlyFolder);
    }
    return TRUE;
}

// Handles the selection: it collects the rows, asks for confirmation and passes them to
// DeleteItems. Questions about recurring rows come later, from Decide.
void CBaseTable::OnDeleteItems()
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return;
    ReleaseRefreshLock hold(items);
    CTableDeleteRequest request;
    // In the deleted items table, or with Shift held down, the items are removed instead of being
    // moved to the deleted items.
    request.forGood = m_nTableType == tabletype::kDeletedItems || GetKeyState(VK_SHIFT) < 0;
    if (GetSelectedObjects(request.rows, kAnyItemKind, TRUE) == 0)
        return;

    const CGlobalOptionsData* options = GetGlobalOptionsData();
    // Without loaded options the user is asked. Deleting for good asks even when the option is
    // off.
    const bool askBeforeDeleting = options == nullptr || options->m_askBeforeDeleting != 0;
    if (request.forGood || askBeforeDeleting) {
        CString question;
        const int count = request.rows.GetSize();
        if (count == 1) {
            const CBaseVisualItem& row = *request.rows.GetAt(0);
            // A single locked row ends here with a warning. Among several rows, or when no
            // question is asked, Decide refuses it and counts it as locked.
            if (row.HasFlags(rowflag::kLocked) && m_nTableType != tabletype::kDeletedItems) {
                WarningMessageBox(TableText(61259), m_hWnd);
                return;
            }
            // In a calendar table this is true just for the row of a task occurrence, for which
            // ChooseForRecurringRow asks nothing. Other recurring rows there leave the question
            // empty unless they are deleted for good, and the user chooses between occurrence and
            // series in Decide.
            const bool plainForRecurring = IsCalendarTable()
                                               ? row.m_kind == itemkind::kTask && IsOccurrenceRow(row)
                                               : IsOccurrenceRow(row);
            if (request.forGood)
                question = TableText(58037);
            else if (!IsRecurringRow(row) || plainForRecurring)
                question = TableText(58047);
        } else {
            // One question with the number of rows stands for all of them; recurring rows among
            // them may still bring up their own question afterwards.
            question.Format(TableText(request.forGood ? 58021 : 58003).GetString(), count);
        }
        if (!question.IsEmpty()) {
            EnterModalState modal(m_hWnd);
            if (ShowMessageBox(m_hWnd, question.GetString(), nullptr, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES)
                return;
        }
    }
    DeleteItems(request);
}

// Deletes the rows of the request without the general confirmation, which is the caller's part;
// the questions about recurring rows are still asked. The states of the request's rows are changed
// on the way, so the request tells afterwards which rows were handled or refused.
HRESULT CBaseTable::DeleteItems(CTableDeleteRequest& request)
{
    CItemObjMan* items = m_pCommandHost ? m_pCommandHost->GetItemManager() : nullptr;
    if (items == nullptr)
        return QRVN_S_NOTHING_DONE;
    EnterModalState modal(m_hWnd);
    if (GetAppLog()->IsOpen()) {
        CString line;
        line.Format(u"<src> %d", m_nTableType);
        GetAppLog()->WriteLine(line, 1, __FILE__, __LINE__);
    }
    TableDeletion deletion(*this, *m_pCommandHost, *items, request);
    return deletion.Run();
}

// What the calendar views do with items dropped on their tables or on a day of the date navigator, and
// with items pasted on their tables: an event whose edge was dragged is saved at its new times; events,
// notes and tasks dragged to other dates move there (or, with Ctrl or from another user's calendar, are
// copied there), as one step Undo takes back.
#include "ui/views/CBaseViewCalendar.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CGlobalOptionsData.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/windowing/CWindowManager.h"
#include "core/windowing/MessageBoxes.h"
#include "dbman/CDbManager.h"
#include "framework/OleDragDrop.h"
#include "itemman/CEditStepRecorder.h"
#include "itemman/CItemObjMan.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "items/ItemDates.h"
#include "items/ItemOperationChecks.h"
#include "items/views/CUpdateObjectsParams.h"
#include "platform/window/MessageBoxPresenter.h"
#include "ui/tables/CBaseTable.h"
#include "ui/tables/CDragInfo.h"
#include "ui/views/CBaseTableCalendar.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Turns drag objects into saved date changes. Both DropItems overloads lead to SaveItemsAtDates:
// the one with a target date first rewrites the start of the drag objects, the other takes them as
// they stand. SaveItemsAtDates hands each object to the worker for its kind, and the workers share
// one recorder, one change notice and one set of refusal counters. Each worker loads its item
// through LoadDraggedItem, captures an existing item's earlier state before changing it, saves,
// and only then tells the recorder and the notice. Refusals let the loop go on, while other errors
// end it.
const COleDateTimeSpan kDropDay(1, 0, 0, 0);

// What the date part of a date-time leaves: its time of day.
COleDateTimeSpan TimeOfDay(const COleDateTime& date)
{
    // 5 March 14:30 gives 14 hours 30 minutes, which can be added to another day to keep an item's
    // clock time.
    return date - GetDatePart(date);
}

// The end may equal the range's end, since start plus span is the moment after the item. With an
// empty span the range's end itself passes as a start, so a caller that must exclude it tests for
// that separately.
bool WithinCalendar(const COleDateTime& start, const COleDateTimeSpan& span)
{
    return start >= itemdates::RangeStart() && start + span <= itemdates::RangeEnd();
}

// Without an options object the setting counts as on.
bool OverdueTasksOnToday()
{
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    return options == nullptr || options->m_overdueTasksToday != 0;
}

// The later drag objects of the same item are treated with the first.
void MarkSameItem(const std::vector<CDragObjInfo*>& objects, size_t from, std::vector<bool>& handled)
{
    // Kind and uid together identify an item. Marking only the later entries is enough because the
    // caller walks the list forward; handled must be as long as objects.
    for (size_t j = from + 1; j < objects.size(); ++j)
        if (objects[j]->m_kind == objects[from]->m_kind && objects[j]->m_uid == objects[from]->m_uid)
            handled[j] = true;
}

// The due date a task takes from an object's first day and length (its days shown, one at least).
COleDateTime DueDateOf(const COleDateTime& start, const COleDateTimeSpan& span)
{
    // The span ends at the start of the day after the last one, so a day is taken off: from 10
    // March with a span of 3 the due date is 12 March. A span under one day would step back before
    // the start, so there the start's own day is used.
    const COleDateTime last = double(span) >= 1.0 ? start + span - kDropDay : start;
    return GetDatePart(last);
}

// A default COleDateTime is valid and holds 0.0, so the status alone would not tell an unset time
// from a real one.
bool IsSetTime(const COleDateTime& time)
{
    return time.GetStatus() == COleDateTime::valid && time.m_dt != 0.0;
}

// A task due on the new date, starting on the first day when it has a start date or had no dates; a
// reminder keeps its distance to the due date.
void PlaceTask(CTaskObj& task, const COleDateTime& start, const COleDateTimeSpan& span)
{
    const COleDateTime due = DueDateOf(start, span);
    // Read before SetDueDate below, because both the reminder shift and the start date rule depend
    // on whether the task had a due date before the drop.
    const bool hadDue = task.HasDueDate();
    // A stored task brings its reminder time as the real one; a task made here as its date.
    const COleDateTime reminder =
        IsSetTime(task.GetReminderDate()) ? task.GetReminderDate() : task.GetRealReminderTime();
    // Without an old due date there is no distance to keep, so the reminder is left alone. The
    // shift counts whole days between the due dates: due 10 March with a reminder on 9 March
    // 09:00, moved to 12 March, reminds on 11 March 09:00.
    if (hadDue && task.IsReminderOn() && IsSetTime(reminder)) {
        // Uses the old due date, so it must run before the task takes the new one.
        const COleDateTime moved = reminder + (due - GetDatePart(task.GetDueDate()));
        task.SetReminderDate(TRUE, moved);
        // Both reminder fields get the same moment, since the lookup above may have found the time
        // in either of them.
        task.SetRealReminderTime(moved);
    }
    task.SetDueDate(due);
    // A task that had a due date but no start date stays without a start date; one without a due
    // date gets both.
    if (task.HasTaskStartDate() || !hadDue)
        task.SetStartDate(GetDatePart(start));
}

// The folder a pasted item takes: the paste's folder when it holds the item's kind.
void TakeTargetFolder(CBaseObj& item, const CalendarDropRequest& request)
{
    if (request.targetFolder != 0 && request.targetFolderType == item.GetKind())
        item.SetFolderUid(request.targetFolder);
}

// Saves a new item made from the source (one occurrence when an instance date is given) for the user,
// placed by the caller, in the paste's folder where its kind fits; recorded as created and announced.
HRESULT SaveCopyOf(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                   CRefusalCounters& counters, CBaseObj& source, const COleDateTime& instance,
                   const CalendarDropRequest& request, const CString& user, const std::function<void(CBaseObj&)>& place)
{
    CNewObjContainer holder(source.GetKind());
    CBaseObj* copied = holder.GetObj();
    // An instance date of 0.0 asks for the whole item; any other date asks for that one
    // occurrence.
    if (copied == nullptr || !copied->ConvertFrom(source, instance, instance.m_dt == 0.0 ? TRUE : FALSE))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The dropped item cannot be copied");
    // The copy belongs to the given user, not to the user the source was read as, so copying from
    // another user's calendar makes an item of one's own.
    copied->SetCurrentUser(user);
    copied->SetUserOwner(user);
    // Placing comes after the conversion so that the dropped dates replace the ones taken from the
    // source.
    place(*copied);
    TakeTargetFolder(*copied, request);
    const HRESULT hr = items.SaveItem(holder, COleDateTime(), FALSE, 0, 0);
    if (hr != 0)
        return ClassifyItemOperationError(hr, &notice.m_items, counters, request.operation, copied);
    recorder.Succeeded(CEditStepRecorder::Before(*copied, DWORD(-1), 0), editcode::kCreated, *copied);
    // The notice gets a clone because the holder, and the copy in it, last only for this call.
    notice.m_items.Add(copied->Clone());
    return 0;
}

} // namespace

BOOL CBaseViewCalendar::DropItems(const COleDateTime& date, int dropEffect)
{
    // The navigator passes no drag of its own, so the current one is used; without one nothing is
    // dropped. The null table makes the other overload fall back to the active table.
    CDragInfo* drag = CDragInfo::GetCurrent();
    if (drag == nullptr)
        return FALSE;
    return DropItems(nullptr, nullptr, DWORD(dropEffect), 0, 0, drag, &date) != 0;
}

int CBaseViewCalendar::DropItems(CBaseTable* table, COleDataObject* data, DWORD effect, int x, int y,
                                 CDragInfo* drag, const COleDateTime* targetDate)
{
    // Remembered before the active table is put in place of a null one, because the step type
    // below depends on whether the caller named a table.
    const bool tableGiven = table != nullptr;
    if (table == nullptr)
        table = GetActiveTable();
    CDbManager* db = GetDbManager();
    if (m_pItems == nullptr || db == nullptr || db->IsReadOnly())
        return CBaseViewWnd::DropItems(table, data, effect, x, y, drag, targetDate); // it tells the user
    // A drop on the navigator counts from the items' own dates: the drag objects are collected afresh.
    if (targetDate != nullptr && table != nullptr && drag != nullptr && table->IsCalendarTable())
        table->CollectDragObjects();
    // Tested after the collecting above, since that can change how many objects the drag holds. An
    // empty drag or a table that is not a calendar table goes to the base class.
    if (table == nullptr || drag == nullptr || drag->GetObjectCount() == 0 || !table->IsCalendarTable())
        return CBaseViewWnd::DropItems(table, data, effect, x, y, drag, targetDate);
    // A drag inside the table without a data object or a target date, such as a pulled edge. It
    // can only change the item in place, so any effect other than a move ends here with nothing
    // saved.
    const bool edgeDrag = data == nullptr && targetDate == nullptr && dragkind::IsInsideTable(drag->m_nDragKind);
    if (edgeDrag && effect != DROPEFFECT_MOVE)
        return 0;
    const bool move = effect == DROPEFFECT_MOVE;
    CalendarDropRequest request;
    // An empty user name in the drag means that the items are the view's own user's.
    request.user = drag->m_strUserName.IsEmpty() ? m_strUserName : drag->m_strUserName;
    request.operation = move ? itemop::kDropMove : itemop::kDropCopy;
    request.stepType = tableGiven && data == nullptr && targetDate == nullptr
                           ? editaction::kEdit
                           : (move ? editaction::kDragMove : editaction::kDragCopy);
    // Another user's items are copied, whatever the drag said; the step keeps its type.
    request.copy = !move || request.user.CompareNoCase(m_strUserName) != 0;

    // A move from another window asks first when the user wants it; the table's own drags never do.
    const CGlobalOptionsData* options = GetGlobalOptionsData();
    // Asked only when items will really leave their place: not for copies, which includes another
    // user's items, and not when the drag began in this same table. Only Yes goes on; No and
    // Cancel both return 0 before anything is saved.
    if (!request.copy && data != nullptr && drag->m_hSourceWnd != table->m_hWnd && options != nullptr &&
        options->m_askBeforeMoving != 0) {
        CString question;
        if (drag->GetObjectCount() == 1)
            question.Format(u"Are you sure you want to move the '%s' item?", drag->GetObject(0)->m_text.GetString());
        else
            question.Format(u"Are you sure you want to move %d items?", drag->GetObjectCount());
        EnterModalState modal(m_hWnd);
        if (ShowMessageBox(m_hWnd, question.GetString(), nullptr, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES)
            return 0;
    }

    std::vector<CDragObjInfo*> objects;
    if (targetDate == nullptr) {
        for (CDragObjInfo* object : drag->m_objects)
            objects.push_back(object);
    } else {
        // The empty span lets the range's end through the first test, so the second one refuses
        // it: a drop on 4001-01-01 beeps and saves nothing.
        if (!WithinCalendar(*targetDate, COleDateTimeSpan()) || *targetDate >= itemdates::RangeEnd()) {
            MessageBeep(MB_ICONWARNING);
            return 0;
        }
        const int source = drag->m_nSourceTableType;
        // Drags from these tables aim at the day itself, so no offset from the visible date
        // applies. From other tables the whole selection shifts by the same number of days.
        const bool onTheDay =
            source == tabletype::kAgenda || source == tabletype::kAgendaPad || source == tabletype::kTaskPad;
        const COleDateTime day = GetDatePart(*targetDate);
        // With 3 March as the first visible date and a drop on 10 March the offset is 7 days, so
        // an item at 5 March 09:00 goes to 12 March 09:00 and the items keep their distances to
        // each other.
        const COleDateTimeSpan offset = onTheDay ? COleDateTimeSpan() : day - GetDatePart(GetFirstVisibleDate());
        // A move by no days would change nothing. A copy by no days goes on and makes duplicates
        // on the same dates.
        if (move && !onTheDay && double(offset) == 0.0)
            return 0;
        const COleDateTime today = GetCurrentDate();
        for (CDragObjInfo* object : drag->m_objects) {
            const COleDateTime from = object->m_start;
            COleDateTime to = from + offset;
            if (object->m_kind == itemkind::kTask) {
                // An overdue open task is shown on today and not on its own date, so shifting it
                // by the offset would miss the chosen day. With today at 10 March, a one-day task
                // of 5 March dropped on 12 March goes to 12 March itself.
                const bool overdue = !object->HasFlags(dragflag::kCompleted) && OverdueTasksOnToday() &&
                                     GetDatePart(from + object->m_span - kDropDay) < today;
                if (onTheDay || overdue)
                    to = day;
            } else if (source == tabletype::kAgenda || (source == tabletype::kAgendaPad &&
                                                        object->m_kind == itemkind::kEvent)) {
                // The day comes from the navigator and the clock time from the item: 5 March 14:30
                // dropped on 12 March becomes 12 March 14:30.
                to = day + TimeOfDay(from);
            }
            if (!WithinCalendar(to, object->m_span))
                continue; // passed over without a word
            // Writes into the drag object itself, because the save reads the new start from there;
            // the span stays as it was.
            object->m_start = to;
            objects.push_back(object);
        }
    }
    if (GetAppLog()->IsOpen()) {
        CString line;
        line.Format(u"Drop on calendar: %d items, effect %u", int(objects.size()), unsigned(effect));
        GetAppLog()->WriteLine(line, 1, __FILE__, __LINE__);
    }
    // A single refused or failed item makes this 0, even when others of the same drop were saved.
    return SaveItemsAtDates(*table, objects, request) == 0 ? 1 : 0;
}

HRESULT CBaseViewCalendar::SaveItemsAtDates(CBaseTable& table, const std::vector<CDragObjInfo*>& objects,
                                            const CalendarDropRequest& request)
{
    if (m_pItems == nullptr)
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"No items to save at their dates");
    CItemObjMan& items = *m_pItems;
    CEditStepRecorder recorder(items, request.stepType);
    // The notice, the recorder and the counters are shared by the whole loop, so a drop of many
    // items ends as one undo step, one broadcast and at most one report.
    CUpdateObjectsParams notice(request.operation, 1, 1);
    CRefusalCounters counters;
    HRESULT result = 0;
    std::vector<bool> handled(objects.size(), false);
    for (size_t i = 0; i < objects.size(); ++i) {
        if (handled[i])
            continue;
        handled[i] = true;
        const CDragObjInfo& first = *objects[i];
        // Refused from the drag object's flags alone, before the item is loaded. Copies skip this
        // because they leave the source as it is. All objects of the item are marked, so three
        // dragged occurrences of a locked series count as one refusal.
        if (!request.copy && first.HasFlags(dragflag::kLocked | dragflag::kNoInPlaceChange)) {
            ++(first.HasFlags(dragflag::kLocked) ? counters.locked : counters.otherRefusals);
            result = QRVN_E_ITEMS_REFUSED;
            MarkSameItem(objects, i, handled);
            continue;
        }
        HRESULT hr = 0;
        switch (first.m_kind) {
        case itemkind::kEvent: {
            // Every dragged occurrence of the same event changes in the one save.
            std::vector<const CDragObjInfo*> same{&first};
            // Gathers the remaining occurrences of the event so that it is loaded once for all of
            // them.
            for (size_t j = i + 1; j < objects.size(); ++j)
                if (!handled[j] && objects[j]->m_kind == first.m_kind && objects[j]->m_uid == first.m_uid) {
                    handled[j] = true;
                    same.push_back(objects[j]);
                }
            hr = request.copy ? CopyEventTo(items, recorder, notice, counters, same, request)
                              : MoveEventTo(items, recorder, notice, counters, same, request);
            break;
        }
        case itemkind::kNote: hr = SaveNoteAt(items, recorder, notice, counters, first, request); break;
        case itemkind::kTask: hr = SaveTaskAt(items, recorder, notice, counters, first, request); break;
        case itemkind::kContact:
            // A contact has no date to change, so it can only be turned into a new item; a move is
            // counted as a refusal.
            hr = request.copy ? ConvertContactAt(items, recorder, notice, counters, first, request)
                              : (++counters.otherRefusals, QRVN_E_ITEMS_REFUSED);
            break;
        default: continue;
        }
        // The worker has already counted the refusal. The result is kept although later items may
        // succeed, so the user still gets the report at the end.
        if (hr == QRVN_E_ITEMS_REFUSED) {
            result = hr;
            MarkSameItem(objects, i, handled);
            continue;
        }
        // Any other error stops the loop and replaces an earlier refusal as the result. Items
        // saved before it stay saved, and the broadcast and the recorder below still cover them.
        if (hr != 0) {
            result = hr;
            break;
        }
    }
    BroadcastChanges(notice);
    if (result != 0)
        ReportItemOperationResult(result, counters, request.operation, objects.size() == 1, TRUE, table.m_hWnd);
    recorder.Finish();
    return result;
}

HRESULT CBaseViewCalendar::MoveEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                                       CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                                       const CalendarDropRequest& request)
{
    const CDragObjInfo& first = *objects.front();
    CNewObjContainer holder(itemkind::kEvent);
    CEventObj* event = holder.GetObj() ? holder.GetObj()->AsEvent() : nullptr;
    if (event == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No event to move");
    HRESULT hr = LoadDraggedItem(items, holder, notice, counters, first, request.user, request.operation);
    if (hr != 0)
        return hr;
    // Checked again on the item as loaded, since the flags in the drag object date from the time
    // the drag was collected.
    if (!request.copy && event->HasStateFlags(itemstate::kLocked)) {
        ++counters.locked;
        return QRVN_E_ITEMS_REFUSED;
    }
    // Only the times change, and only they are written back by Undo: a mask with every bit would also
    // carry "the series row is not rewritten" and leave the new times in place.
    constexpr DWORD kTimes = changemask::kFieldStart | changemask::kFieldEnd;
    CEditObjInfo entry;
    bool occurrences = false;
    bool changed = false;
    for (const CDragObjInfo* object : objects) {
        const BOOL allDay = object->HasFlags(dragflag::kAllDay);
        const COleDateTime start = object->m_start;
        const COleDateTime end = object->m_start + object->m_span;
        if (!object->HasFlags(dragflag::kRecurring)) {
            // A drop back onto the same times leaves changed false, so nothing is saved and no
            // undo entry arises.
            if (start == event->GetStart() && end == event->GetEndTime() && allDay == event->IsAllDay())
                continue;
            // The earlier state must be taken before SetStartEnd, or Undo would restore the new
            // times.
            entry = CEditStepRecorder::Before(*event, kTimes, 0);
            event->SetStartEnd(allDay, start, end);
            changed = true;
            continue;
        }
        // One occurrence of a series: the change becomes (or changes) that occurrence's exception.
        COleDateTime date = object->m_occurrenceStart;
        // The conversion works on date in place, so a failed one is undone by taking the dragged
        // start again. All-day events are not converted.
        if (!event->IsAllDay() && !event->GetTimes().LocalToStartZone(date))
            date = object->m_occurrenceStart;
        // The first occurrence opens the undo entry and later ones are added to it, so one Undo
        // puts all of them back. This runs before GetException and SetStartEnd touch the event.
        if (!occurrences)
            entry = CEditStepRecorder::BeforeOccurrence(*event, date, kTimes | changemask::kFieldSeriesUnchanged, 0);
        else
            CEditStepRecorder::KeepOccurrence(entry, *event, date);
        occurrences = true;
        changed = true;
        CEventInstance* exception = event->GetException(date, TRUE);
        if (exception == nullptr)
            return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No exception for the moved occurrence");
        exception->SetStartEnd(allDay, start, end);
        exception->SetChangeFlags(exceptionchange::kChanged);
    }
    if (!changed)
        return 0;
    if (occurrences) {
        // The flag is set only around the save and cleared before the result is examined, so it
        // does not stay on the event when the save fails.
        event->SetLoadFlags(kSaveChangedExceptions);
        hr = items.SaveEvent(*event, COleDateTime(), FALSE, kTimes | changemask::kFieldSeriesUnchanged, 0);
        event->ClearLoadFlags(kSaveChangedExceptions);
    } else {
        hr = items.SaveItem(holder, COleDateTime(), FALSE, kTimes, 0);
    }
    if (hr != 0)
        return ClassifyItemOperationError(hr, &notice.m_items, counters, request.operation, event);
    // The entry is handed over only after a successful save; a refused or failed one leaves no
    // undo entry.
    recorder.Succeeded(std::move(entry), editcode::kChanged, *event);
    notice.m_items.Add(event->Clone());
    return 0;
}

HRESULT CBaseViewCalendar::CopyEventTo(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                                       CRefusalCounters& counters, const std::vector<const CDragObjInfo*>& objects,
                                       const CalendarDropRequest& request)
{
    CNewObjContainer holder(itemkind::kEvent);
    CEventObj* event = holder.GetObj() ? holder.GetObj()->AsEvent() : nullptr;
    if (event == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No event to copy");
    HRESULT hr = LoadDraggedItem(items, holder, notice, counters, *objects.front(), request.user, request.operation);
    if (hr != 0)
        return hr;
    // One loaded event is the source of all the copies. If the second copy fails, the first is
    // already saved, recorded and in the notice, and the rest are not tried.
    for (const CDragObjInfo* object : objects) {
        // An occurrence copies as a single event; a plain event as a whole.
        const bool occurrence = object->HasFlags(dragflag::kRecurring);
        COleDateTime date = object->m_occurrenceStart;
        if (occurrence && !event->IsAllDay() && !event->GetTimes().LocalToStartZone(date))
            date = object->m_occurrenceStart;
        // An empty date makes SaveCopyOf convert the whole event, while an occurrence's date takes
        // that one occurrence out of the series.
        hr = SaveCopyOf(items, recorder, notice, counters, *event, occurrence ? date : COleDateTime(), request,
                        m_strUserName, [object](CBaseObj& copied) {
                            copied.AsEvent()->SetStartEnd(object->HasFlags(dragflag::kAllDay), object->m_start,
                                                          object->m_start + object->m_span);
                        });
        if (hr != 0)
            return hr;
    }
    return 0;
}

HRESULT CBaseViewCalendar::SaveNoteAt(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                                      CRefusalCounters& counters, const CDragObjInfo& object,
                                      const CalendarDropRequest& request)
{
    CNewObjContainer holder(itemkind::kNote);
    CNoteObj* note = holder.GetObj() ? holder.GetObj()->AsNote() : nullptr;
    if (note == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No note to move");
    HRESULT hr = LoadDraggedItem(items, holder, notice, counters, object, request.user, request.operation);
    if (hr != 0)
        return hr;
    const COleDateTime date = GetDatePart(object.m_start);
    // The copy branch comes before the lock test, so a locked note can still be copied.
    if (request.copy) {
        return SaveCopyOf(items, recorder, notice, counters, *note, COleDateTime(), request, m_strUserName,
                          [date](CBaseObj& copied) { copied.AsNote()->SetNoteDate(date); });
    }
    if (note->HasStateFlags(itemstate::kLocked)) {
        ++counters.locked;
        return QRVN_E_ITEMS_REFUSED;
    }
    if (note->GetNoteDate() == date)
        return 0; // moved onto its own day: nothing to save
    CEditObjInfo entry = CEditStepRecorder::Before(*note, changemask::kFieldStart, 0);
    note->SetNoteDate(date);
    hr = items.SaveNote(*note, changemask::kFieldStart, 0);
    if (hr != 0)
        return ClassifyItemOperationError(hr, &notice.m_items, counters, request.operation, note);
    // A note that carries the deleted state after the save gets no undo entry, but it is still
    // announced so that views can update.
    if (!note->HasStateFlags(itemstate::kDeleted))
        recorder.Succeeded(std::move(entry), editcode::kChanged, *note);
    notice.m_items.Add(note->Clone());
    return 0;
}

HRESULT CBaseViewCalendar::SaveTaskAt(CItemObjMan& items, CEditStepRecorder& recorder, CUpdateObjectsParams& notice,
                                      CRefusalCounters& counters, const CDragObjInfo& object,
                                      const CalendarDropRequest& request)
{
    CNewObjContainer holder(itemkind::kTask);
    CTaskObj* task = holder.GetObj() ? holder.GetObj()->AsTask() : nullptr;
    if (task == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No task to move");
    HRESULT hr = LoadDraggedItem(items, holder, notice, counters, object, request.user, request.operation);
    if (hr != 0)
        return hr;
    // An overdue open task that shows on today stays where it is when dropped before today.
    const COleDateTime today = GetCurrentDate();
    // Stands before the copy branch, so it holds for copies too. With today at 10 March, an open
    // task due 5 March and dropped on 8 March would still show on today, so nothing is saved and
    // the drop counts as done.
    if (!task->IsCompleted() && OverdueTasksOnToday() && DueDateOf(object.m_start, object.m_span) < today &&
        task->HasDueDate() && GetDatePart(task->GetDueDate()) < today)
        return 0;
    if (request.copy) {
        return SaveCopyOf(items, recorder, notice, counters, *task, COleDateTime(), request, m_strUserName,
                          [&object](CBaseObj& copied) {
                              // The copy is a single task; with the recurrence kept, a second
                              // series would start beside the first.
                              copied.AsTask()->ClearRecurrence();
                              PlaceTask(*copied.AsTask(), object.m_start, object.m_span);
                          });
    }
    if (task->HasStateFlags(itemstate::kLocked)) {
        ++counters.locked;
        return QRVN_E_ITEMS_REFUSED;
    }
    // Only the due day is compared, so a drop that leaves it unchanged saves nothing.
    if (task->HasDueDate() && GetDatePart(task->GetDueDate()) == DueDateOf(object.m_start, object.m_span))
        return 0; // moved onto its own day: nothing to save
    constexpr DWORD kDates = changemask::kFieldStart | changemask::kFieldEnd;
    constexpr DWORD kSplitFields = kDates | changemask::kFieldState | 0x800;
    // Captured before the split and the placing, with the wider mask, because a split changes more
    // of the task than its dates.
    CEditObjInfo entry = CEditStepRecorder::Before(*task, kSplitFields, changemask::kChangeReminder);
    // A moved occurrence of a series is split from it: the occurrence keeps the task and moves, the
    // series goes on as a new task from its next occurrence.
    std::unique_ptr<CTaskObj> series;
    // A task that is already an exception of its series has nothing to split off and is simply
    // moved.
    if (task->IsRecurring() && !task->HasStateFlags(itemstate::kTaskRecurrenceException)) {
        const COleDateTime due = task->GetNextOccurrence(task->GetStartOrDueDate());
        auto rest = std::make_unique<CTaskObj>(*task);
        // CompleteOccurrence works on the copy. When there is no split the copy's state is taken
        // back into the task; after a split the copy becomes the continuing series and is saved
        // along with the task.
        switch (rest->CompleteOccurrence(*task, due, today)) {
        case taskcompletion::kNotSplit: task->Copy(*rest); break;
        case taskcompletion::kSplit: series = std::move(rest); break;
        default: return QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"The task's occurrence cannot be split off");
        }
    }
    // Comes after the split because rest is copied from the task: placed earlier, the dropped
    // dates would pass into the series as well.
    PlaceTask(*task, object.m_start, object.m_span);
    // The occurrence and the rest of the series go into one SaveTask call, so both share one
    // result and are recorded only when it succeeds.
    hr = series ? items.SaveTask(*task, kSplitFields, changemask::kChangeReminder, series.get(), kSplitFields,
                                 changemask::kChangeReminder)
                : items.SaveTask(*task, kDates, changemask::kChangeReminder);
    if (hr != 0)
        return ClassifyItemOperationError(hr, &notice.m_items, counters, request.operation, task);
    if (!task->HasStateFlags(itemstate::kDeleted))
        recorder.Succeeded(std::move(entry), editcode::kChanged, *task);
    notice.m_items.Add(task->Clone());
    if (series) {
        // The continuing series is a new item, so it is recorded as created beside the changed
        // task, in the same undo step.
        recorder.Succeeded(CEditStepRecorder::Before(*series, DWORD(-1), 0), editcode::kCreated, *series);
        notice.m_items.Add(series->Clone());
    }
    return 0;
}

HRESULT CBaseViewCalendar::ConvertContactAt(CItemObjMan& items, CEditStepRecorder& recorder,
                                            CUpdateObjectsParams& notice, CRefusalCounters& counters,
                                            const CDragObjInfo& object, const CalendarDropRequest& request)
{
    const int kind = request.targetFolderType;
    // The target folder's type decides what the contact becomes; a folder of any other kind is
    // refused before anything is loaded.
    if (kind != itemkind::kEvent && kind != itemkind::kNote && kind != itemkind::kTask) {
        ++counters.otherRefusals;
        return QRVN_E_ITEMS_REFUSED;
    }
    // Two holders are needed: one for the contact that is read, one for the new item that is
    // saved.
    CNewObjContainer holder(itemkind::kContact);
    CNewObjContainer made(kind);
    if (holder.GetObj() == nullptr || made.GetObj() == nullptr)
        return QLOG_ERROR(QRVN_E_OUT_OF_MEMORY, u"No item to paste the contact into");
    HRESULT hr = LoadDraggedItem(items, holder, notice, counters, object, request.user, request.operation);
    if (hr != 0)
        return hr;
    CBaseObj& item = *made.GetObj();
    if (!item.ConvertFrom(*holder.GetObj(), COleDateTime(), TRUE))
        return QLOG_ERROR(QRVN_E_INVALID_DATA, u"The contact cannot be pasted as this kind");
    item.SetCurrentUser(m_strUserName);
    item.SetUserOwner(m_strUserName);
    const COleDateTime end = object.m_start + object.m_span;
    if (CEventObj* event = item.AsEvent())
        event->SetStartEnd(object.HasFlags(dragflag::kAllDay), object.m_start, end);
    else if (CNoteObj* note = item.AsNote())
        note->SetNoteDate(GetDatePart(object.m_start));
    else if (CTaskObj* task = item.AsTask()) {
        // Due and start date both fall on the object's first day; its length is used only for
        // events.
        task->SetDueDate(GetDatePart(object.m_start));
        task->SetStartDate(GetDatePart(object.m_start));
    }
    // Set without a kind test, because the item was made in the folder's own kind above.
    item.SetFolderUid(request.targetFolder);
    hr = items.SaveItem(made, COleDateTime(), FALSE, 0, 0);
    if (hr != 0)
        return ClassifyItemOperationError(hr, &notice.m_items, counters, request.operation, &item);
    recorder.Succeeded(CEditStepRecorder::Before(item, DWORD(-1), 0), editcode::kCreated, item);
    notice.m_items.Add(item.Clone());
    return 0;
}

HRESULT CBaseViewCalendar::LoadDraggedItem(CItemObjMan& items, CNewObjContainer& holder, CUpdateObjectsParams& notice,
                                           CRefusalCounters& counters, const CDragObjInfo& object,
                                           const CString& user, int operation)
{
    // The holder must already contain an object; the callers test this before they call.
    CBaseObj& item = *holder.GetObj();
    item.SetUid(object.m_uid);
    item.SetFolderUid(object.m_folderUid);
    item.SetCurrentUser(user);
    CLoadItemParams load(0.0, &item, 0);
    // The modification time known to the drag object travels with the load as its two 32-bit
    // halves, and goes to the check again below.
    load.m_value1 = int(object.m_modified.dwLowDateTime);
    load.m_value2 = int(object.m_modified.dwHighDateTime);
    // The load's result passes straight into the check, so callers see one code: 0 to go on, or a
    // value they return unchanged.
    return CheckItemOperation(items.GetItemForEdit(holder, load), &notice.m_items, counters, &load, operation, item,
                              object.m_modified);
}

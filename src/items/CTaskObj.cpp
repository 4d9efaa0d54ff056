// The task's data, its completion and the moving of a recurring task to its next due date, its
// conversions from other items and the taking over of changes.
#include "items/CTaskObj.h"

#include "items/CContactObj.h"
#include "items/CEventObj.h"
#include "items/CItemChangeRecord.h"
#include "core/text/CStringTable.h"
#include "core/dates/DateTimeUtils.h"
#include "items/ItemDates.h"

namespace {

// The five statuses take 59585 to 59589 and the priorities start right after them, so the range
// checks in the two text functions keep a status of 5 from fetching the first priority's text.
constexpr UINT IDS_TASK_STATUS_NOT_STARTED = 59585; // the other statuses follow in their order
constexpr UINT IDS_PRIORITY_URGENT = 59590;         // the other priorities follow in their order
constexpr int kWeekdayTries = 3;                    // the next work day is at most three days away

COleDateTime PlusDays(const COleDateTime& date, int days) { return date + COleDateTimeSpan(double(days)); }

// COleDateTime counts the days of the week from Sunday as 1, so Monday to Friday are 2 to 6.
bool IsMondayToFriday(const COleDateTime& date)
{
    const int weekday = date.GetDayOfWeek();
    return weekday >= 2 && weekday <= 6;
}

} // namespace

CString GetTaskStatusText(int status)
{
    if (status < taskstatus::kNotStarted || status > taskstatus::kPostponed)
        return CString();
    return LoadResourceString(IDS_TASK_STATUS_NOT_STARTED + UINT(status));
}

CString GetPriorityText(int priority)
{
    if (priority < 1 || priority > 5)
        return CString();
    // Priorities start at 1 and the strings at offset 0: priority 1 loads 59590, priority 5 loads
    // 59594.
    return LoadResourceString(IDS_PRIORITY_URGENT + UINT(priority - 1));
}

int GetTaskPriorityImage(int priority) { return priority >= 1 && priority <= 5 ? 5 - priority : -1; }

CTaskObj::CTaskObj() : CBaseObj(itemkind::kTask) {}

CTaskObj::CTaskObj(int uid) : CTaskObj() { m_uid = uid; }

CTaskObj::CTaskObj(const CTaskObj& other) : CTaskObj() { Copy(other); }

CTaskObj::~CTaskObj() = default;

// Copies part by part: item base, pattern, reminder, then the task's own values in one assignment.
// A new member placed outside m_values has to be added here, since the copy constructor, Clone,
// CopyFrom, ConvertFrom and CompleteOccurrence rely on this method.
void CTaskObj::Copy(const CTaskObj& other)
{
    if (&other == this)
        return;
    CopyBase(other);
    CBaseRecurrenceImpl::operator=(other);
    CBaseAlarmImpl::Copy(other);
    m_values = other.m_values;
}

CBaseObj* CTaskObj::Clone() const { return new CTaskObj(*this); }

BOOL CTaskObj::CopyFrom(const CBaseObj& item)
{
    const CTaskObj* task = item.AsTask();
    // An item of another kind is refused before anything changes; turning other kinds into a task
    // is the work of ConvertFrom.
    if (!task)
        return FALSE;
    Copy(*task);
    return TRUE;
}

// The state flag decides, not the stored pattern, so the flag and the pattern must be set and
// cleared together, as SetRecurrence and ClearRecurrence do.
BOOL CTaskObj::IsRecurring() const { return HasStateFlags(itemstate::kRecurring); }

// ---- Dates ----

void CTaskObj::SetDueDate(const COleDateTime& date)
{
    m_values.dueDate = GetDatePart(date);
    SetStateFlags(itemstate::kTaskDueDate);
}

void CTaskObj::ClearDates()
{
    ClearStateFlags(itemstate::kTaskDueDate | itemstate::kTaskStartDate);
    m_values.dueDate = itemdates::Null();
    m_values.startDate = itemdates::Null();
}

bool CTaskObj::SetStartDate(const COleDateTime& date)
{
    const COleDateTime day = GetDatePart(date);
    // A start on the due day itself is accepted. The due date has to be stored first, so callers
    // that set both call SetDueDate before this method.
    if (HasDueDate() && day.GetStatus() == COleDateTime::valid && !(m_values.dueDate < day)) {
        m_values.startDate = day;
        SetStateFlags(itemstate::kTaskStartDate);
        return true;
    }
    // Only the flag is cleared and the old value stays in m_values.startDate, so readers must ask
    // HasTaskStartDate before using the date.
    ClearStateFlags(itemstate::kTaskStartDate);
    return false;
}

void CTaskObj::ClearStartDate()
{
    ClearStateFlags(itemstate::kTaskStartDate);
    m_values.startDate = itemdates::Null();
}

COleDateTime CTaskObj::GetStartOrDueDate() const
{
    if (HasTaskStartDate())
        return m_values.startDate;
    if (HasDueDate())
        return m_values.dueDate;
    return itemdates::Null();
}

void CTaskObj::SetCompletedDate(const COleDateTime& date) { m_values.completedDate = GetDatePart(date); }

// Sets the flag, status, percentage and date together so that they agree. It does not advance a
// series; that is done by CompleteOccurrence.
void CTaskObj::MarkCompleted(const COleDateTime& date)
{
    SetStateFlags(itemstate::kTaskCompleted);
    m_values.status = taskstatus::kCompleted;
    m_values.percentComplete = 100;
    m_values.completedDate = GetDatePart(date);
    // A completed task reminds no more.
    m_reminderFlags &= ~(reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver);
    // The reminder fields use the zero date for no time, whereas the task's own dates use the null
    // date.
    m_reminderDate = COleDateTime(0.0);
    m_latestReminderTime = COleDateTime(0.0);
    m_realReminderTime = COleDateTime(0.0);
    m_reminderInstanceDate = COleDateTime(0.0);
}

void CTaskObj::ClearCompleted()
{
    // The flag decides: on a task that is not flagged completed, status and percentage stay as
    // they are, even at 100 percent.
    if (!IsCompleted())
        return;
    m_values.completedDate = itemdates::Null();
    m_values.status = taskstatus::kNotStarted;
    m_values.percentComplete = 0;
    ClearStateFlags(itemstate::kTaskCompleted);
}

void CTaskObj::SetLocation(const CString& location) { m_values.location = location.Left(kMaxLocationLength); }

// ---- Recurrence ----

void CTaskObj::SetRecurrence(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth,
                             WORD occurrenceCount, const COleDateTime& start, const COleDateTime& end)
{
    SetStateFlags(itemstate::kRecurring);
    // A new pattern lets the task move again, even one that was split off or had run out; with
    // this flag left set, GetNextDueDate would refuse it.
    ClearStateFlags(itemstate::kTaskRecurrenceException);
    CBaseRecurrenceImpl::SetRecurrence(flags, firstDayOfWeek, interval, dayOfMonth, occurrenceCount, start, end);
}

HRESULT CTaskObj::ClearRecurrence()
{
    ClearStateFlags(itemstate::kRecurring | itemstate::kTaskRecurrenceException);
    m_reminderFlags &= ~reminderflag::kSnoozed;
    CBaseRecurrenceImpl::ClearRecurrence();
    return S_OK;
}

CString CTaskObj::GetRecurrenceText() const
{
    return IsRecurring() ? FormatDescription(TRUE, TRUE) : CString();
}

// Drops the snooze and the pending time but leaves the reminder switched on and its date in place.
// MoveToNextOccurrence still needs that date to work out the next reminder.
void CTaskObj::ForgetSnooze()
{
    m_reminderFlags &= ~reminderflag::kSnoozed;
    m_realReminderTime = COleDateTime(0.0);
    m_reminderInstanceDate = COleDateTime(0.0);
}

// Works in three stages: find the next date, decide whether the series ends here, then split.
// Failure is reported before either object is touched, and `copy` is filled only when the result
// is kSplit.
int CTaskObj::CompleteOccurrence(CTaskObj& copy, const COleDateTime& due, const COleDateTime& completed)
{
    if (!IsRecurring() || HasStateFlags(itemstate::kTaskRecurrenceException))
        return taskcompletion::kNotSplit;
    COleDateTime next;
    if (!GetNextDueDate(due, completed, next))
        return taskcompletion::kFailed;

    // In the after-completion form the count decides: a count of 1 means this completion uses up
    // the last one. A count of 3 goes to 2 and then 1 through MoveToNextOccurrence, and the third
    // completion ends the series. In the other forms the end date decides, and a next date equal
    // to the end still belongs to the series.
    const bool afterCompletion = (GetRecurrenceFlags() & recur::kFormMask) == recur::kAfterCompletion;
    if (afterCompletion ? (EndsAfterCount() && GetOccurrenceCount() == 1) : (HasEnd() && GetEndDate() < next)) {
        // This was the last occurrence: the task stays one task and stops moving.
        SetStateFlags(itemstate::kTaskRecurrenceException);
        ForgetSnooze();
        if (afterCompletion)
            m_flags &= ~(recur::kHasEnd | recur::kEndsAfterCount);
        return taskcompletion::kNotSplit;
    }

    // The completed occurrence keeps the task's identity; the series goes on as a new item. A task
    // marked completed before the split hands its completion to the copy: the series must be open
    // again to move on, or the new item would repeat the completed one and the series would be lost.
    copy.Copy(*this);
    // The copy still carries the recurring flag and the pattern; this flag is what keeps it from
    // moving or splitting again.
    copy.SetStateFlags(itemstate::kTaskRecurrenceException);
    copy.ForgetSnooze();
    // The identity may be cleared only after the copy has taken it. With uid 0 and no GUID this
    // object counts as a new item.
    m_uid = 0;
    m_guid.Empty();
    ForgetSnooze();
    // Must come before the move, because MoveToNextOccurrence refuses a completed task and its
    // result is not checked here. Its other conditions were already met when GetNextDueDate
    // succeeded.
    ClearCompleted();
    MoveToNextOccurrence(next);
    m_attachments.MarkForDuplicate();
    return taskcompletion::kSplit;
}

// The after-completion form counts from the day of completion, the other forms from the due
// occurrence, so completing late shifts only the former. `next` is written only on success.
bool CTaskObj::GetNextDueDate(const COleDateTime& due, const COleDateTime& completed, COleDateTime& next) const
{
    if (!IsRecurring() || !HasDueDate() || HasStateFlags(itemstate::kTaskRecurrenceException))
        return false;
    const DWORD form = GetRecurrenceFlags() & recur::kFormMask;
    const int interval = GetInterval();
    COleDateTime result;

    if (form == recur::kAfterCompletion) {
        // The month steps change `result` in place, so it has to start at the completion date.
        result = completed;
        switch (GetRecurrenceFlags() & recur::kKindMask) {
        case recur::kDaily: result = PlusDays(completed, interval); break;
        // An interval of 2 weeks completed on the 3rd gives the 17th.
        case recur::kWeekly: result = PlusDays(completed, 7 * interval); break;
        case recur::kMonthly:
            if (!AddMonthsClampDay(result, completed.GetDay(), interval))
                return false;
            break;
        case recur::kYearly:
            if (!AddMonthsClampDay(result, completed.GetDay(), 12 * interval))
                return false;
            break;
        default: return false;
        }
    } else {
        switch (GetRecurrenceFlags() & recur::kKindMask) {
        case recur::kDaily:
            if (form == recur::kIntervalForm) {
                result = PlusDays(due, interval);
            } else if (form == recur::kSecondForm) {
                result = due;
                int tries = 0;
                do
                    result = PlusDays(result, 1);
                while (!IsMondayToFriday(result) && ++tries < kWeekdayTries);
                if (!IsMondayToFriday(result))
                    return false;
            } else {
                return false;
            }
            break;
        case recur::kWeekly:
        case recur::kMonthly:
        case recur::kYearly: result = GetNextByPattern(due); break;
        default: return false;
        }
        // A step that does not move forward (an interval of 0, a month move that fell back to the
        // start) would keep the task on the date it was just completed for.
        if (!(due < result))
            return false;
    }
    if (result.GetStatus() != COleDateTime::valid)
        return false;
    next = result;
    return true;
}

bool CTaskObj::MoveToNextOccurrence(const COleDateTime& occurrence)
{
    if (!IsRecurring() || HasStateFlags(itemstate::kTaskRecurrenceException) || !HasDueDate() || IsCompleted())
        return false;
    m_reminderFlags &= ~reminderflag::kSnoozed;

    // Kept because the reminder is worked out from the old due date after the new one is stored.
    // Due on the 10th with a reminder on the 9th at 9:00 is a distance of 15 hours; due on the
    // 17th, the reminder falls on the 16th at 9:00.
    const COleDateTime oldDue = m_values.dueDate;
    const COleDateTime day = GetDatePart(occurrence);
    COleDateTime newDue = day;
    if (HasTaskStartDate()) {
        newDue = day + (m_values.dueDate - m_values.startDate);
        m_values.startDate = day;
    }
    m_values.dueDate = GetDatePart(newDue);

    // The reminder keeps its distance to the due date.
    const BOOL reminderOn = IsReminderOn();
    SetReminderDate(reminderOn, reminderOn ? m_values.dueDate - (oldDue - m_reminderDate) : COleDateTime(0.0));

    m_values.status = taskstatus::kNotStarted;
    m_values.percentComplete = 0;
    // Only a count that ends an after-completion series is used up here. The test for more than 0
    // keeps the count from running below zero.
    if ((GetRecurrenceFlags() & recur::kFormMask) == recur::kAfterCompletion && EndsAfterCount() &&
        m_occurrenceCount > 0)
        --m_occurrenceCount;
    return true;
}

// ---- Conversions ----

BOOL CTaskObj::ConvertFrom(CBaseObj& source, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    // Converting a task from itself would clear its own uid and GUID below.
    if (&source == this)
        return FALSE;
    bool converted = true;
    if (const CTaskObj* task = source.AsTask()) {
        Copy(*task);
        // The source keeps its identity; this task becomes a separate new item without the pending
        // reminder time.
        m_uid = 0;
        m_guid.Empty();
        m_realReminderTime = COleDateTime(0.0);
        m_reminderInstanceDate = COleDateTime(0.0);
        m_attachments.MarkForDuplicate();
    } else {
        if (const CEventObj* event = source.AsEvent()) {
            converted = ConvertFromEvent(*event, instanceDate, wholeSeries);
        } else {
            // A contact gets its file-as text as the task name, replacing the name just copied;
            // other kinds keep the copied name.
            CopyNameAndNotes(source);
            if (source.AsContact())
                SetName(source.GetFieldText(contactslot::kFileAs));
        }
        m_attachments.MarkForCopy();
    }
    // The state flags are brought up to date last, once the attachments are settled. This also
    // happens when the event's date could not be converted, so a FALSE result can still leave a
    // filled task.
    UpdateAttachmentStateFlag();
    UpdateLinkedItemStateFlag();
    return converted ? TRUE : FALSE;
}

// One occurrence is taken only from a recurring event, with an instance date and without
// wholeSeries; otherwise the event's own start and duration are used. A changed occurrence
// supplies its own times, an unchanged one the instance date with the event's duration.
bool CTaskObj::ConvertFromEvent(const CEventObj& event, const COleDateTime& instanceDate, BOOL wholeSeries)
{
    const CEventInstance* exception = nullptr;
    COleDateTime start = event.GetStart();
    COleDateTimeSpan duration = event.GetDuration();
    bool converted = true;
    if (event.IsRecurring() && !wholeSeries && instanceDate.GetStatus() != COleDateTime::null) {
        exception = event.FindException(instanceDate);
        if (exception) {
            start = exception->GetStart();
            duration = exception->GetDuration();
        } else {
            // An all-day occurrence is a day, not an instant: its date needs no zone.
            COleDateTime local = instanceDate;
            converted = event.IsAllDay() || event.GetTimes().StartZoneToLocal(local);
            // If the zone conversion fails, the unconverted date is used and the result is false,
            // but the task is filled all the same.
            start = converted ? local : instanceDate;
        }
    }
    COleDateTime end = start + duration;
    // An all-day event from 3 May lasting two days ends on 5 May at 0:00; one minute less is 4 May
    // 23:59, and SetDueDate keeps 4 May.
    if (event.IsAllDay())
        end -= COleDateTimeSpan(0, 0, 1, 0); // the last day of the event, not the midnight after it
    // The due date goes first, since SetStartDate refuses a start without one.
    SetDueDate(end);
    SetStartDate(start);

    CopyNameAndNotes(event);
    // The series' name and notes are in place by now; a changed occurrence replaces only those it
    // overrides, while its attachments are added to the task's.
    if (exception) {
        if (exception->Overrides(occurrenceoverride::kName))
            SetName(exception->GetName());
        if (exception->Overrides(occurrenceoverride::kNotes)) {
            m_notesRtf = exception->GetNotesRtf();
            m_notesText = exception->GetNotesText();
        }
        m_attachments.MergeFrom(exception->GetAttachments());
    }
    return converted;
}

// ---- Changes made by another copy ----

BOOL CTaskObj::ApplyUpdate(const CItemChangeRecord& change)
{
    const CTaskObj* copy = change.item ? change.item->AsTask() : nullptr;
    // Without an item, with an item that is not a task, or with one that carries no change,
    // nothing is touched.
    if (!copy || !copy->HasLoadFlags(itemload::kCarriesChange))
        return FALSE;
    const DWORD fields = change.fieldMask;
    const DWORD flags = change.changeFlags;
    // A completed task that deletes itself on completion is about to go; it keeps its folder.
    if (!((fields & changemask::kFieldState) && HasStateFlags(itemstate::kTaskDeleteCompleted)))
        m_folderUid = change.folderUid;

    // A change of state takes flags, dates, status and reminder as one block, because the flags
    // say which dates are valid. The method ends here, so a name or category change in the same
    // record is not taken.
    if ((flags & changemask::kChangeDeletedState) || (fields & changemask::kFieldState)) {
        AssignStateFlags(copy->GetStateFlags());
        m_values.dueDate = copy->m_values.dueDate;
        m_values.startDate = copy->m_values.startDate;
        m_values.completedDate = copy->m_values.completedDate;
        m_values.status = copy->m_values.status;
        m_values.percentComplete = copy->m_values.percentComplete;
        CBaseAlarmImpl::Copy(*copy);
        return TRUE;
    }
    // The folder was already taken above, so nothing is left to do.
    if (flags & changemask::kChangeFolderOnly)
        return TRUE;

    if (copy->HasStateFlags(itemstate::kTaskRecurrenceException))
        SetStateFlags(itemstate::kTaskRecurrenceException);
    else
        ClearStateFlags(itemstate::kTaskRecurrenceException);
    if (fields & changemask::kFieldName)
        SetName(copy->m_name);
    if (flags & changemask::kChangeNotes)
        m_notesRtf = copy->m_notesRtf;
    if (flags & changemask::kChangeCategories)
        TakeCategories(*copy);
    if (flags & changemask::kChangeLocked)
        TakeLockedState(*copy);
    // The due date is handled before the start date because SetStartDate checks the start against
    // it. Without a due date in the copy, ClearDates removes the start as well.
    if (fields & changemask::kFieldEnd) {
        if (copy->HasDueDate())
            SetDueDate(copy->m_values.dueDate);
        else
            ClearDates();
    }
    if (fields & changemask::kFieldStart) {
        if (copy->HasTaskStartDate())
            SetStartDate(copy->m_values.startDate);
        else
            ClearStartDate();
    }
    if (flags & changemask::kChangeReminder)
        CBaseAlarmImpl::Copy(*copy);
    return TRUE;
}

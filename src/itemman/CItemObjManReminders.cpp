// The reminder window's actions: accepting (dismissing an event's reminder, completing a task's
// occurrence) and snoozing, each on the item as it is stored now.

#include "itemman/CItemObjMan.h"

#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesDatabase.h"
#include "core/log/ResultCodesProgram.h"
#include "items/CBaseAlarmImpl.h"
#include "items/CEventObj.h"
#include "items/CLoadItemParams.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"

namespace {

// Load flags of the reminder actions.
constexpr DWORD kSnoozeToChosenTime = 0x00080000; // set by the caller: the item keeps its snooze span
constexpr DWORD kContinuesSeries = 0x02000000;    // the new task that carries a completed series on

// The change words the accept lines name, and those of a completed task.
constexpr DWORD kReminderChangeFlags = changemask::kChangeReminder;
constexpr DWORD kCompletedFieldMask = 0xD00;
// Field mask of the separate completed task that a split produces; it is saved together with
// kReminderChangeFlags.
constexpr DWORD kDoneOccurrenceFieldMask = 0xCC0;

CString ReminderHex32(int value) { return CString(FormatHex32(uint32_t(value)).c_str()); }

void ReminderBeginLine(const CString& text)
{
    const CLogMan* log = GetAppLog();
    if (log->IsOpen() && log->m_flushEachLine != 0)
        GetAppLog()->WriteLine(text, 1, __FILE__, __LINE__);
}

CString ReminderItemPlace(const CBaseObj& item)
{
    return ReminderHex32(item.GetFolderUid()) + u":" + ReminderHex32(item.GetUid());
}

// Same layout as Masks uses for the save lines, with the lower 32 bits, the field mask, left at
// zero.
CString ReminderMasks() { return CString(FormatHex64(uint64_t(kReminderChangeFlags) << 32).c_str()); }

// Writes only the number, so a date whose status is null or invalid keeps that status.
void ZeroReminderDate(COleDateTime& date) { date.m_dt = 0.0; }

void ZeroSnoozeDates(CBaseAlarmImpl& alarm)
{
    COleDateTime time = alarm.GetRealReminderTime();
    ZeroReminderDate(time);
    alarm.SetRealReminderTime(time);
    COleDateTime instance = alarm.GetReminderInstanceDate();
    ZeroReminderDate(instance);
    alarm.SetReminderInstanceDate(instance);
}

void AppendReminderCopy(CItemRefreshList* list, const CBaseObj& item)
{
    if (list != nullptr)
        list->Add(item.Clone());
}

} // namespace

// The item is dereferenced inside the lambda, which RunReminderAction calls only after its own
// null check.
HRESULT CItemObjMan::AcceptReminder(CNewObjContainer& holder, CItemRefreshList* changed, CRefusalCounters& counters)
{
    CBaseObj* item = holder.GetObj();
    return RunReminderAction(holder, changed, counters, COleDateTime(0.0), false,
                             [&] { return AcceptReminderCore(*item, changed); });
}

HRESULT CItemObjMan::SnoozeReminder(CNewObjContainer& holder, CItemRefreshList* changed, CRefusalCounters& counters,
                                    const COleDateTime& instanceDate, const COleDateTimeSpan& snoozeSpan)
{
    return RunReminderAction(holder, changed, counters, instanceDate, true,
                             [&] { return SnoozeReminderCore(holder, instanceDate, snoozeSpan); });
}

// Loads the stored item, checks that the operation may go on, then runs the core until it ends
// with something other than a lost connection. Zero also covers an item that is gone or deleted:
// no reminder is left to act on, and the changed list tells the caller which item it was.
HRESULT CItemObjMan::RunReminderAction(CNewObjContainer& holder, CItemRefreshList* changed, CRefusalCounters& counters,
                                       const COleDateTime& instanceDate, bool snooze,
                                       const std::function<HRESULT()>& core)
{
    CBaseObj* item = holder.GetObj();
    if (item == nullptr)
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, u"Reminder action without an item");
    // Read before the load, so CheckItemOperation still receives the modification time of the
    // caller's copy.
    const FILETIME known = item->GetModified();
    CLoadItemParams load(instanceDate, item, 0);
    load.m_value1 = int(known.dwLowDateTime);
    load.m_value2 = int(known.dwHighDateTime);

    HRESULT loaded = GetItemForEdit(holder, load);
    if (loaded == QRVN_E_ITEM_GONE) {
        AppendReminderCopy(changed, *item);
        return 0;
    }
    if (loaded == QRVN_E_OCCURRENCE_ANSWER)
        loaded = 0;
    if (loaded == 0 && item->HasStateFlags(itemstate::kDeleted)) {
        AppendReminderCopy(changed, *item);
        return 0;
    }
    if (const HRESULT checked = CheckItemOperation(loaded, changed, counters, &load, itemop::kReminder, *item, known);
        checked != 0)
        return checked;

    HRESULT hr = 0;
    // SaveTask already retries a lost connection outside one large transaction, but the
    // SaveReminderState calls in the cores have no retry around them, so this loop supplies it.
    for (;;) {
        hr = core();
        if (!IsLostConnectionCode(hr))
            break;
        GetAppLog()->LogError(hr, CString(), CString(), 2, __FILE__, __LINE__);
        if (RestoreConnection(nullptr) == 0)
            return QRVN_E_DB_ERROR_SHOWN;
    }
    if (hr == 0) {
        AppendReminderCopy(changed, *item);
        return 0;
    }
    // SnoozeReminderCore answers this when the event would be over before the new reminder; the
    // caller gets the code as it is, not classified as an item error.
    if (snooze && hr == QRVN_E_MISSING_ARGUMENT)
        return hr;
    return ClassifyItemOperationError(hr, changed, counters, itemop::kReminder, item);
}

HRESULT CItemObjMan::AcceptReminderCore(CBaseObj& item, CItemRefreshList* changed)
{
    // Both the type and the kind must say event; an event object of another kind goes on to the
    // task test and, if that fails too, to the error.
    if (CEventObj* event = item.AsEvent(); event != nullptr && item.GetKind() == itemkind::kEvent)
        return AcceptEventReminder(*event);
    if (CTaskObj* task = item.AsTask())
        return AcceptTaskReminder(*task, changed);
    return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, ReminderHex32(item.GetKind()));
}

HRESULT CItemObjMan::AcceptEventReminder(CEventObj& event)
{
    const CString instance = event.GetReminderInstanceDate().Format(u"%c");
    ReminderBeginLine(u"RAB [" + event.GetGuid() + u"] " + ReminderItemPlace(event) + u" " + ReminderMasks() + u" " +
                      instance + u" " + instance + u" " + LogItemText(GetAppLog(), event.GetStoredName()));
    const COleDateTime now = GetCurrentDateTime();
    // A series keeps its reminder for the occurrences to come; only the snooze dates are zeroed.
    if (event.IsRecurring()) {
        ZeroSnoozeDates(event);
    } else {
        // The spans come sorted from the smallest: start minus the first is the last reminder before it.
        COleDateTime lastReminder = event.GetStart();
        // With start 10:00 and spans of 5 and 60 minutes this gives 9:55. Accepting at 9:00 keeps
        // the reminder on for 9:55, while accepting at 9:55 or later switches it off, since the
        // comparison is strict.
        if (event.GetReminderSpans().GetSize() > 0)
            lastReminder = lastReminder - event.GetReminderSpans()[0];
        const bool stillAhead = now.GetStatus() == COleDateTime::valid &&
                                lastReminder.GetStatus() == COleDateTime::valid && now < lastReminder;
        if (stillAhead)
            ZeroSnoozeDates(event);
        else
            event.SetReminder(FALSE, nullptr);
    }
    event.SetReminderFlags(event.GetReminderFlags() & ~reminderflag::kSnoozed);
    // Has to follow the branch above, which may just have switched the reminder off; then zero is
    // stored instead of the current time.
    event.SetLatestReminderTime(event.IsReminderSet() ? now : COleDateTime(0.0));
    return m_db.SaveReminderState(event);
}

HRESULT CItemObjMan::AcceptTaskReminder(CTaskObj& task, CItemRefreshList* changed)
{
    ReminderBeginLine(u"RCB [" + task.GetGuid() + u"] " + ReminderItemPlace(task) + u" " + ReminderMasks() + u" " +
                      LogItemText(GetAppLog(), task.GetStoredName()));
    COleDateTime occurrence(0.0);
    if (task.HasDueDate())
        occurrence = task.IsRecurring() ? task.GetNextOccurrence(task.GetDueDate()) : task.GetDueDate();
    const COleDateTime today = GetCurrentDate();
    const CString user = m_db.GetUserName();
    CTaskObj done;
    const int answer = task.CompleteOccurrence(done, occurrence, today);
    HRESULT hr = 0;
    if (answer == taskcompletion::kNotSplit) {
        task.MarkCompleted(today);
        task.SetUserCompleted(user);
        hr = SaveTask(task, kCompletedFieldMask, 0);
    } else if (answer == taskcompletion::kSplit) {
        // done holds the completed occurrence and task carries the series on. One SaveTask call
        // takes both, so a failure puts both back.
        done.MarkCompleted(today);
        done.SetUserCompleted(user);
        hr = SaveTask(done, kDoneOccurrenceFieldMask, kReminderChangeFlags, &task);
    } else {
        QLOG_ERROR(QRVN_E_UNEXPECTED_EXCEPTION, u"No next occurrence of the task");
        // The error is only logged; the task is still saved with the reminder change and an empty
        // field mask, and that save decides the result.
        hr = SaveTask(task, 0, kReminderChangeFlags);
    }
    if (hr == 0 && answer == taskcompletion::kSplit && done.GetUid() != 0 && changed != nullptr) {
        // Set before RunReminderAction appends its copy of the task, which then follows the
        // completed occurrence in the list.
        task.SetLoadFlags(kContinuesSeries);
        changed->Add(done.Clone());
    }
    return hr;
}

HRESULT CItemObjMan::SnoozeReminderCore(CNewObjContainer& holder, const COleDateTime& instanceDate,
                                        const COleDateTimeSpan& snoozeSpan)
{
    CBaseObj* item = holder.GetObj();
    if (item == nullptr || (item->GetKind() != itemkind::kEvent && item->GetKind() != itemkind::kTask))
        return QLOG_ERROR(QRVN_E_NOT_IMPLEMENTED, ReminderHex32(item ? item->GetKind() : 0));
    CBaseAlarmImpl& alarm = *item->GetAlarm();
    const COleDateTime reminderTime = GetCurrentDateTime() + snoozeSpan;
    if (const CEventObj* event = item->AsEvent()) {
        COleDateTime start;
        COleDateTime end;
        const bool known = event->GetOccurrenceTimes(instanceDate, start, end);
        // Snoozing 10 minutes at 9:55 gives 10:05; an event that ends at 10:00 is refused when the
        // flag is set, one that ends at exactly 10:05 is not. An occurrence whose times are
        // unknown is not refused.
        if ((alarm.GetReminderFlags() & reminderflag::kDontShowIfOver) && known && end < reminderTime)
            return QRVN_E_MISSING_ARGUMENT;
    }
    // The latest reminder time is passed back unchanged; only accepting a reminder moves it.
    alarm.SetReminderState(reminderTime, instanceDate, snoozeSpan, alarm.GetLatestReminderTime(),
                           item->HasLoadFlags(kSnoozeToChosenTime) ? FALSE : TRUE);
    return m_db.SaveReminderState(*item);
}

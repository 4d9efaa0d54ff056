/*
 * Works out the next reminder of an event or task and stores it for the item's current user. Each
 * writer fills a ReminderValues, binds it with BindReminder and runs the procedure through
 * ExecuteReminder; the sent times are copied back into the item only if that succeeds. Flags,
 * snooze span and latest time are bound straight from the alarm, so any change to them, such as
 * turning the reminder off, has to be made before binding.
 */
#include "procs/DbReminderWriters.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/log/ResultCodesDatabase.h"
#include "db/CDbStatusWarningDisabler.h"
#include "db/ColumnIds.h"
#include "db/DbCallFrame.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "procs/DbScriptsBase.h"
#include "procs/DomainWidths.h"

#include <cmath>

namespace {

// In days: 0.5 / 86400.
constexpr double kHalfSecond = 5.787037037037037e-6;
const COleDateTime kZeroDate(0.0);

void TurnReminderOff(CBaseAlarmImpl& alarm)
{
    // Snoozed and don't-show-if-over go together with the on flag, so none of them outlives the
    // reminder; other bits are kept.
    alarm.SetReminderFlags(alarm.GetReminderFlags() &
                           ~(reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver));
}

// Reminders up to a minute before the reminder time count as handled, so a reminder due within the
// minute still shows; a later "now" would hide it.
void ApplyLatestReminderRule(CBaseAlarmImpl& alarm, const COleDateTime& reminderTime, const COleDateTime& now)
{
    // Takes the earlier of the two times. For a reminder at 10:00, a now of 9:30 gives 9:30, while
    // a now of 10:05 gives 9:59, and the reminder still counts as not handled.
    const COleDateTime oneMinuteBefore = reminderTime - COleDateTimeSpan(0, 0, 1, 0);
    alarm.SetLatestReminderTime(now < oneMinuteBefore ? now : oneMinuteBefore);
}

// What one reminder row says besides the item and its user.
struct ReminderValues {
    // Set to 0 by the update writers when no reminder follows. The insert does not bind it.
    int nextOk = 1;
    COleDateTime reminderTime = kZeroDate;
    COleDateTime instance = kZeroDate;
    COleDateTime instanceStart = kZeroDate;
    // Set by the updates, which then send a zero latest time as NULL; the insert sends the value
    // as it is.
    bool latestNullWhenZero = false;
    CString spans;
};

CSQLDataSetter& BindReminder(CSQLDataSetter& parameters, const CBaseObj& item, const CBaseAlarmImpl& alarm,
                             const ReminderValues& values, bool withNextOk)
{
    parameters.AddString(COLID_SZ_USER, kSysName31, item.GetCurrentUser());
    parameters.AddLong(COLID_UID, item.GetUid());
    parameters.AddLong(COLID_OBJ, item.GetKind());
    if (withNextOk)
        parameters.AddLong(COLID_NEXT_OK, values.nextOk);
    parameters.AddLong(COLID_FLAG_DONT_SHOW_IF_OVER, (alarm.GetReminderFlags() & reminderflag::kDontShowIfOver) ? 1 : 0);
    parameters.AddLong(COLID_FLAG_SNOOZED, (alarm.GetReminderFlags() & reminderflag::kSnoozed) ? 1 : 0);
    parameters.AddDouble(COLID_SNOOZE_SPAN, double(alarm.GetSnoozeSpan()));
    parameters.AddDateTime(COLID_DT_REMINDER_REAL, values.reminderTime);
    parameters.AddDateTime(COLID_DT_INSTANCE, values.instance);
    parameters.AddDateTime(COLID_DT_INSTANCE_START, values.instanceStart);
    const COleDateTime& latest = alarm.GetLatestReminderTime();
    parameters.AddDateTime(COLID_DT_REMINDER_LATEST, latest,
                           values.latestNullWhenZero && IsZeroDate(latest) ? 1 : 0);
    parameters.AddString(COLID_SZ_STR, kTextMax, values.spans);
    return parameters;
}

// Runs the procedure; a refusal of the user's right to change the item turns the reminder off and
// counts as done (false), every other failure is thrown.
bool ExecuteReminder(CDbDataBase* db, CDbTransaction* tr, const char* procedure, CSQLDataSetter& parameters,
                     CBaseAlarmImpl& alarm, DbCallSite site)
{
    try {
        // Lives only inside the try block, so the refusal is quiet during this one call and the
        // connection is back to its former behaviour before the handler runs.
        CDbStatusWarningDisabler quiet(*db, int(QRVN_E_PROC_NO_PERMISSION));
        DbExecNoResult(db, tr, procedure, &parameters, site);
        return true;
    } catch (CDbStatus* status) {
        // The status is thrown as a pointer: a rethrow hands it on to the next handler, whereas
        // the refusal that ends here has to be deleted here.
        if (status->GetCode() != QRVN_E_PROC_NO_PERMISSION)
            throw;
        delete status;
        TurnReminderOff(alarm);
        return false;
    }
}

void StoreSentReminder(CBaseObj& item, CBaseAlarmImpl& alarm, const ReminderValues& values)
{
    // Without this test, the zero dates sent for a task that has no reminder set would overwrite
    // the times it holds.
    if (item.IsReminderSet()) {
        alarm.SetReminderInstanceDate(values.instance);
        alarm.SetRealReminderTime(values.reminderTime);
    }
}

} // namespace

bool IsZeroDate(const COleDateTime& date) { return date.GetStatus() != COleDateTime::valid || date.m_dt == 0.0; }

CString FormatReminderSpans(const CEventObj& event)
{
    CString text;
    for (const COleDateTimeSpan& span : event.GetReminderSpans()) {
        if (span.GetStatus() != COleDateTimeSpan::valid)
            continue;
        const double days = double(span);
        // Moves the span half a second away from zero before the fraction is cut off. Fifteen
        // minutes that come out as 14.9999 become about 15.008 and give 15, while 14 minutes 40
        // seconds still give 14.
        const double rounded = days >= 0 ? days + kHalfSecond : days - kHalfSecond;
        const double minutes = std::trunc(rounded * 1440.0);
        // Tested before the cast, because converting a number outside the range of int is
        // undefined; such a span is left out.
        if (!std::isfinite(minutes) || std::fabs(minutes) > 2147483647.0)
            continue;
        CString number;
        number.Format(u"%d", int(minutes));
        // Depends on the text so far, not on the position in the list, so skipped spans leave no
        // stray comma. Fifteen minutes and one day give "15,1440".
        if (!text.IsEmpty())
            text += u",";
        text += number;
    }
    return text;
}

COleDateTime GetReminderNow(CDbDataBase* db, CDbTransaction* tr)
{
    FILETIME server{};
    DbExec_G_TIMESTAMP(db, tr, server);
    const COleDateTime serverNow = FileTimeToDateTime(server);
    const COleDateTime localNow = GetCurrentDateTime();
    // The server's time wins only if it is valid and later: local 9:58 and server 10:00 give
    // 10:00. An invalid server time falls back to the local clock.
    return serverNow.GetStatus() == COleDateTime::valid && localNow < serverNow ? serverNow : localNow;
}

void DbExec_I_REMINDER(CDbDataBase* db, CDbTransaction* tr, CBaseObj& item)
{
    CBaseAlarmImpl* alarm = item.GetAlarm();
    if (alarm == nullptr || !alarm->IsReminderOn())
        return;
    const COleDateTime now = GetReminderNow(db, tr);
    ReminderValues values;
    if (CEventObj* event = item.AsEvent()) {
        if (event->IsRecurring()) {
            // The call moves the event to its next reminder, and the values are then read back
            // from the event. Without a next one no row is inserted at all.
            if (!event->SetNextReminderFrom(now)) {
                TurnReminderOff(*alarm);
                return;
            }
            values.reminderTime = event->GetRealReminderTime();
            values.instance = event->GetReminderInstanceDate();
        } else {
            values.instance = values.instanceStart = event->GetStart();
            values.reminderTime = event->GetReminderTime(event->GetStart(), now);
        }
        values.spans = FormatReminderSpans(*event);
    } else if (const CTaskObj* task = item.AsTask()) {
        // A task's instance is its due date, or the zero date without one; the reminder date
        // serves as both reminder time and instance start.
        values.reminderTime = values.instanceStart = alarm->GetReminderDate();
        values.instance = task->HasDueDate() ? task->GetDueDate() : kZeroDate;
    }
    // A later latest time the item brings is kept: the import marks what fell due before it as shown,
    // and the rule alone would put the latest time back before such a reminder, which then fires.
    const COleDateTime brought = alarm->GetLatestReminderTime();
    // Overwrites the alarm's latest time, which is why the one brought along is copied first.
    ApplyLatestReminderRule(*alarm, values.reminderTime, now);
    // With a reminder at 10:00 and now at 12:00 the rule gives 9:59, so a brought time of 11:00 is
    // put back. One of 13:00 is not, since it lies after now.
    if (!IsZeroDate(brought) && alarm->GetLatestReminderTime() < brought && !(now < brought))
        alarm->SetLatestReminderTime(brought);
    CSQLDataSetter parameters;
    BindReminder(parameters, item, *alarm, values, false);
    if (ExecuteReminder(db, tr, "I_REMINDER", parameters, *alarm, QDB_SITE))
        StoreSentReminder(item, *alarm, values);
}

void DbExec_U_REMINDER(CDbDataBase* db, CDbTransaction* tr, CEventObj& event, DWORD fieldMask, DWORD changeFlags)
{
    const bool reminderChanged = (fieldMask & 0xC0) != 0 || (changeFlags & 0xC2) != 0;
    const bool timesChanged = (fieldMask & 0x1) != 0 && (fieldMask & 0x6) != 0 &&
                              !event.HasStateFlags(itemstate::kDeleted);
    if (!reminderChanged && !timesChanged)
        return;
    const COleDateTime now = GetReminderNow(db, tr);
    ReminderValues values;
    values.latestNullWhenZero = true;
    if (event.SetNextReminderFrom(now)) {
        values.reminderTime = event.GetRealReminderTime();
        values.instance = event.GetReminderInstanceDate();
        COleDateTime end;
        // If the occurrence's times cannot be found, the instance date stands in as its start.
        if (!event.GetOccurrenceTimes(values.instance, values.instanceStart, end))
            values.instanceStart = values.instance;
        // Unlike the insert, an update applies the rule only to an event without a latest time;
        // one that already has it keeps it.
        if (IsZeroDate(event.GetLatestReminderTime()))
            ApplyLatestReminderRule(event, values.reminderTime, now);
    } else {
        // The procedure still runs, with NEXT_OK 0 and zero dates, so the stored row learns that
        // no reminder follows.
        values.nextOk = 0;
        TurnReminderOff(event);
    }
    values.spans = FormatReminderSpans(event);
    CSQLDataSetter parameters;
    // The event is passed twice because it is its own alarm part.
    BindReminder(parameters, event, event, values, true);
    if (ExecuteReminder(db, tr, "U_REMINDER", parameters, event, QDB_SITE))
        StoreSentReminder(event, event, values);
}

void DbExec_U_REMINDER_TASK(CDbDataBase* db, CDbTransaction* tr, CTaskObj& task, DWORD fieldMask, DWORD changeFlags)
{
    if ((fieldMask & 0x1C0) == 0 && (changeFlags & 0xC2) == 0)
        return;
    CBaseAlarmImpl& alarm = *task.GetAlarm();
    ReminderValues values;
    values.latestNullWhenZero = true;
    if (task.IsReminderSet()) {
        values.instanceStart = alarm.GetReminderDate();
        values.instance = task.HasDueDate() ? task.GetDueDate() : kZeroDate;
        // Tested before the snooze state: a re-armed task goes back to its own reminder date even
        // while snoozed.
        if (task.HasLoadFlags(kTaskReminderRearmed))
            values.reminderTime = alarm.GetReminderDate();
        else if (alarm.IsSnoozed())
            values.reminderTime = alarm.GetRealReminderTime();
        else
            values.reminderTime = alarm.GetReminderDate();
    } else {
        values.nextOk = 0;
        TurnReminderOff(alarm);
    }
    // The spans stay empty, as only events fill them.
    CSQLDataSetter parameters;
    BindReminder(parameters, task, alarm, values, true);
    if (ExecuteReminder(db, tr, "U_REMINDER", parameters, alarm, QDB_SITE))
        StoreSentReminder(task, alarm, values);
}

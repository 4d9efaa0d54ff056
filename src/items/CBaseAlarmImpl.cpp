/*
 * Keeps the reminder data of an item consistent as reminders are set, snoozed and cleared. The
 * flag word says whether a reminder is on and whether it is snoozed, and the setters change it
 * together with the dates and spans that belong to it. They compute no reminder times: callers
 * pass these in.
 */
#include "items/CBaseAlarmImpl.h"

#include "core/log/CoreOptions.h"

namespace {
// Turns minutes into the days that spans use: 15 minutes become 15 / 1440, about 0.0104.
constexpr double kMinutesPerDay = 1440.0;
} // namespace

// The option is kept in range where it is read; a span beyond the platform's range is invalid.
CBaseAlarmImpl::CBaseAlarmImpl() : m_snoozeSpan(GetCoreOptions()->defaultSnoozeMinutes / kMinutesPerDay) {}

CBaseAlarmImpl::~CBaseAlarmImpl() = default;

void CBaseAlarmImpl::Copy(const CBaseAlarmImpl& other)
{
    if (&other != this)
        *this = other;
}

void CBaseAlarmImpl::SetReminderSpans(const CReminderSpanArray& spans) { m_reminderSpans.Copy(spans); }

void CBaseAlarmImpl::SetReminder(BOOL on, const CReminderSpanArray* spans)
{
    if (on)
        m_reminderFlags |= reminderflag::kOn;
    else
        m_reminderFlags &= ~(reminderflag::kOn | reminderflag::kSnoozed | reminderflag::kDontShowIfOver);
    // Applies when switching off too; a null list keeps the present spans.
    if (spans)
        SetReminderSpans(*spans);
}

void CBaseAlarmImpl::SetReminderDate(BOOL on, const COleDateTime& date)
{
    m_reminderFlags &= ~(reminderflag::kOn | reminderflag::kSnoozed);
    if (on)
        m_reminderFlags |= reminderflag::kOn;
    // Stored even when the reminder is switched off.
    m_reminderDate = date;
}

void CBaseAlarmImpl::SetReminderOn(BOOL snoozed)
{
    m_reminderFlags |= reminderflag::kOn;
    if (snoozed)
        m_reminderFlags |= reminderflag::kSnoozed;
    else
        m_reminderFlags &= ~reminderflag::kSnoozed;
}

void CBaseAlarmImpl::SetReminderState(const COleDateTime& realTime, const COleDateTime& instanceDate,
                                      const COleDateTimeSpan& snoozeSpan, const COleDateTime& latestTime,
                                      BOOL withSpan)
{
    m_realReminderTime = realTime;
    m_reminderInstanceDate = instanceDate;
    if (withSpan)
        m_snoozeSpan = snoozeSpan;
    m_latestReminderTime = latestTime;
    // kOn is not touched here, so a caller that needs the reminder on sets it separately.
    m_reminderFlags |= reminderflag::kSnoozed;
}

void CBaseAlarmImpl::ClearSnoozeState()
{
    // kOn, the snooze span and the latest reminder time survive.
    m_reminderFlags &= ~reminderflag::kSnoozed;
    m_realReminderTime = COleDateTime();
    m_reminderInstanceDate = COleDateTime();
}

void CBaseAlarmImpl::SetDontShowIfOver(BOOL dontShow)
{
    if (dontShow)
        m_reminderFlags |= reminderflag::kDontShowIfOver;
    else
        m_reminderFlags &= ~reminderflag::kDontShowIfOver;
}

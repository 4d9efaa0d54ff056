// CBaseAlarmImpl: the reminder part of the items that remind (events and tasks inherit it beside
// CBaseObj and CBaseRecurrenceImpl; a calendar import keeps one per parsed reminder). It holds
// whether a reminder is set, the offsets before the item's start (events) or due time (tasks), and
// the state of a reminder that was shown and snoozed. When to show reminders is the reminder
// manager's business; this part only holds and changes the data.
//
// Dates are local times; a zero date (0.0, valid) means "none". Spans are in days.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/Containers.h"
#include "platform/base/PlatformTypes.h"

namespace reminderflag {
constexpr DWORD kOn = 0x1;            // a reminder is set (DT_REMINDER_REAL not null)
constexpr DWORD kSnoozed = 0x2;       // FLAG_SNOOZED
constexpr DWORD kDontShowIfOver = 0x4; // FLAG_DONT_SHOW_IF_OVER
} // namespace reminderflag

using CReminderSpanArray = CArray<COleDateTimeSpan>;

class QRVN_ITEMS_EXPORT CBaseAlarmImpl {
public:
    // No reminder, zero dates, no spans; the snooze span is the default snooze option (minutes).
    CBaseAlarmImpl();
    CBaseAlarmImpl(const CBaseAlarmImpl&) = default;
    CBaseAlarmImpl& operator=(const CBaseAlarmImpl&) = default;
    virtual ~CBaseAlarmImpl();

    // Every member (the defaulted assignment): flags, the four dates, the snooze span and the span
    // list. Nothing on a self-copy.
    void Copy(const CBaseAlarmImpl& other);
    // Replaces the span list by a copy of the list (nothing when it is the own list).
    void SetReminderSpans(const CReminderSpanArray& spans);
    // On sets kOn; off clears kOn, kSnoozed and kDontShowIfOver. A list, when given, replaces the
    // spans.
    void SetReminder(BOOL on, const CReminderSpanArray* spans);
    // kOn becomes the on flag, kSnoozed is cleared, kDontShowIfOver stays; stores the date.
    void SetReminderDate(BOOL on, const COleDateTime& date);
    // Sets kOn, and kSnoozed to the snoozed flag (readers: a non-null DT_REMINDER_REAL, FLAG_SNOOZED).
    void SetReminderOn(BOOL snoozed);
    // A snoozed reminder: stores the real reminder time and the instance date, the snooze span only
    // with the with-span flag, the latest reminder time; sets kSnoozed.
    void SetReminderState(const COleDateTime& realTime, const COleDateTime& instanceDate,
                          const COleDateTimeSpan& snoozeSpan, const COleDateTime& latestTime, BOOL withSpan);
    // Clears kSnoozed and zeroes the real reminder time and the instance date: the snooze is over
    // (its occurrence was deleted, the series moved on, ...).
    void ClearSnoozeState();

    DWORD GetReminderFlags() const { return m_reminderFlags; }
    void SetReminderFlags(DWORD flags) { m_reminderFlags = flags; }
    BOOL IsReminderOn() const { return (m_reminderFlags & reminderflag::kOn) != 0; }
    BOOL IsSnoozed() const { return (m_reminderFlags & reminderflag::kSnoozed) != 0; }
    void SetDontShowIfOver(BOOL dontShow);

    const COleDateTime& GetReminderDate() const { return m_reminderDate; }
    const COleDateTime& GetLatestReminderTime() const { return m_latestReminderTime; }
    void SetLatestReminderTime(const COleDateTime& time) { m_latestReminderTime = time; }
    const CReminderSpanArray& GetReminderSpans() const { return m_reminderSpans; }
    const COleDateTimeSpan& GetSnoozeSpan() const { return m_snoozeSpan; }
    void SetSnoozeSpan(const COleDateTimeSpan& span) { m_snoozeSpan = span; }
    const COleDateTime& GetRealReminderTime() const { return m_realReminderTime; }
    void SetRealReminderTime(const COleDateTime& time) { m_realReminderTime = time; }
    const COleDateTime& GetReminderInstanceDate() const { return m_reminderInstanceDate; }
    void SetReminderInstanceDate(const COleDateTime& date) { m_reminderInstanceDate = date; }

protected:
    DWORD m_reminderFlags = 0;
    COleDateTime m_reminderDate;         // absolute reminder time computed for display
    COleDateTime m_latestReminderTime;   // DT_REMINDER_LATEST
    CReminderSpanArray m_reminderSpans;  // REMINDER_SPAN: offsets before the start or due time
    COleDateTimeSpan m_snoozeSpan;       // SNOOZE_SPAN (stored in minutes)
    COleDateTime m_realReminderTime;     // DT_REMINDER_REAL: when the reminder is due next
    COleDateTime m_reminderInstanceDate; // DT_INSTANCE: the occurrence the reminder belongs to
};

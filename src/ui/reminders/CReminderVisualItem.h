// CReminderVisualItem: one row of the reminder list: a fired reminder of one event occurrence or one
// task, with the start the Due In text counts to, when the row was made, the item's snooze span, its
// reminder spans, its notes for the details, and the sound player that plays its sound (destroying
// the row stops it).
#pragma once

#include "items/CBaseAlarmImpl.h"
#include "items/views/CBaseVisualItem.h"
#include "ui/reminders/CSoundPlayer.h"
#include "ui/reminders/LibraryExport.h"

#include <memory>

// How far a start lies from now: whole minutes (seconds dropped) and whether it lies behind now by
// more than half a second (a start 30 seconds ago is overdue with 0 minutes).
struct QRVN_UIREMINDERS_EXPORT DueInMinutes {
    long long minutes = 0;
    bool overdue = false;
    bool operator==(const DueInMinutes& o) const { return minutes == o.minutes && overdue == o.overdue; }
};
QRVN_UIREMINDERS_EXPORT DueInMinutes MeasureDueIn(const COleDateTime& start, const COleDateTime& now);
// The Due In text: whole days, hours and minutes ahead ("2 days ", "1 day 3 hours ") or behind with
// "[ overdue ]"; pieces are left out as the distance grows.
QRVN_UIREMINDERS_EXPORT CString FormatDueIn(const DueInMinutes& dueIn);

class QRVN_UIREMINDERS_EXPORT CReminderVisualItem : public CBaseVisualItem {
public:
    CReminderVisualItem();
    CReminderVisualItem(const CReminderVisualItem& other);
    ~CReminderVisualItem() override;

    CBaseVisualItem* Clone() const override { return new CReminderVisualItem(*this); }
    BOOL IsReminderItem() const override { return TRUE; }

    // Recomputes the Due In text; true when it changed.
    bool UpdateTimeLeft(const COleDateTime& now);
    // The first reminder span, or a zero span without one.
    COleDateTimeSpan GetFirstSpan() const;
    bool IsSoundPlaying() const { return m_soundActive != 0 && m_soundPlaying != 0; }
    // Stops the row's sound; true when a repeating sound was playing.
    bool StopSound();

    int m_soundActive = 0;
    int m_soundPlaying = 0;
    COleDateTime m_rowStart;              // the occurrence's start (events) or the task's schedule date
    COleDateTime m_end;                   // null unless the reminder must not show after the event
    COleDateTime m_notified;
    COleDateTimeSpan m_snoozeSpan;
    DueInMinutes m_dueIn;
    bool m_dueInComputed = false;
    std::unique_ptr<CSoundPlayer> m_player; // a copy of a row plays nothing
    FILETIME m_itemModified{};            // the item's own time (a row of an exception shows that one's)
    CString m_dueInText;
    CString m_notes;
    CReminderSpanArray m_spans;
};

// CCalendarVisualItem: the drawn item of a calendar table for one item occurrence: the row members
// (CBaseVisualItem) plus the occurrence's times, its texts (caption, location, category names,
// notes), show-time-as, status and priority, its age, and its reminder.
//
// The all-day state is the flag rowflag::kAllDay. Storing notes sets rowflag::kHasNotes when the text
// is not empty and clears it otherwise.
#pragma once

#include "items/views/CBaseVisualItem.h"
#include "items/views/LibraryExport.h"
#include "platform/base/Containers.h"

class QRVN_ITEMVIEWS_EXPORT CCalendarVisualItem : public CBaseVisualItem {
public:
    CCalendarVisualItem();
    CCalendarVisualItem(const CCalendarVisualItem&) = default;
    ~CCalendarVisualItem() override;

    CBaseVisualItem* Clone() const override { return new CCalendarVisualItem(*this); }
    BOOL IsCalendarItem() const override { return TRUE; }
    // The caption the block shows.
    CString GetDisplayText() const override { return m_caption; }

    bool IsAllDay() const { return HasFlags(rowflag::kAllDay); }
    // The text drawn for the item: with times shown and not all-day, the start time (unless the
    // piece continues an earlier one) and "-" with the end time (with the end shown, unless the
    // piece continues later or the item reaches into another day, and only when start and end
    // differ); the subject (tabs as blanks); the age; "; " and the location when it is shown.
    CString BuildCaption(BOOL showTimes, BOOL showEndTime, BOOL showLocation, BOOL startContinues,
                         BOOL endContinues) const;

    const CString& GetNotesText() const { return m_notesText; }
    const CStringA& GetNotesRtf() const { return m_notesRtf; }
    void SetNotesText(const CString& text);
    void SetNotesRtf(const CStringA& rtf);

    // The reminder time shown with the item and whether the reminder was snoozed.
    void SetReminderTime(BOOL snoozed, const COleDateTime& time);
    const COleDateTime& GetReminderTime() const { return m_reminderTime; }
    BOOL IsReminderSnoozed() const { return m_reminderSnoozed; }

    COleDateTime m_instanceDate;    // null for an item that does not recur
    COleDateTime m_begin;
    COleDateTime m_end;
    int m_age = -1;                 // the age counted for the occurrence; -1 none
    int m_firstCell = -1;           // the table's cells the item covers (set by the layout)
    int m_lastCell = -1;
    BYTE m_showTimeAs = 0;
    BYTE m_status = 0;
    BYTE m_priority = 0;            // tasks
    CString m_caption;
    CString m_location;
    CString m_categoryNames;
    CArray<COleDateTimeSpan> m_reminderSpans;

private:
    void UpdateNotesFlag(bool hasNotes);

    CString m_notesText;
    CStringA m_notesRtf;
    BOOL m_reminderSnoozed = FALSE;
    COleDateTime m_reminderTime;
};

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
    // A new event typed into the grid: from the start for the duration, its span flags set.
    CCalendarVisualItem(const COleDateTime& start, const COleDateTimeSpan& duration);
    CCalendarVisualItem(const CCalendarVisualItem&) = default;
    ~CCalendarVisualItem() override;

    CBaseVisualItem* Clone() const override { return new CCalendarVisualItem(*this); }
    BOOL IsCalendarItem() const override { return TRUE; }
    // The caption the block shows.
    CString GetDisplayText() const override { return m_caption; }

    bool IsAllDay() const { return HasFlags(rowflag::kAllDay); }
    // The flags of a piece from start to end: all-day when both lie at midnight at least a day apart;
    // into another day (kCrossesMidnight when shorter than a day, else kSpansDays) when start and end
    // lie on different days, an end at midnight counting to the day before.
    static DWORD SpanFlagsOf(const COleDateTime& start, const COleDateTime& end);
    // The first and last cell the piece covers (-1 before the layout).
    int GetFirstCell() const { return m_firstCell; }
    int GetLastCell() const { return m_lastCell; }
    // The date a completed task was completed (the zero date here; the agenda's entries keep it) and
    // show-time-as.
    virtual COleDateTime GetCompletionDate() const { return COleDateTime(0.0); }
    virtual BYTE GetShowTimeAs() const { return m_showTimeAs; }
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

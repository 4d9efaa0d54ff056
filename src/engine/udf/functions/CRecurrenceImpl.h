// CRecurrenceImpl: the recurrence engine of the items as the database's function library evaluates it:
// the pattern of one event or task row, the length of one occurrence and the test whether an
// occurrence overlaps a time range. The occurrence rules are CBaseRecurrenceImpl's own, so the
// database and the program agree on every occurrence.
//
// "Before" and "after" are strict and treat dates within half a second as equal (as the item model
// compares dates). One evaluator serves one call; nothing is shared between threads.
#pragma once

#include "items/CBaseRecurrenceImpl.h"

class CRecurrenceImpl : public CBaseRecurrenceImpl {
public:
    CRecurrenceImpl() = default;

    BOOL IsRecurring() const override { return m_flags != 0; }
    // The library carries no texts: the description is always empty.
    CString FormatDescription(BOOL withStart, BOOL fullStop) const override;

    // The pattern fields of SetRecurrence, then the all-day flag and the length of one occurrence
    // (its status travels with the span).
    virtual void SetRecurrenceEx(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth, WORD occurrenceCount,
                                 const COleDateTime& start, const COleDateTime& end, LONG allDay,
                                 const COleDateTimeSpan& duration);
    // True when an occurrence overlaps the half-open range [rangeStart, rangeEnd). Only the first
    // occurrence on or after rangeStart and the one before it are examined: an occurrence that began
    // before the range reaches into it only through its length. An occurrence of length 0 lasts one
    // minute. An occurrence after the end date of the pattern is none.
    virtual bool OverlapsRange(const COleDateTime& rangeStart, const COleDateTime& rangeEnd) const;

    LONG IsAllDay() const { return m_allDay; }
    const COleDateTimeSpan& GetDuration() const { return m_duration; }

private:
    LONG m_allDay = 0;
    COleDateTimeSpan m_duration;
};

// Strictly earlier; dates within half a second are not.
bool IsBeforeDate(const COleDateTime& a, const COleDateTime& b);

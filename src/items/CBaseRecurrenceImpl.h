// CBaseRecurrenceImpl: the recurrence part of events and tasks: how a series repeats (the flag word
// of RecurrenceFlags.h with its interval, day of month and first day of the week), from which start
// and until which end, and the occurrence arithmetic on that record.
//
// All dates are local wall-clock values of the series (COleDateTime): the arithmetic is calendar
// arithmetic and knows nothing of daylight saving; the caller converts zones. Occurrences carry the
// time of day of the start. Equality of dates allows half a second; "before" is strict.
//
// The start is always the first occurrence, whether or not it fits the pattern (editors and
// importers place it with FindFirstRecurrenceDate first). An interval of 0 repeats nothing, and no
// walk over occurrences ever steps in place: a step that does not advance ends it.
//
// The calculation (this header, CBaseRecurrenceImpl.cpp, CBaseRecurrenceImplOccurrences.cpp) needs
// only the core date functions; the texts of FormatDescription live apart in
// CBaseRecurrenceImplDescription.cpp, so a module without texts can link the calculation alone and
// define FormatDescription to return an empty text.
#pragma once

#include "items/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "core/dates/RecurrenceFlags.h"

class QRVN_ITEMS_EXPORT CBaseRecurrenceImpl {
public:
    virtual ~CBaseRecurrenceImpl();

    // Whether the owning item recurs; events and tasks answer from their state flags.
    virtual BOOL IsRecurring() const = 0;

    // Stores the pattern as given (callers pass a consistent pattern). The end is taken only with
    // recur::kHasEnd in the flags; otherwise the old end stays (and is ignored).
    virtual void SetRecurrence(DWORD flags, BYTE firstDayOfWeek, WORD interval, BYTE dayOfMonth, WORD occurrenceCount,
                               const COleDateTime& start, const COleDateTime& end);
    // Zeroes the pattern and sets the start to 0.0 (valid); the end stays. Returns 0.
    virtual HRESULT ClearRecurrence();
    // True when the date is an occurrence: always for the after-completion form; never before the
    // start or after an end; otherwise the first occurrence on or after it must equal it.
    virtual BOOL IsOccurrenceDate(const COleDateTime& date) const;
    // The pattern in words ("Starts every 2 weeks on Monday, Wednesday effective 1/6/2025."), from
    // the string table and the locale's day and month names; empty for an incomplete pattern.
    virtual CString FormatDescription(BOOL withStart, BOOL fullStop) const;

    // The first occurrence on or after the date; the start for a date before it (and for a pattern
    // with no kind, an unknown form or an interval of 0).
    COleDateTime GetNextOccurrence(const COleDateTime& date) const;
    // One step of the pattern back (forward) from an occurrence, with no check against the start
    // (end). The daily forms without a step give 1601-01-01 (4001-01-01).
    COleDateTime GetPreviousByPattern(const COleDateTime& occurrence) const;
    COleDateTime GetNextByPattern(const COleDateTime& occurrence) const;
    // The occurrence before (after) an occurrence; false when there is none: not recurring, at the
    // start (after the end), or the step does not move.
    bool GetPreviousOccurrence(const COleDateTime& occurrence, COleDateTime& previous) const;
    bool GetFollowingOccurrence(const COleDateTime& occurrence, COleDateTime& following) const;
    // The n-th occurrence, counting the first on or after the date as the first (n 0 or 1: that one).
    // The end is not consulted.
    COleDateTime GetNthOccurrence(const COleDateTime& date, int n) const;
    // Occurrences from the first on or after the date up to and including the limit, at most 1000.
    // The end is not consulted.
    int CountOccurrencesUntil(const COleDateTime& date, const COleDateTime& limit) const;

    DWORD GetRecurrenceFlags() const { return m_flags; }
    WORD GetInterval() const { return m_interval; }
    WORD GetOccurrenceCount() const { return m_occurrenceCount; }
    BYTE GetDayOfMonth() const { return m_dayOfMonth; }
    BYTE GetFirstDayOfWeek() const { return m_firstDayOfWeek; }
    COleDateTime GetStartDate() const { return m_start; }
    COleDateTime GetEndDate() const { return m_end; }
    bool HasEnd() const { return (m_flags & recur::kHasEnd) != 0; }
    // The series ends after a number of occurrences (the end date is that occurrence's day).
    bool EndsAfterCount() const;

protected:
    // Only events and tasks own a pattern; a new one has no pattern, start and end 0.0 (valid).
    CBaseRecurrenceImpl() = default;
    CBaseRecurrenceImpl(const CBaseRecurrenceImpl&) = default;
    CBaseRecurrenceImpl& operator=(const CBaseRecurrenceImpl&) = default;

    DWORD m_flags = 0;            // RECUR_FLAGS; 0 = no pattern
    WORD m_interval = 0;          // RECUR_SPAN: every N days, weeks, months or years
    WORD m_occurrenceCount = 0;   // RECUR_END_COUNT: meaningful with recur::kEndsAfterCount
    BYTE m_dayOfMonth = 0;        // RECUR_DAY: 1..31 for the monthly day-of-month form
    BYTE m_firstDayOfWeek = 0;    // RECUR_WEEK_START: 1 Sunday .. 7 Saturday
    COleDateTime m_start;         // RECUR_START: first occurrence; its time is every occurrence's time
    COleDateTime m_end;           // RECUR_END: last moment an occurrence may fall (with recur::kHasEnd)

private:
    COleDateTime StepByPattern(const COleDateTime& occurrence, int direction) const;
};

// The shortest time between two occurrences of a pattern: daily N days, weekly the smallest distance
// between selected weekdays (7N days for one weekday, 64000 days for none), monthly 28N days, yearly
// 336N days and one second, other kinds 0. Invalid beyond +-3615897 days.
QRVN_ITEMS_EXPORT COleDateTimeSpan GetShortestRecurrenceGap(DWORD flags, int interval);

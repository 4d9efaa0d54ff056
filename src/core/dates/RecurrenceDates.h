// RecurrenceDates: the date moves a recurrence pattern needs: to a weekday of the pattern's flag
// word, to the first .. fifth, last or second-to-last day, weekday (Monday to Friday), weekend day or
// given weekday of a month, to the first or last selected weekday of a week, and from a series start
// to the first date the pattern really produces. The flag word is that of RecurrenceFlags.h.
//
// Every function works on the date in place (or on a copy it returns) and keeps the time of day.
// Weekday numbers are 1 Sunday ... 7 Saturday. None of them loops without bound: a month search
// gives up after 255 months.
#pragma once

#include "core/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/base/PlatformTypes.h"

// Moves the date forward 0..6 days to the one weekday named in the flag word. False (date unchanged)
// when the word names no weekday or more than one, or when the date is not valid.
QRVN_CORE_EXPORT bool MoveToWeekdayInMask(COleDateTime& date, DWORD flags);

// The date is the first occurrence of a weekday in its month; moves it to the occurrence the ordinal
// bits name (first .. fifth, last, second to the last). False when there is no ordinal bit, or when
// the month has no fifth occurrence (then the date is unchanged and the miss is logged).
QRVN_CORE_EXPORT bool MoveToOrdinalWeek(COleDateTime& date, DWORD flags);

// Moves the date to the ordinal occurrence, within its month, of the weekday of the weekday set
// (day 1 when the set names none or several). A fifth occurrence that the month lacks is looked for
// monthInterval months at a time (negative: backwards), at most 255 months; when none is found the
// date stays on the first occurrence in the last month tried.
QRVN_CORE_EXPORT void MoveToOrdinalWeekdayOfMonth(COleDateTime& date, DWORD flags, int monthInterval);

// Moves the date to the ordinal day, weekday (Monday to Friday) or weekend day of its month as the
// day-kind and ordinal bits say (no ordinal bit counts as first). Without a day-kind bit the date
// stays on day 1 of its month.
QRVN_CORE_EXPORT void MoveToOrdinalDayOfMonth(COleDateTime& date, DWORD flags);

// The first (last) day of the date's week whose weekday is in the flag word's set, the week starting
// on firstDayOfWeek (1..7). With an empty set: the week's first day (for both).
QRVN_CORE_EXPORT COleDateTime MoveToFirstWeekdayOfWeek(const COleDateTime& date, int firstDayOfWeek, DWORD flags);
QRVN_CORE_EXPORT COleDateTime MoveToLastWeekdayOfWeek(const COleDateTime& date, int firstDayOfWeek, DWORD flags);

// The first date, on or after the start's day, that a pattern produces (at 00:00): daily, weekly,
// monthly on a day or an ordinal day/weekday, yearly likewise (monthOfYear gives the month), and the
// start's own date for the after-completion form. False for a pattern that cannot be placed (no
// kind, an unknown form, an ordinal weekday that the month lacks).
QRVN_CORE_EXPORT bool FindFirstRecurrenceDate(const COleDateTime& start, int interval, int dayOfMonth, int monthOfYear, DWORD flags,
                             COleDateTime& first);

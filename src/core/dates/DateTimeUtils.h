// DateTimeUtils: free functions on dates and spans shared by the calendar views, printing and the
// item classes: now and today, month moves that clamp the day, date and time parts, comparison by
// calendar day, ages, and the week and work-day calculations. The week and work-day functions read
// the work-week settings of the core context (first day of the week, first-week rule, work days);
// GetWeekNumber takes them as arguments.
//
// Weekday numbers are 1 Sunday ... 7 Saturday; the first day of the week is 0 Monday ... 6 Sunday.
// Whole days, hours and minutes of a span are counted after adding half a second (COleDateTimeSpan).
#pragma once

#include "core/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

// Local date and time of now, whole seconds.
QRVN_CORE_EXPORT COleDateTime GetCurrentDateTime();
// Today at 00:00:00.
QRVN_CORE_EXPORT COleDateTime GetCurrentDate();

// Moves a valid date by a signed number of months and sets its day of month to `day`, lowered until
// the month has it (31 -> 30 -> 29 -> 28). The time of day stays. False, date unchanged, for a date
// that is not valid or a day of 0 or less.
QRVN_CORE_EXPORT bool AddMonthsClampDay(COleDateTime& date, int day, int months);

// The same day at 00:00:00; a date that is not valid comes back unchanged.
QRVN_CORE_EXPORT COleDateTime GetDatePart(const COleDateTime& date);
// True when both dates are valid and fall on the same calendar day.
QRVN_CORE_EXPORT bool IsSameDate(const COleDateTime& a, const COleDateTime& b);
QRVN_CORE_EXPORT bool IsMidnight(const COleDateTime& date);
QRVN_CORE_EXPORT bool IsNullDate(const COleDateTime& date);
// True for a span of at least one day that is a whole number of days (counted in whole minutes).
QRVN_CORE_EXPORT bool IsWholeDaysSpan(const COleDateTimeSpan& span);
// Gives the date the time's hour, minute and second when both are valid; otherwise nothing changes.
QRVN_CORE_EXPORT void SetTimePart(COleDateTime& date, const COleDateTime& time);
// The date's day with the time's time of day; the date unchanged when either is not valid.
QRVN_CORE_EXPORT COleDateTime CombineDateAndTime(const COleDateTime& date, const COleDateTime& time);
// Whole years from birth to `on`; 0 when either is not valid or `on` is earlier. A 29 February birthday
// counts as 28 February in years without one.
QRVN_CORE_EXPORT int GetAgeInYears(const COleDateTime& birth, const COleDateTime& on);

// The work-week settings in force: the core context's values, or the user locale's where it says -1.
QRVN_CORE_EXPORT int GetFirstDayOfWeekSetting(); // 0 Monday ... 6 Sunday
QRVN_CORE_EXPORT int GetFirstWeekRuleSetting();  // 0, 1 or 2

// The first day of the date's week (settings' first day), time of day kept.
QRVN_CORE_EXPORT COleDateTime GetWeekStart(const COleDateTime& date);
// Week rows (4, 5 or 6) that the date's month touches.
QRVN_CORE_EXPORT int CountWeeksInMonth(const COleDateTime& date);
// Week of the year. rule: 0 the week with 1 January is week 1, 1 the first week with four days in the
// new year, 2 the first full week; firstDayOfWeek 0 Monday ... 6 Sunday; firstMonth 1..12 starts the
// year. Monday first with rule 1 gives ISO 8601 week numbers.
QRVN_CORE_EXPORT int GetWeekNumber(int rule, int firstDayOfWeek, int firstMonth, const COleDateTime& date);
// Number of work days in the week (0..7), and whether the date's weekday is one.
QRVN_CORE_EXPORT int CountWorkDays();
QRVN_CORE_EXPORT bool IsWorkDay(const COleDateTime& date);
QRVN_CORE_EXPORT bool IsNonWorkDay(const COleDateTime& date);

// Sets date to the given date and time when it exists; false (date unchanged) for one that does not,
// such as 31 February.
QRVN_CORE_EXPORT bool MakeExistingDate(int year, int month, int day, int hour, int minute, int second, COleDateTime& date);

// RecurrenceFlags: the bits of a recurrence pattern's flag word. The values are stored in the
// database (RECUR_FLAGS), in the byte stream of events and in exchanged files, so they never change.
// The same word is read by the date moves of RecurrenceDates.h, by CBaseRecurrenceImpl and by the
// database's function library.
#pragma once

#include "platform/base/PlatformTypes.h"

namespace recur {

// Weekday set: bit 1 << weekday, weekday 1 Sunday ... 7 Saturday (COleDateTime::GetDayOfWeek).
constexpr DWORD kWeekdayMask = 0x000000FE;
constexpr DWORD kSunday = 0x02;
constexpr DWORD kMonday = 0x04;
constexpr DWORD kTuesday = 0x08;
constexpr DWORD kWednesday = 0x10;
constexpr DWORD kThursday = 0x20;
constexpr DWORD kFriday = 0x40;
constexpr DWORD kSaturday = 0x80;
constexpr DWORD WeekdayBit(int weekday) { return weekday >= 1 && weekday <= 7 ? DWORD(1) << weekday : 0; }

// Kind: exactly one.
constexpr DWORD kKindMask = 0x00000F00;
constexpr DWORD kDaily = 0x00000100;
constexpr DWORD kWeekly = 0x00000200;
constexpr DWORD kMonthly = 0x00000400;
constexpr DWORD kYearly = 0x00000800;

// Form: exactly one.
constexpr DWORD kFormMask = 0x00007000;
constexpr DWORD kIntervalForm = 0x00001000;   // every N days/weeks, day D of every N months, every N years
constexpr DWORD kSecondForm = 0x00002000;     // every weekday; the ordinal day or weekday of the month
constexpr DWORD kAfterCompletion = 0x00004000; // tasks: N units after each completion

// Ordinal of the second form: exactly one.
constexpr DWORD kOrdinalMask = 0x007F0000;
constexpr DWORD kFirst = 0x00010000;
constexpr DWORD kSecond = 0x00020000;
constexpr DWORD kThird = 0x00040000;
constexpr DWORD kFourth = 0x00080000;
constexpr DWORD kLast = 0x00100000;
constexpr DWORD kSecondToLast = 0x00200000;
constexpr DWORD kFifth = 0x00400000;

// End and marks.
constexpr DWORD kEndsAfterCount = 0x01000000; // the end was given as a number of occurrences
constexpr DWORD kHasEnd = 0x02000000;         // the end date is meaningful
constexpr DWORD kCountsAge = 0x04000000;      // birthdays and anniversaries show the years

// Day kind of the ordinal forms: at most one; none means the weekday of the weekday set.
constexpr DWORD kDayKindMask = 0x70000000;
constexpr DWORD kAnyDay = 0x10000000;
constexpr DWORD kWorkWeekday = 0x20000000; // Monday to Friday
constexpr DWORD kWeekendDay = 0x40000000;  // Saturday or Sunday

} // namespace recur

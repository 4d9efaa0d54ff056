// DateTimeTexts: the dates and times the program shows and prints. At start-up the program derives
// its own date and time pictures (strftime codes) from the user's locale and keeps them in
// process-wide state; the formatters apply them, the locale's long date form, or shorter and
// shorter forms until a text fits a width in pixels.
//
// "<unk>" stands for a date that is not valid. Dates up to 1900-01-01 00:00 (value 2.0) always show
// four-digit years. The state is rebuilt whole by InitDateTimeFormats (start-up, regional settings
// changed) and its time part by InitTimeFormats (the 24-hour option changed); formatters on any
// thread see either the old or the new state, never a mixture.
#pragma once

#include "core/LibraryExport.h"
#include "platform/dates/COleDateTime.h"

#include <functional>

// Width in pixels of a text (tabs expanded) in the font of the device context it draws into.
using TextWidthMeasure = std::function<int(const CString& text)>;

// Builds the date, time and weekday pictures from the user's locale and the 24-hour option (core
// context), and switches the C runtime's time locale to the user's.
QRVN_CORE_EXPORT void InitDateTimeFormats();
// Rebuilds the time picture: use24Hour forces "%H:%M"; otherwise the locale's separator and hours.
QRVN_CORE_EXPORT void InitTimeFormats(bool use24Hour);

// The state the initialisers built (empty pictures before the first call).
QRVN_CORE_EXPORT CString GetDatePicture();
QRVN_CORE_EXPORT CString GetTimePicture();
QRVN_CORE_EXPORT CString GetWeekdayDateTimePicture();
QRVN_CORE_EXPORT bool IsTwelveHourClock();    // the time picture has an AM/PM designator
QRVN_CORE_EXPORT bool HoursHaveLeadingZero();
QRVN_CORE_EXPORT bool IsMonthFirst();         // long dates put the month before the day

QRVN_CORE_EXPORT CString FormatDate(const COleDateTime& date);
QRVN_CORE_EXPORT CString GetDateText(const COleDateTime& date);
// With dateOnlyAtMidnight set, a time of 00:00 (seconds ignored) shows the date alone.
QRVN_CORE_EXPORT CString FormatDateTime(const COleDateTime& date, bool dateOnlyAtMidnight);
QRVN_CORE_EXPORT CString FormatDateWithWeekday(const COleDateTime& date);
QRVN_CORE_EXPORT CString FormatDateTimeWithWeekday(const COleDateTime& date, bool dateOnlyAtMidnight);
// A local file time with weekday, date and time; "<unk>" for a zero file time.
QRVN_CORE_EXPORT CString FormatFileTimeText(const FILETIME& ft);
QRVN_CORE_EXPORT CString FormatFileTimeDateTime(const FILETIME& ft);
// The time picture alone (no status check: a null date gives "", an invalid one "Invalid DateTime").
QRVN_CORE_EXPORT CString FormatTime(const COleDateTime& date);
QRVN_CORE_EXPORT CString GetTimeText(const COleDateTime& date);
// "9:30am" on a 12-hour clock; FormatTime otherwise.
QRVN_CORE_EXPORT CString FormatTimeCompact(const COleDateTime& date);
// The locale's long date with the weekday ("Tuesday, March 5, 2024").
QRVN_CORE_EXPORT CString FormatLongDate(const COleDateTime& date);
QRVN_CORE_EXPORT CString FormatLongDateSimple(const COleDateTime& date);
// Day and month without the year, in the locale's order ("March 5", "5 March"; short: "Mar 5").
QRVN_CORE_EXPORT CString FormatDayMonth(const COleDateTime& date, bool longMonth);

// The first of a function's forms that fits the width (-1: any width); the last form unmeasured.
QRVN_CORE_EXPORT CString FormatDateToFit(const COleDateTime& date, int width, const TextWidthMeasure& measure);
QRVN_CORE_EXPORT CString FormatDayHeadingToFit(const COleDateTime& date, int width, const TextWidthMeasure& measure);
// The index (0..3) of the first day-heading form that fits, 4 when none does.
QRVN_CORE_EXPORT int GetDayHeadingLevel(const COleDateTime& date, int width, const TextWidthMeasure& measure);
QRVN_CORE_EXPORT CString FormatDayHeadingForLevel(const COleDateTime& date, int level);
QRVN_CORE_EXPORT CString FormatLongDateToFit(const COleDateTime& date, int width, const TextWidthMeasure& measure);

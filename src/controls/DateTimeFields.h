// DateTimeFields: the fields of a date or time picture in the platform's notation ("dd/MM/yyyy",
// "dddd, MMMM d, yyyy", "h:mm:ss tt", "HH:mm", 'quoted text'), and the arithmetic the date-time picker
// does on them: stepping a field within its cycle (the day within its month, the month within its
// year, the hour within its day, minutes and seconds within theirs, AM and PM into each other),
// setting one from typed digits, and keeping a date inside a range.
#pragma once

#include "controls/LibraryExport.h"
#include "platform/base/LocaleData.h"
#include "platform/dates/Clock.h"

#include <string>
#include <string_view>
#include <vector>

struct QRVN_CONTROLS_EXPORT DateField {
    enum Kind { Text, Day, WeekDay, Month, Year, Hour12, Hour24, Minute, Second, AmPm };
    Kind kind = Text;
    int letters = 0;        // "d" 1, "dd" 2, "ddd" 3 (a weekday) ...
    std::u16string text;    // of a Text field
    bool Editable() const { return kind != Text && kind != WeekDay; }
    // How many digits complete the field when typed (0 for a field that takes none).
    int Digits() const
    {
        return kind == Year ? (letters <= 2 ? 2 : 4) : kind == Text || kind == WeekDay || kind == AmPm ? 0 : 2;
    }
    // The largest value typed digits may give the field (0 for a field that takes no digits).
    int Largest() const;
};

QRVN_CONTROLS_EXPORT std::vector<DateField> ParseDatePicture(std::u16string_view picture);
QRVN_CONTROLS_EXPORT std::u16string FieldText(const DateField& field, const SYSTEMTIME& date, const platform::LocaleData& locale);

// The date of the year, month and day, its day of the week filled in.
QRVN_CONTROLS_EXPORT SYSTEMTIME MakeDate(int year, int month, int day);
// Comparison by hour, minute and second: negative, 0 or positive.
QRVN_CONTROLS_EXPORT int CompareTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
// Date comparison by year, month and day: negative, 0 or positive.
QRVN_CONTROLS_EXPORT int CompareDates(const SYSTEMTIME& a, const SYSTEMTIME& b);
// The day of the week filled in (0 Sunday).
QRVN_CONTROLS_EXPORT SYSTEMTIME WithWeekDay(SYSTEMTIME date);
QRVN_CONTROLS_EXPORT SYSTEMTIME ClampDate(const SYSTEMTIME& date, const SYSTEMTIME& first, const SYSTEMTIME& last);
// The field moved by delta within its cycle (days wrap in the month, months in the year).
QRVN_CONTROLS_EXPORT SYSTEMTIME StepField(DateField::Kind kind, SYSTEMTIME date, int delta);
// The field set to a value; the day is cut to the month's length; a 12-hour value keeps the half of
// the day (12 is its first hour), an AM/PM value 0 is AM, 1 PM. False for a value the field never
// takes (month 13, day 0, day 32, hour 24 or 13 on a 12-hour clock, minute 60).
QRVN_CONTROLS_EXPORT bool SetField(DateField::Kind kind, SYSTEMTIME& date, int value);
// A real calendar date (1601..9999).
QRVN_CONTROLS_EXPORT bool IsValidDate(const SYSTEMTIME& date);

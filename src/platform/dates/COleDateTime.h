// COleDateTime and COleDateTimeSpan: the framework's date-time value and span.
//
// A date is an 8-byte count of days since 1899-12-30 00:00 whose fraction is the time of day. A value
// before 1899-12-30 keeps its time as a positive fraction (-1.25 is 1899-12-29 06:00), so arithmetic
// maps values onto a continuous scale first and back afterwards. Valid dates run from 0100-01-01 to
// 9999-12-31 23:59:59. Each value carries a status: valid, invalid (a failed conversion or a result
// out of range) or null (no value). Arithmetic with a null operand gives null, with an invalid one
// invalid.
//
// Two valid dates compare equal when they differ by less than half a second (kDateTolerance days);
// two null dates are equal; an invalid date equals nothing. The ordering operators compare the exact
// values of two valid dates (on the continuous scale) and are false when either is not valid.
//
// Splitting a date into its parts rounds to the nearest second. Formatting follows strftime with the
// C runtime's time locale (see LocaleData.h), "#" flag included.
#pragma once

#include "platform/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/Clock.h"
#include "platform/base/PlatformTypes.h"

using LCID = DWORD;

// Flags of Format(DWORD) and ParseDateTime.
constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;
constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;

// Half a second in days: the tolerance of date equality and of span rounding.
constexpr double kDateTolerance = 5.787037037037037e-6;

class COleDateTimeSpan;

class QRVN_PLATFORM_EXPORT COleDateTime {
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    // The local date and time of now, whole seconds (the platform clock; tests may fix it).
    static COleDateTime GetCurrentTime();

    COleDateTime() = default;
    COleDateTime(DATE value) : m_dt(value) { CheckRange(); }
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    COleDateTime(const SYSTEMTIME& st);

    COleDateTime& operator=(DATE value);
    COleDateTime& operator=(const SYSTEMTIME& st);

    DateTimeStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeStatus status) { m_status = status; }
    operator DATE() const { return m_dt; }

    // Parts of a valid date; -1 when the date is not valid.
    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    int GetDayOfWeek() const; // 1 Sunday ... 7 Saturday
    int GetDayOfYear() const; // 1 ... 366
    // Milliseconds are 0. False (st untouched) when the date is not valid or out of range.
    bool GetAsSystemTime(SYSTEMTIME& st) const;

    // Valid when year is 100..9999, the month 1..12, the day within the month, the hour 0..23, the
    // minute and second 0..59; otherwise the status becomes invalid and the value is kept. Returns
    // the status.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

    bool operator==(const COleDateTime& other) const;
    bool operator!=(const COleDateTime& other) const { return !(*this == other); }
    bool operator<(const COleDateTime& other) const;
    bool operator>(const COleDateTime& other) const { return other < *this; }
    bool operator<=(const COleDateTime& other) const;
    bool operator>=(const COleDateTime& other) const { return other <= *this; }

    COleDateTime operator+(const COleDateTimeSpan& span) const;
    COleDateTime operator-(const COleDateTimeSpan& span) const;
    COleDateTime& operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
    COleDateTime& operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }
    COleDateTimeSpan operator-(const COleDateTime& other) const;

    // strftime codes: a A b B c C d D e F g G h H I j m M n p r R S t T u U V w W x X y Y z Z %.
    // "#" drops leading zeros of numbers and selects the long forms of %c and %x. Null gives an empty
    // text, an invalid or out-of-range date "Invalid DateTime".
    CString Format(const char16_t* format) const;
    // The locale's short date and time ("3/14/1995 2:05:09 PM"); the time is left out at midnight and
    // the date for values in [0, 1). VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY force one part.
    CString Format(DWORD flags = 0, LCID locale = 0) const;

    // Reads a date and/or time in the user's locale: numeric dates in the locale's order with "/", "-"
    // or "." (or ISO yyyy-mm-dd), month names, times h:mm[:ss] with an optional AM/PM designator. A
    // time alone gives a time on 1899-12-30. False (status invalid, value 0) when the text is not a
    // date; an empty text too.
    bool ParseDateTime(const char16_t* text, DWORD flags = 0, LCID locale = 0);

    // Value on the continuous day scale (the plain value for dates from 1899-12-30 on).
    static double ToContinuous(DATE value);
    static DATE FromContinuous(double value);

    // The day number (0 = 1899-12-30) and second of that day the value's parts are taken from: the
    // nearest whole second on the continuous scale. False when the value is invalid or out of range.
    bool SplitDays(int64_t& days, int64_t& secondOfDay) const;

    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    void CheckRange();
    bool Split(SYSTEMTIME& st, int* dayOfYear = nullptr) const;
};

class QRVN_PLATFORM_EXPORT COleDateTimeSpan {
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };
    static constexpr double kMaxSpan = 3615897.0;

    COleDateTimeSpan() = default;
    COleDateTimeSpan(double days) : m_span(days) { CheckRange(); }
    COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

    DateTimeSpanStatus GetStatus() const { return m_status; }
    void SetStatus(DateTimeSpanStatus status) { m_status = status; }
    void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
    operator double() const { return m_span; }

    // Whole units: the span plus half a second (minus for a negative span), scaled and truncated
    // toward zero. 0 for a span that is not valid (invalid, null, or beyond kMaxSpan days).
    double GetTotalDays() const;
    double GetTotalHours() const;
    double GetTotalMinutes() const;
    double GetTotalSeconds() const;
    // Components: whole days, then the hours (0..23), minutes and seconds (0..59) left over; negative
    // for a negative span.
    LONG GetDays() const;
    LONG GetHours() const;
    LONG GetMinutes() const;
    LONG GetSeconds() const;

    bool operator==(const COleDateTimeSpan& other) const;
    bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
    bool operator<(const COleDateTimeSpan& other) const;
    bool operator>(const COleDateTimeSpan& other) const { return other < *this; }
    bool operator<=(const COleDateTimeSpan& other) const { return *this < other || *this == other; }
    bool operator>=(const COleDateTimeSpan& other) const { return other <= *this; }

    COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
    COleDateTimeSpan operator-() const;
    COleDateTimeSpan operator*(double factor) const;
    COleDateTimeSpan operator/(double divisor) const;
    COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
    COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }

    double m_span = 0;
    DateTimeSpanStatus m_status = valid;

private:
    void CheckRange();
};

namespace platform {
// Calendar helpers shared by the date code (proleptic Gregorian calendar).
QRVN_PLATFORM_EXPORT bool IsLeapYear(int year);
QRVN_PLATFORM_EXPORT int DaysInMonth(int year, int month);
// Days from 1899-12-30 to the given date (negative before it).
QRVN_PLATFORM_EXPORT int64_t DaysFromCivil(int year, int month, int day);
QRVN_PLATFORM_EXPORT void CivilFromDays(int64_t days, int& year, int& month, int& day);
} // namespace platform

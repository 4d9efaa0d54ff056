/*
 * Converts between the text dates of online services, which name a UTC instant, and local times in
 * memory. Both parsers scan the fields, let MakeExistingDate build the UTC date and only then
 * convert to local time; the output is assigned last, so a failure leaves it unchanged.
 */
#include "online/HttpDates.h"

#include "core/dates/FileTimes.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/text/StringConversions.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr int64_t kFileTimeUnitsPerMillisecond = 10000;

// Gives 1 to 12, or 0 for an unknown name, a month that no date has.
int MonthOfName(const char* name)
{
    for (int i = 0; i < 12; ++i)
        if (strcasecmp(name, kMonths[i]) == 0)
            return i + 1;
    return 0;
}

// A file time counts units of 100 nanoseconds, 10000 to the millisecond. Adding on the joined
// 64-bit value carries an overflow of the low half into the high one.
FILETIME AddMilliseconds(const FILETIME& time, int milliseconds)
{
    const uint64_t value = (uint64_t(time.dwHighDateTime) << 32 | time.dwLowDateTime) +
                           uint64_t(milliseconds) * kFileTimeUnitsPerMillisecond;
    return FILETIME{DWORD(value), DWORD(value >> 32)};
}

// "+hh:mm", "-hh:mm" or "Z" after the seconds and their fraction; the offset in minutes east of UTC.
bool ReadZone(const char* text, int& offsetMinutes)
{
    if ((text[0] == 'Z' || text[0] == 'z') && text[1] == 0) {
        offsetMinutes = 0;
        return true;
    }
    int hours = 0, minutes = 0;
    char end = 0;
    // The extra %c must find nothing: exactly two conversions mean the text ended after the
    // minutes. The sign covers hours and minutes, so "+05:30" gives 330 and "-08:00" gives -480.
    if ((text[0] != '+' && text[0] != '-') || std::sscanf(text + 1, "%2d:%2d%c", &hours, &minutes, &end) != 2 ||
        hours > 23 || minutes > 59)
        return false;
    offsetMinutes = (text[0] == '-' ? -1 : 1) * (hours * 60 + minutes);
    return true;
}

} // namespace

bool ParseHttpDate(const char* text, COleDateTime& local)
{
    if (!text || !*text)
        return false;
    char weekday[4] = {}, monthName[4] = {}, zone[4] = {};
    int day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // The widths keep each text within its four-byte array. The weekday must be present but is not
    // compared with the date.
    if (std::sscanf(text, "%3s, %2d %3s %4d %2d:%2d:%2d %3s", weekday, &day, monthName, &year, &hour, &minute,
                    &second, zone) != 8 ||
        strcasecmp(zone, "GMT") != 0)
        return false;
    COleDateTime utc;
    if (!MakeExistingDate(year, MonthOfName(monthName), day, hour, minute, second, utc))
        return false;
    local = UtcToLocalDateTime(utc);
    return true;
}

CString FormatHttpDate(const COleDateTime& local)
{
    const COleDateTime utc = LocalToUtcDateTime(local);
    // An invalid date has to leave here, before its parts serve as array indexes below; weekday
    // and month count from 1, hence the -1.
    if (utc.GetStatus() != COleDateTime::valid)
        return CString();
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kWeekdays[utc.GetDayOfWeek() - 1],
                  utc.GetDay(), kMonths[utc.GetMonth() - 1], utc.GetYear(), utc.GetHour(), utc.GetMinute(),
                  utc.GetSecond());
    return CString(text);
}

bool ParseUtcTimestampToFileTime(const CString& text, FILETIME& local)
{
    const std::string narrow = WideToUtf8(text.Left(64)).GetString();
    int year, month, day, hour, minute, second, consumed = 0;
    // %n is not counted among the six conversions. Requiring 19 characters refuses short fields
    // that %2d would accept, such as "2013-5-6T12:34:56".
    if (std::sscanf(narrow.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second,
                    &consumed) != 6 || consumed != 19)
        return false;
    const char* rest = narrow.c_str() + consumed;
    int milliseconds = 0;
    if (*rest == '.') {
        int digits = 0;
        // Digits after the third are skipped, not rounded, and missing ones are filled with zeros:
        // ".5" gives 500 and ".123456" gives 123.
        for (++rest; *rest >= '0' && *rest <= '9'; ++rest, ++digits)
            if (digits < 3)
                milliseconds = milliseconds * 10 + (*rest - '0');
        if (digits == 0)
            return false;
        for (; digits < 3; ++digits)
            milliseconds *= 10;
    }
    int offsetMinutes = 0;
    COleDateTime utc;
    if (!ReadZone(rest, offsetMinutes) || !MakeExistingDate(year, month, day, hour, minute, second, utc))
        return false;
    // The offset is east of UTC, so it is subtracted: 12:00+02:00 is 10:00 UTC.
    utc -= COleDateTimeSpan(0, 0, offsetMinutes, 0);
    const FILETIME converted = DateTimeToFileTime(UtcToLocalDateTime(utc));
    // All bits set is the conversion's mark for failure; it must be caught before the milliseconds
    // are added and change it.
    if (converted.dwLowDateTime == 0xFFFFFFFF && converted.dwHighDateTime == 0xFFFFFFFF)
        return false;
    local = AddMilliseconds(converted, milliseconds);
    return true;
}

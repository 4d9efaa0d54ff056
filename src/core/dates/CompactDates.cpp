/*
 * Reads and writes compact date texts, choosing the form by whether a "T" is present: without it
 * the digits are taken as a local day, with it as UTC that is converted to local time.
 */
#include "core/dates/CompactDates.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/text/StringConversions.h"

#include <cstdio>
#include <string>

namespace {

// The length of "yyyymmddThhmmssZ"; longer texts are refused before any parsing.
constexpr int kMaxCompactLength = 16;

void LogCompact(const CString& text)
{
    QLOG_ERROR(HRESULT(0x80070057), text);
}

} // namespace

BOOL ParseCompactDateTime(const CString& text, COleDateTime& date, int& wholeDay)
{
    if (text.IsEmpty())
        return FALSE;
    if (text.GetLength() > kMaxCompactLength) {
        LogCompact(text);
        return FALSE;
    }
    const std::string narrow = WideToUtf8(text).GetString();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (narrow.find('T') == std::string::npos) {
        // Set before the digits are checked, so it is written even when the result is FALSE.
        wholeDay = 1;
        if (std::sscanf(narrow.c_str(), "%4d%2d%2d", &year, &month, &day) != 3 ||
            !MakeExistingDate(year, month, day, 0, 0, 0, date)) {
            LogCompact(text);
            return FALSE;
        }
        return TRUE;
    }
    wholeDay = 0;
    char separator = 0, closing = 0;
    // Both letters must be there: "T" between the date and the time, "Z" for UTC after it.
    if (std::sscanf(narrow.c_str(), "%4d%2d%2d%c%2d%2d%2d%c", &year, &month, &day, &separator, &hour, &minute,
                    &second, &closing) != 8 ||
        separator != 'T' || closing != 'Z') {
        LogCompact(text);
        return FALSE;
    }
    COleDateTime utc;
    // The seconds read above are replaced by 0, so "20240305T101530Z" becomes 10:15:00 UTC.
    utc.SetDateTime(year, month, day, hour, minute, 0);
    if (utc.GetStatus() != COleDateTime::valid) {
        // Passes the failed status on to the caller's date.
        date = utc;
        LogCompact(text);
        return FALSE;
    }
    date = UtcToLocalDateTime(utc);
    return TRUE;
}

CString FormatCompactUtcDateTime(const COleDateTime& local)
{
    return LocalToUtcDateTime(local).Format(u"%Y%m%dT%H%M%SZ");
}

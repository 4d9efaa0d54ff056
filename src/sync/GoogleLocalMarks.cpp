/*
 * Turns a server's date header into a local time mark and tells how many whole days old a mark is.
 */
#include "sync/GoogleLocalMarks.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "online/HttpDates.h"
#include "sync/GoogleEventText.h"

bool ReadLocalServerTime(const CStringA& dateText, FILETIME& local)
{
    COleDateTime date;
    if (dateText.IsEmpty() || !ParseHttpDate(dateText.GetString(), date))
        return false;
    const FILETIME converted = DateTimeToFileTime(date);
    // A file time with all bits set counts as a failed conversion; the caller's value is assigned
    // only after this check.
    if (converted.dwLowDateTime == 0xFFFFFFFF && converted.dwHighDateTime == 0xFFFFFFFF)
        return false;
    local = converted;
    return true;
}

long LocalMarkAgeDays(const FILETIME& localMark)
{
    return WholeDays(GetCurrentDateTime() - FileTimeToDateTime(localMark));
}

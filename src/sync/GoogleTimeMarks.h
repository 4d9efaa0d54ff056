// GoogleTimeMarks: the time marks of the Google storages. A mark is a UTC file time with milliseconds:
// Google's "updated" of the calendar, or the server's clock minus ten minutes when "updated" lies far
// back. The next incremental request asks for what changed after it: "updatedMin" = mark + 1 ms.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/Clock.h"
#include "sync/LibraryExport.h"

// "2024-03-05T10:01:00.000Z" for a mark of 10:00:59.999.
QRVN_SYNC_EXPORT CStringA UpdatedMinText(const FILETIME& utcMark);
// An RFC 3339 timestamp with "Z" or an offset (fraction optional) as a UTC file time with its
// milliseconds; false (unchanged) otherwise.
QRVN_SYNC_EXPORT bool ParseUtcFileTime(const CString& text, FILETIME& utc);
// The server time minus 10 minutes when it is more than 30 whole minutes after updated, else updated.
QRVN_SYNC_EXPORT FILETIME NextTimeMark(const FILETIME& serverTime, const FILETIME& updated);
// Two marks are the same only to the last tick (the stored change time against Google's "updated").
inline bool SameTimeMark(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}
// a - b in milliseconds.
QRVN_SYNC_EXPORT long long FileTimeDifferenceMs(const FILETIME& a, const FILETIME& b);
QRVN_SYNC_EXPORT FILETIME NowUtcFileTime();

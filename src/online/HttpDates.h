// HttpDates: the date forms of the online services: HTTP header dates (RFC 7231's preferred form),
// Google's RFC 3339 timestamps (the compact form of the backup schedule is core's CompactDates).
// Dates in memory are local time; both forms are UTC.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

// "Sun, 06 Nov 1994 08:49:37 GMT" into local time; false (date unchanged) for any other form,
// another zone name or a date that does not exist.
QRVN_ONLINE_EXPORT bool ParseHttpDate(const char* text, COleDateTime& local);
// The local date in that form, with English day and month names whatever the user's locale.
QRVN_ONLINE_EXPORT CString FormatHttpDate(const COleDateTime& local);
// An RFC 3339 timestamp ("2013-05-06T12:34:56.789Z", the fraction optional, "Z" or an offset) into
// the local file time of that instant with its milliseconds; false (unchanged) otherwise.
QRVN_ONLINE_EXPORT bool ParseUtcTimestampToFileTime(const CString& text, FILETIME& local);

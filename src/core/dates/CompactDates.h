// CompactDates: the compact date form the backup schedule keeps in the profile, "yyyymmdd" for a whole
// day or "yyyymmddThhmmssZ" for an instant in UTC. Dates in memory are local time.
#pragma once

#include "core/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

// "yyyymmdd" (a whole day, no zone change) or "yyyymmddThhmmssZ" (UTC, seconds dropped, into local
// time); a time needs both letters. FALSE, logged, for anything else; a date that does not exist
// leaves date invalid.
QRVN_CORE_EXPORT BOOL ParseCompactDateTime(const CString& text, COleDateTime& date, int& wholeDay);
// "yyyymmddThhmmssZ" of the local date in UTC.
QRVN_CORE_EXPORT CString FormatCompactUtcDateTime(const COleDateTime& local);

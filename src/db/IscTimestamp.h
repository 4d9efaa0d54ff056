// IscTimestamp: conversions between the client's 8-byte timestamp (days since 1858-11-17 and the time
// of day in ten-thousandths of a second) and the program's date values. No zone is applied: values
// go in and come out as given. The all-zero timestamp stands for an empty date.
#pragma once

#include "db/LibraryExport.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/Clock.h"

#include <ibase.h>

// Whole seconds; the zero timestamp gives the zero date (valid); a date the date type cannot hold
// gives a value with status invalid.
QRVN_DB_EXPORT COleDateTime IscTimestampToDateTime(const ISC_TIMESTAMP* timestamp);
// Whole seconds; an invalid or null date gives the zero timestamp.
QRVN_DB_EXPORT ISC_TIMESTAMP DateTimeToIscTimestamp(const COleDateTime& value);
// Millisecond precision. The zero timestamp, and any timestamp whose date value is 0.0 (out of range,
// or exactly 1899-12-30 00:00:00), give the zero FILETIME; one that cannot be joined gives all ones.
QRVN_DB_EXPORT FILETIME IscTimestampToFileTime(const ISC_TIMESTAMP* timestamp);
// Millisecond precision; a FILETIME that cannot be split gives the zero timestamp.
QRVN_DB_EXPORT ISC_TIMESTAMP FileTimeToIscTimestamp(const FILETIME& fileTime);

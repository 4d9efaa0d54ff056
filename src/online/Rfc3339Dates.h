// Rfc3339Dates: the date texts of Google's APIs ("2024-03-05" for a date, "2024-03-05T10:00:00.000Z"
// or with an offset for an instant) to and from the program's dates, which are local time in memory.
// Both directions are locale-free: the digits are read and written as the API has them, whatever the
// user's date format.
#pragma once

#include "online/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/COleDateTime.h"

// All-day: the date itself ("%Y-%m-%d", no conversion, the time ignored). Otherwise the date in UTC
// with ".000" milliseconds and "Z".
QRVN_ONLINE_EXPORT CString FormatRfc3339(const COleDateTime& local, bool allDay);
// A date ("2024-03-05": allDay true, no conversion) or a date and time with a zone: "Z", "+hh:mm",
// "+hh", "+hhmm" (or "-"). Fractional seconds are dropped. The result is UTC, or local time when
// toLocal is true. False (date unchanged) for an empty text, a time without a zone, a date or time
// that does not exist and any other form. At most 63 characters are looked at.
QRVN_ONLINE_EXPORT bool ParseRfc3339(const CString& text, COleDateTime& date, bool& allDay, bool toLocal);

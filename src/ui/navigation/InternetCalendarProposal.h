// InternetCalendarProposal: what a downloaded internet calendar says about itself, read from its
// X- properties for a new subscription: its name (X-WR-CALNAME), description (X-WR-CALDESC), the refresh
// interval it recommends (X-PUBLISHED-TTL) and its colour (the first of X-OUTLOOK-COLOR,
// X-FUNAMBOL-COLOR, X-APPLE-CALENDAR-COLOR that reads as "#rrggbb"). The texts come from outside and are
// taken as text only.
#pragma once

#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "ui/navigation/LibraryExport.h"

struct icalcomponent_impl;

struct QRVN_UINAVIGATION_EXPORT InternetCalendarProposal {
    CString name;
    CString description;
    COleDateTimeSpan ttl;        // 0: the calendar recommends none
    bool hasColor = false;
    COLORREF color = 0;
};

// Reads the calendar's own properties (null: an empty proposal).
QRVN_UINAVIGATION_EXPORT InternetCalendarProposal ReadInternetCalendarProposal(icalcomponent_impl* calendar);
// An X-PUBLISHED-TTL value: an iCalendar duration alone ("PT1H", "P1D", "-P1W"; the sign does not count)
// as a span; anything else (other text, line breaks, an empty value) gives 0, no TTL.
QRVN_UINAVIGATION_EXPORT COleDateTimeSpan ParsePublishedTtl(const char* value);
// "#rrggbb" (three two-digit hexadecimal numbers) as a colour; false for anything else.
QRVN_UINAVIGATION_EXPORT bool ParseCalendarColor(const char* value, COLORREF& color);

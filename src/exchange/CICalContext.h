// CICalContext: what one iCalendar job (an import run, a Save As, an export, a subscription refresh)
// holds for its length: one load of the library (LibicalSupport.h), the iCalendar options of the
// user's profile, the reference year from which a document's zone rules apply, and the zones already
// written into the document being produced (standard name -> TZID). It belongs to the thread that
// made it. Build it, then check IsICalLibraryLoaded() before using libical.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

#include "core/libraries/LibicalLibrary.h"

#include <map>
#include <optional>
#include <string>

class QRVN_EXCHANGE_EXPORT CICalContext {
public:
    // Loads the library and reads the options; succeeds even when the library is missing.
    CICalContext();
    ~CICalContext();
    CICalContext(const CICalContext&) = delete;
    CICalContext& operator=(const CICalContext&) = delete;

    // IC01 and ICRU of the profile section "IE\Export", P70 of the "Sync" registry section; the
    // reference year back to 0.
    void LoadOptions();

    // A time of a property of the component (kind DTSTART, TRIGGER ...) in UTC: a UTC time stays; a
    // time without zone takes the zone of the TZID of the component's first such property, looked up
    // in the component, then its parent. Years before the reference year are moved by whole 28-year
    // cycles for the conversion (P70), so zone rules that begin with the document still apply.
    // 1 converted, 0 failed (null time, no TZID, unknown zone); nothing is logged.
    int ResolveTimeToUtc(icalcomponent* component, icalproperty_kind kind, icaltimetype& time) const;

    // Offers a zone to the document: 1 with the VTIMEZONE text the first time, 1 with an empty text
    // when the zone is written already, 0 (empty text) when no VTIMEZONE can be made of it.
    int AddTimeZone(const TIME_ZONE_INFORMATION& zone, CStringA& text);
    // The TZID under which the zone (by standard name) was added; none when it was not.
    std::optional<CStringA> FindTzid(const TIME_ZONE_INFORMATION& zone) const;

    // The absolute time of the first VALARM's TRIGGER as a local date-time; false when there is none
    // (a trigger given as a duration has no time).
    bool GetAlarmTime(icalcomponent* component, COleDateTime& date) const;

    int m_ic01 = 0;          // a reminder lead time of zero is written as one minute
    int m_icru = 1;          // how a series end date is written: 0 UNTIL, 1 COUNT, 2 UNTIL as local time
    int m_referenceYear = 0; // the year from which the document's zone rules apply; 0 none
    int m_p70 = 1;           // years before the reference year may be shifted

private:
    std::map<std::u16string, CStringA> m_timeZones;
};

// ICalRecurrenceRule: the import of a component's RRULE into the program's recurrence pattern
// (RecurrenceFlags.h), with the exact set of rules the pattern can express. The pattern start may
// move to the first day the rule produces and takes the time of day the rule gives.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

#include "core/libraries/LibicalLibrary.h"

struct QRVN_EXCHANGE_EXPORT ICalRulePattern {
    DWORD flags = 0;
    WORD weekStart = 0; // libical's weekday number (1 Sunday)
    WORD interval = 0;
    WORD dayOfMonth = 0;
    WORD count = 0;
    COleDateTime start; // in: the pattern start (zone time); out: moved and timed
    COleDateTime end;   // the UNTIL or COUNT-th occurrence, in the zone's time
};

namespace icalrule {
constexpr int kNoRule = 0;
constexpr int kRead = 1;
constexpr int kFaulty = -1;      // faulty data or a date computation failed
constexpr int kInexpressible = -2; // valid, but the pattern cannot express it
} // namespace icalrule

// zone: where UTC end dates are converted to. dtstart: the iteration start for COUNT. Every -1 and -2
// is logged (except for a missing component or inner component) and returned.
QRVN_EXCHANGE_EXPORT int ReadRecurrenceRule(icalcomponent* component, const TIME_ZONE_INFORMATION& zone, const icaltimetype& dtstart,
                       ICalRulePattern& pattern);

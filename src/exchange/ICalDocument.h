// ICalDocument: the frame of every iCalendar document the program writes (header, VTIMEZONEs,
// components, footer), the names of the program's extension properties, and the making of a
// VTIMEZONE from a zone record's yearly rules. Texts are UTF-8 with CR LF line ends.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/CStringT.h"
#include "platform/dates/TimeZones.h"

#include "core/libraries/LibicalLibrary.h"

class CEventInstance;
class CEventObj;
class CICalContext;

// Codes of GetXPropertyName.
namespace icalx {
constexpr int kItemType = 0;
constexpr int kTags = 1;
constexpr int kLocked = 2;
constexpr int kShowTimeAs = 3;
constexpr int kImportance = 4;
constexpr int kCalcAge = 5;
constexpr int kStatus = 6;
constexpr int kReminderDontShowIfOver = 7;
constexpr int kBusyStatus = 8;
constexpr int kCdoImportance = 9;
} // namespace icalx

// "BEGIN:VCALENDAR", PRODID, "VERSION:2.0", "METHOD:PUBLISH", each with CR LF.
QRVN_EXCHANGE_EXPORT CStringA BuildCalendarHeader();
// "END:VCALENDAR" with CR LF.
QRVN_EXCHANGE_EXPORT CStringA BuildCalendarFooter();
// "X-VELMOORSOFT-..." or "X-MICROSOFT-CDO-..." of a code of icalx; empty for any other code.
QRVN_EXCHANGE_EXPORT CStringA GetXPropertyName(int code);
// The code of icalx whose GetXPropertyName is the name (exact comparison); -1 for any other name.
QRVN_EXCHANGE_EXPORT int FindXPropertyCode(const char* name);

// Fills an empty VTIMEZONE: TZID, then a DAYLIGHT observance when the rules have daylight time, then
// a STANDARD one. 1 done, 0 when the rules cannot be expressed (two extra biases, a transition with a
// fixed year).
QRVN_EXCHANGE_EXPORT int BuildVTimeZone(icalcomponent* vtimezone, const TIME_ZONE_INFORMATION& rules, const CStringA& tzid);
// One observance: DTSTART in 1970 (local, no zone), a yearly RRULE for a transition, TZOFFSETFROM and
// TZOFFSETTO from the bias and the biases before (biasFrom) and after (biasTo) the change. 1 or 0.
QRVN_EXCHANGE_EXPORT int AddTzObservance(icalcomponent* observance, LONG bias, LONG biasFrom, LONG biasTo, const SYSTEMTIME& transition);

// Appends to `out` the VTIMEZONEs an event needs that the document lacks: the start and end zones of
// a timed series and of its undeleted timed exceptions, or of the one exception given.
QRVN_EXCHANGE_EXPORT void WriteEventTimeZones(CICalContext& context, const CEventObj& event, const CEventInstance* occurrence,
                         CStringA& out);

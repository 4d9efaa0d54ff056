// ICalEventReader: one VEVENT into a CEventObj: times and zones, the recurrence rule and its deleted
// occurrences, the texts, categories, extension properties, class and reminders. It stores nothing
// but categories (through the run's store); the caller stores the event. A RECURRENCE-ID on an event
// that does not recur makes it an exception of a series read earlier: the caller learns the instance
// date and which texts it overrides.
#pragma once

#include "exchange/CImportInfoICAL.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"

#include "core/libraries/LibicalLibrary.h"

#include <memory>
#include <vector>

class CEventObj;
class CICalContext;
class CTimeZoneInfoStorage;
class ICalPropertyIndex;

// 0 read; 0x80040585 a value could not be read (the component is in the log); 0x80040586 a rule the
// pattern cannot express; 0x80040503 a rule without usable occurrences. isException is one of
// importexception; instanceDate is in UTC (kByTime) or the day (kByDate).
HRESULT ImportICalEvent(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                        CEventObj& event, int& isException, COleDateTime& instanceDate, DWORD& overrideFlags);
// The same with an index of the component's properties the caller made already.
HRESULT ImportICalEvent(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                        const ICalPropertyIndex& properties, CEventObj& event, int& isException,
                        COleDateTime& instanceDate, DWORD& overrideFlags);

// A DTSTART or DTEND value as a local date-time, with the zone it belongs to: a TZID names a zone of
// the run (read from a VTIMEZONE) or one FindZoneForTzid knows; UTC values go to the computer's zone,
// except on a series (RRULE), which keeps a UTC zone; DATE and floating values are the computer's wall
// time. zoned is 1 for a TZID value. 1 read,
// 0 failed.
int ReadICalZonedTime(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                      icalproperty_kind kind, icaltimetype& time, COleDateTime& local, int& zoned,
                      TIME_ZONE_INFO_EX& zone, const CTimeZoneInfoStorage* systemZones);

// The RDATE instants the event's own times and pattern do not give, each as a single copy of the
// event (texts, categories, reminder) at that start. Values that cannot be read are logged and left out.
std::vector<std::unique_ptr<CEventObj>> MakeExtraDateEvents(icalcomponent* component, const CEventObj& event);
// The same with an index of the component's properties and the run's context (its records of the
// calendar's zones; may be null).
std::vector<std::unique_ptr<CEventObj>> MakeExtraDateEvents(const ICalPropertyIndex& properties, const CEventObj& event,
                                                            CImportInfoICAL* context);

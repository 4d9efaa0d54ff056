// ICalCalendarReader: the entry of the iCalendar reader. It feeds a file to libical's parser line by
// line, and reads every calendar the parser completes: first all its VTIMEZONEs (into zone records of
// the run), then every VEVENT and VTODO that is not an exception, then the exceptions, so that an
// exception always finds its series and every event its zone. Read items go to the run's store.
//
// Codes: 0; 0x80040503, 0x80040585, 0x80040586 skip a component (or, VERSION:1.0, a calendar) and the
// run goes on; any other code ends the run.
#pragma once

#include "exchange/LibraryExport.h"
#include "platform/base/PlatformTypes.h"
#include "platform/dates/COleDateTime.h"
#include "platform/dates/TimeZones.h"

#include "core/libraries/LibicalLibrary.h"

class CICalContext;
class CImportInfoICAL;
class CNewObjContainer;
class CTaskObj;
class ICalPropertyIndex;

// Reads the parser's input (its line source set with icalparser_set_gen_data to an open FILE*).
// Returns the result of the last calendar, or the first failure code.
QRVN_EXCHANGE_EXPORT HRESULT ImportICalFromParser(CImportInfoICAL& context, CICalContext& icalContext, icalparser* parser);
// One parsed VCALENDAR; the caller keeps and frees it.
QRVN_EXCHANGE_EXPORT HRESULT ImportICalCalendar(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* calendar);
// One VEVENT or VTODO into a new item of the holder; properties, when given, is an index of the
// component's properties the caller made already.
QRVN_EXCHANGE_EXPORT HRESULT ImportICalComponent(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* component,
                            CNewObjContainer& holder, int& isException, COleDateTime& instanceDate,
                            DWORD& overrideFlags, const ICalPropertyIndex* properties = nullptr);
QRVN_EXCHANGE_EXPORT HRESULT ImportICalTask(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* component, CTaskObj& task);
// 1 when the zone is known afterwards, 0 when the VTIMEZONE is refused.
QRVN_EXCHANGE_EXPORT int ImportICalTimeZone(CImportInfoICAL& context, icalcomponent* vtimezone);
// One STANDARD or DAYLIGHT: 1 when TZOFFSETTO and a DTSTART are present. name is empty without TZNAME;
// a missing RRULE leaves rule.freq at ICAL_NO_RECURRENCE.
QRVN_EXCHANGE_EXPORT int ReadICalTimeZoneRule(icalcomponent* observance, icalproperty* offsetFromProperty, int& offsetFrom, int& offsetTo,
                         icaltimetype& start, icalrecurrencetype& rule, CString& name);

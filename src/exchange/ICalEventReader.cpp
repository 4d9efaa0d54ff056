#include "exchange/ICalEventReader.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceDates.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "exchange/CICalContext.h"
#include "exchange/ICalConversions.h"
#include "exchange/ICalPropertyIndex.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/ICalRecurrenceRule.h"
#include "exchange/ICalZoneLookup.h"
#include "exchange/IImportItemStore.h"
#include "exchange/LibicalSupport.h"
#include "items/CCategoryObj.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>
#include <string>

namespace {

// A DTSTART or DTEND as read. zone points to the run's record of its TZID (which outlives the item's
// reading) or to own: the zone is not copied for every value.
struct ZonedValue {
    ZonedValue() = default;
    ZonedValue(const ZonedValue&) = delete;
    ZonedValue& operator=(const ZonedValue&) = delete;
    // The start's value as the end of an event without one: the same zone.
    void TakeZoneOf(const ZonedValue& other)
    {
        time = other.time;
        local = other.local;
        zoned = other.zoned;
        zone = other.zone;
    }

    icaltimetype time{};
    COleDateTime local;
    int zoned = 0;
    const TIME_ZONE_INFO_EX* zone = &own;
    TIME_ZONE_INFO_EX own;
};

// The system zone list, looked up when a value first needs it (one of the computer's wall time): values
// of a TZID or in UTC do not.
class SystemZoneList {
public:
    SystemZoneList() = default;
    explicit SystemZoneList(const CTimeZoneInfoStorage* zones) : m_zones(zones), m_known(true) {}
    const CTimeZoneInfoStorage* Get()
    {
        if (!m_known) {
            m_zones = GetCoreOptions()->timeZones.get();
            m_known = true;
        }
        return m_zones;
    }

private:
    const CTimeZoneInfoStorage* m_zones = nullptr;
    bool m_known = false;
};

// DTSTAMP, CREATED, LAST-MODIFIED: through UTC to local time. The memo, when the calendar's reading keeps
// one, gives the file time of a value read before: it depends on nothing but the value (in UTC) and the
// computer's zone, which the reading holds.
bool ReadStamp(const CICalContext& icalContext, icalcomponent* component, icalproperty_kind kind,
               icaltimetype time, CImportInfoICAL::StampMemo* memo, FILETIME& stamp)
{
    icalContext.ResolveTimeToUtc(component, kind, time);
    const int fields[8] = {time.year, time.month, time.day,     time.hour,
                           time.minute, time.second, time.is_date, icaltime_is_utc(time)};
    if (memo && memo->filled && std::equal(std::begin(fields), std::end(fields), memo->fields)) {
        stamp = memo->stamp;
        return memo->read;
    }
    COleDateTime local;
    const bool read = ICalTimeToDateTime(time, local);
    if (read)
        stamp = DateTimeToFileTime(local);
    if (memo) {
        memo->filled = true;
        memo->read = read;
        std::copy(std::begin(fields), std::end(fields), memo->fields);
        memo->stamp = stamp;
    }
    return read;
}

HRESULT ReadStamps(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                   const ICalPropertyIndex& properties, CEventObj& event)
{
    FILETIME stamp{};
    icalproperty* stampProperty = properties.First(ICAL_DTSTAMP_PROPERTY);
    const icaltimetype dtstamp = stampProperty ? icalproperty_get_dtstamp(stampProperty) : icaltime_null_time();
    if (!icaltime_is_null_time(dtstamp)) {
        if (!ReadStamp(icalContext, component, ICAL_DTSTAMP_PROPERTY, dtstamp, context.StampMemoOf(0), stamp))
            return WarnAndRefuse(component);
        event.SetCreated(stamp);
        event.SetModified(stamp);
    }
    if (icalproperty* p = properties.First(ICAL_CREATED_PROPERTY)) {
        const icaltimetype created = icalproperty_get_created(p);
        if (!icaltime_is_null_time(created)) {
            if (!ReadStamp(icalContext, component, ICAL_CREATED_PROPERTY, created, context.StampMemoOf(1), stamp))
                return WarnAndRefuse(component);
            event.SetCreated(stamp);
        }
    }
    if (icalproperty* p = properties.First(ICAL_LASTMODIFIED_PROPERTY)) {
        const icaltimetype modified = icalproperty_get_lastmodified(p);
        if (!icaltime_is_null_time(modified)) {
            if (!ReadStamp(icalContext, component, ICAL_LASTMODIFIED_PROPERTY, modified, context.StampMemoOf(2),
                           stamp))
                return WarnAndRefuse(component);
            event.SetModified(stamp);
        }
    }
    return S_OK;
}

CString ZoneId(const ZonedValue& value)
{
    return value.zoned ? value.zone->id : CString();
}

bool SetEventTimes(CEventObj& event, BOOL allDay, const COleDateTime& start, const COleDateTime& end,
                   const ZonedValue& startValue, const ZonedValue& endValue)
{
    return event.SetTimes(allDay, start, end, &startValue.zone->tzi, &endValue.zone->tzi, ZoneId(startValue),
                          ZoneId(endValue), startValue.zone->displayName, endValue.zone->displayName);
}

HRESULT Skip(const CString& name)
{
    return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, name);
}

// A second RRULE: the same rule written twice is one rule; another one cannot be kept beside the
// first, which is the one read (its occurrences become meetings of their own, MakeExtraDateEvents).
void WarnOfFurtherRules(const ICalPropertyIndex& properties, const CString& guid)
{
    icalproperty* first = properties.First(ICAL_RRULE_PROPERTY);
    if (!first)
        return;
    std::string firstText;
    properties.ForEach(ICAL_RRULE_PROPERTY, [&](icalproperty* p) {
        if (p == first)
            return;
        if (firstText.empty())
            firstText = icalproperty_get_value_as_string(first);
        if (firstText != icalproperty_get_value_as_string(p))
            QLOG_LINE(guid + u" RRULE " + DecodeICalText(icalproperty_get_value_as_string(p)), 2);
    });
}

// The pattern of the RRULE, its first occurrence placed; 0 without a rule.
HRESULT ReadEventRule(CImportInfoICAL& context, icalcomponent* component, const ICalPropertyIndex& properties,
                      CEventObj& event, const ZonedValue& start,
                      const ZonedValue& end)
{
    if (!properties.First(ICAL_RRULE_PROPERTY))
        return S_OK; // a single event: its start needs no zone time of a pattern
    ICalRulePattern pattern;
    pattern.start = event.GetStart();
    if (!event.IsAllDay() && !LocalTimeToZoneTime(&start.zone->tzi, &pattern.start))
        return WarnAndRefuse(component);
    const int read = ReadRecurrenceRule(component, start.zone->tzi, start.time, pattern);
    if (read == icalrule::kNoRule)
        return S_OK;
    WarnOfFurtherRules(properties, event.GetGuid());
    if (read == icalrule::kInexpressible) {
        // The event stays a single one at its start; the rule's other occurrences become meetings of
        // their own (MakeExtraDateEvents).
        QLOG_LINE(u"RRULE " + event.GetGuid(), 2);
        return S_OK;
    }
    if (read != icalrule::kRead) {
        WarnAndRefuse(component);
        return read == icalrule::kInexpressible ? QRVN_E_ICAL_NOT_SUPPORTED : QRVN_E_ICAL_NOT_FORMATTED;
    }
    COleDateTime first;
    if (!FindFirstRecurrenceDate(pattern.start, pattern.interval, pattern.dayOfMonth, pattern.start.GetMonth(),
                                 pattern.flags, first)) {
        WarnAndRefuse(component);
        return Skip(event.GetStoredName());
    }
    pattern.start = CombineDateAndTime(first, pattern.start);
    COleDateTime newStart = pattern.start;
    if (!event.IsAllDay() && !ZoneTimeToLocalTime(&start.zone->tzi, &newStart)) {
        WarnAndRefuse(component);
        return Skip(event.GetStoredName());
    }
    if (newStart != event.GetStart()) {
        const COleDateTime newEnd = newStart + event.GetDuration();
        WarnAndRefuse(component);
        if (!SetEventTimes(event, event.IsAllDay(), newStart, newEnd, start, end)) {
            WarnAndRefuse(component);
            return Skip(event.GetStoredName());
        }
    }
    DWORD flags = pattern.flags;
    if (flags & recur::kEndsAfterCount) {
        CEventObj unended;
        unended.SetRecurrence(flags & ~(recur::kEndsAfterCount | recur::kHasEnd), BYTE(pattern.weekStart),
                              pattern.interval, BYTE(pattern.dayOfMonth), pattern.count, pattern.start, pattern.end);
        pattern.end = unended.GetNthOccurrence(pattern.start, pattern.count);
    }
    if (flags & recur::kHasEnd) {
        // The pattern ends with a day. An UNTIL earlier in its day than the series' time of day ends
        // the series the day before, as the rule reads (a day as UNTIL is its midnight).
        COleDateTime lastDay = GetDatePart(pattern.end);
        if (double(pattern.end - lastDay) + kDateTolerance < double(pattern.start - GetDatePart(pattern.start)))
            lastDay -= COleDateTimeSpan(1.0);
        pattern.end = lastDay + COleDateTimeSpan(0, 23, 59, 0);
        if (pattern.end < pattern.start) {
            QLOG_ERROR(0, pattern.start.Format() + u" - " + pattern.end.Format());
            WarnAndRefuse(component);
            return Skip(event.GetStoredName());
        }
    }
    if ((flags & recur::kKindMask) == recur::kYearly && context.m_showAge)
        flags |= recur::kCountsAge;
    event.SetRecurrence(flags, BYTE(pattern.weekStart), pattern.interval, BYTE(pattern.dayOfMonth), pattern.count,
                        pattern.start, pattern.end);
    return S_OK;
}

// An EXDATE or RDATE as a date of the series' start zone. A DATE names a day: the occurrence on that day. A
// floating value is wall time of the series' zone.
// context, when given, lends its records of the calendar's zones (ResolveTimeByRunZone).
bool DateInZoneTime(CImportInfoICAL* context, icalproperty* property, icaltimetype time, const CEventObj& event,
                    COleDateTime& date)
{
    if (time.is_date) {
        COleDateTime day;
        if (!ICalFieldsToDateTime(time.year, time.month, time.day, 0, 0, 0, day))
            return false;
        date = CombineDateAndTime(day, event.GetStartDate());
        return true;
    }
    const bool floating = !time.zone && !icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!floating && !(context && ResolveTimeByRunZone(*context, property, time)) &&
        !ResolvePropertyTimeToUtc(property, time) && !ResolveTimeByZoneName(property, time))
        return false;
    if (!ICalFieldsToDateTime(time.year, time.month, time.day, time.hour, time.minute, time.second, date))
        return false;
    return floating || ICalUtcToZoneTime(time, event.GetStartZone(), date);
}

HRESULT ReadExDates(CImportInfoICAL& context, icalcomponent* component, const ICalPropertyIndex& properties,
                    CEventObj& event)
{
    HRESULT hr = S_OK;
    properties.ForEach(ICAL_EXDATE_PROPERTY, [&](icalproperty* p) {
        if (hr != S_OK)
            return;
        COleDateTime date;
        if (!DateInZoneTime(&context, p, icalproperty_get_exdate(p), event, date)) {
            QLOG_LINE(event.GetGuid(), 2);
            hr = WarnAndRefuse(component);
            return;
        }
        if (!event.IsOccurrenceDate(date) || event.FindException(date)) {
            QLOG_LINE(event.GetGuid() + u" " + date.Format(u"%a %Y-%m-%d %H:%M:%S"), 2);
            return;
        }
        CEventInstance deleted;
        deleted.SetInstanceZones(date, &event.GetStartZone(), &event.GetEndZone(), event.GetStartZoneId(),
                                 event.GetEndZoneId(), event.GetStartZoneName(FALSE), event.GetEndZoneName(FALSE));
        deleted.SetModified(DateTimeToFileTime(GetCurrentDateTime()));
        event.InsertException(deleted);
    });
    return hr;
}

HRESULT ReadRecurrenceId(const CICalContext& icalContext, icalcomponent* component,
                         const ICalPropertyIndex& properties, const CEventObj& event, int& isException,
                         COleDateTime& instanceDate)
{
    icalproperty* property = properties.First(ICAL_RECURRENCEID_PROPERTY);
    if (!property)
        return S_OK;
    icaltimetype id = icalcomponent_get_recurrenceid(component);
    if (icaltime_is_null_time(id))
        return S_OK;
    if (id.is_date) {
        if (!ICalFieldsToDateTime(id.year, id.month, id.day, 0, 0, 0, instanceDate))
            return QLOG_ERROR(WarnAndRefuse(component), CString());
        isException = importexception::kByDate;
        return S_OK;
    }
    // A floating value (no zone, no TZID) is wall time of the event's zone, as its DTSTART is.
    if (!id.zone && !icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER)) {
        if (!ICalFieldsToDateTime(id.year, id.month, id.day, id.hour, id.minute, id.second, instanceDate) ||
            !ZoneTimeToUtc(&event.GetStartZone(), &instanceDate))
            return QLOG_ERROR(WarnAndRefuse(component), CString());
        isException = importexception::kByTime;
        return S_OK;
    }
    if ((!icalContext.ResolveTimeToUtc(component, ICAL_RECURRENCEID_PROPERTY, id) &&
         !ResolveTimeByZoneName(properties.First(ICAL_RECURRENCEID_PROPERTY), id)) ||
        !ICalFieldsToDateTime(id.year, id.month, id.day, id.hour, id.minute, id.second, instanceDate))
        return QLOG_ERROR(WarnAndRefuse(component), CString());
    isException = importexception::kByTime;
    return S_OK;
}

void ReadTexts(const ICalPropertyIndex& properties, CEventObj& event, bool exception, DWORD& overrideFlags)
{
    if (icalproperty* p = properties.First(ICAL_SUMMARY_PROPERTY)) {
        event.SetName(DecodeSingleLine(icalproperty_get_summary(p)));
        if (exception)
            overrideFlags |= occurrenceoverride::kName;
    }
    if (icalproperty* p = properties.First(ICAL_LOCATION_PROPERTY)) {
        event.SetLocation(DecodeSingleLine(icalproperty_get_location(p)));
        if (exception)
            overrideFlags |= occurrenceoverride::kLocation;
    }
    if (icalproperty* p = properties.First(ICAL_DESCRIPTION_PROPERTY)) {
        SetNotesFromText(event, DecodeMultiLine(icalproperty_get_description(p)));
        if (exception)
            overrideFlags |= occurrenceoverride::kNotes;
    }
}

int BusyStatusValue(CString value)
{
    // Full capitals: a dotless i, say, capitalizes to an ASCII letter (plain ASCII takes a short way).
    value.MakeUpper();
    if (value == u"FREE")
        return showtimeas::kFree;
    if (value == u"TENTATIVE")
        return showtimeas::kTentative;
    if (value == u"OOF")
        return showtimeas::kOutOfOffice;
    return showtimeas::kBusy;
}

// The extension properties; true when X-VELMOORSOFT-R-DSO asked for the reminder flag.
bool ReadExtensions(CImportInfoICAL& context, const ICalPropertyIndex& properties, CEventObj& event)
{
    bool dontShowIfOver = false;
    ForEachExtension(properties, [&](int code, const CString& value, int number) {
        if (code == icalx::kItemType) {
            ApplyItemTypeCategory(context, event, value, categoryflag::kForEvents);
        } else if (code == icalx::kLocked) {
            if (number == 1)
                event.SetStateFlags(itemstate::kLocked);
        } else if (code == icalx::kShowTimeAs) {
            event.SetShowTimeAs(BYTE(number >= 1 && number <= 4 ? number : showtimeas::kBusy));
        } else if (code == icalx::kImportance) {
            event.SetPriority(number >= 1 && number <= 5 ? number : kDefaultPriority);
        } else if (code == icalx::kCalcAge) {
            if (number == 1 && event.IsRecurring() && (event.GetRecurrenceFlags() & recur::kKindMask) == recur::kYearly)
                event.CBaseRecurrenceImpl::SetRecurrence(event.GetRecurrenceFlags() | recur::kCountsAge,
                                                         event.GetFirstDayOfWeek(), event.GetInterval(),
                                                         event.GetDayOfMonth(), event.GetOccurrenceCount(),
                                                         event.GetStartDate(), event.GetEndDate());
        } else if (code == icalx::kReminderDontShowIfOver) {
            dontShowIfOver = number == 1;
        } else if (code == icalx::kBusyStatus) {
            event.SetShowTimeAs(BYTE(BusyStatusValue(value)));
        } else if (code == icalx::kCdoImportance) {
            event.SetPriority(number == 0 ? 4 : number == 2 ? 2 : kDefaultPriority);
        }
    });
    return dontShowIfOver;
}

void ReadAlarms(CImportInfoICAL& context, icalcomponent* component, CEventObj& event, bool dontShowIfOver)
{
    CReminderSpanArray spans;
    if (!GetAlarmLeadTimes(component, spans) || !context.m_importReminders)
        return;
    BOOL on = TRUE;
    if (context.m_switchOffPastReminders) {
        const COleDateTime limit = GetDatePart(GetCurrentDateTime() - COleDateTimeSpan(7.0));
        on = event.IsRecurring() || !(event.GetEndTime() < limit);
        if (on) {
            event.ClearSnoozeState();
            event.SetLatestReminderTime(limit);
        }
    }
    event.SetReminder(on, &spans);
    if (on && dontShowIfOver)
        event.SetDontShowIfOver(TRUE);
}

} // namespace

namespace {

// Whether the day of the wall time lies on or after the earliest onset the zone's VTIMEZONE defines.
bool DefinitionCovers(const TIME_ZONE_INFO_EX& zone, const icaltimetype& time)
{
    if (zone.definedFrom[0] <= 0)
        return false;
    const int day[3] = {time.year, time.month, time.day};
    return !std::lexicographical_compare(std::begin(day), std::end(day), std::begin(zone.definedFrom),
                                         std::end(zone.definedFrom));
}

// ReadICalZonedTime into a ZonedValue whose time is set.
int ReadZonedValue(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                   const ICalPropertyIndex& properties, icalproperty_kind kind, ZonedValue& value,
                   SystemZoneList& systemZones)
{
    const icaltimetype& time = value.time;
    COleDateTime& local = value.local;
    int& zoned = value.zoned;
    TIME_ZONE_INFO_EX& own = value.own;
    value.zone = &own;
    zoned = 0;
    icalproperty* property = properties.First(kind);
    if (icaltime_is_null_time(time) || !property)
        return 0;
    icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    const bool utcSeries = !parameter && !time.is_date && icaltime_is_utc(time) &&
                           properties.First(ICAL_RRULE_PROPERTY) && FindUtcZone(own);
    if (parameter) {
        const char* rawTzid = icalparameter_get_tzid(parameter);
        if (!rawTzid || !*rawTzid)
            return 0;
        const TIME_ZONE_INFO_EX* known = context.ZoneOfTzidText(rawTzid);
        if (!known) {
            const CString tzid = DecodeICalText(rawTzid);
            QLOG_LINE(u"TZID " + tzid, 2);
            context.m_refusalReason = u"the time zone \"" + tzid + u"\" is unknown";
            return 0;
        }
        value.zone = known;
    } else if (utcSeries) {
        // A series anchored in UTC stays in UTC: in the computer's zone its later occurrences would
        // move by the daylight-saving hour.
    } else {
        TIME_ZONE_INFORMATION current{};
        GetTimeZoneInformation(&current);
        const CString name(std::u16string(platform::ZoneRecordName(current.StandardName)).c_str());
        const CTimeZoneInfoStorage* zones = systemZones.Get();
        const CTimeZoneInfoItem* system = zones ? zones->FindByName(name) : nullptr;
        if (!system)
            return 0;
        own = *system;
    }
    const TIME_ZONE_INFO_EX& zone = *value.zone;
    if (!ICalFieldsToDateTime(time.year, time.month, time.day, time.hour, time.minute, time.second, local))
        return 0;
    if (time.is_date || (!parameter && !icaltime_is_utc(time)))
        return 1; // a day, or the computer's wall time
    if (utcSeries) {
        if (!ZoneTimeToLocalTime(&zone.tzi, &local))
            return 0;
        zoned = 1;
    } else if (!parameter) {
        local = UtcToLocalDateTime(local);
    } else {
        // The zone's wall time to UTC (by the zone's record) and on to the computer's time.
        COleDateTime recordUtc;
        if (!ZoneTimeToUtcAndLocalTime(&zone.tzi, &local, &recordUtc))
            return QLOG_ERROR(1, CString()), 0;
        // libical's own reading of the file's VTIMEZONE, of a zone read from its rules: one the program
        // took by name replaced a VTIMEZONE it could not read, whose expansion by the library can take
        // seconds (a sixth Sunday searched for). Where the VTIMEZONE holds nothing but the record's
        // yearly rules the two readings are the same rules: no check. Where they differ on a date the
        // VTIMEZONE defines (it carries its history: other rules in earlier years, or its changes as a
        // list of dates), the file's rule for that date holds; the record has only today's.
        const bool sameRules = zone.rulesAloneFromYear > 0 && time.year >= zone.rulesAloneFromYear;
        icaltimetype libraryUtc = time;
        COleDateTime libraryValue;
        if (!zone.byName && !sameRules && icalContext.ResolveTimeToUtc(component, kind, libraryUtc) &&
            ICalFieldsToDateTime(libraryUtc.year, libraryUtc.month, libraryUtc.day, libraryUtc.hour,
                                 libraryUtc.minute, libraryUtc.second, libraryValue) &&
            std::fabs(double(libraryValue) - double(recordUtc)) >= kDateTolerance) {
            if (zone.byDefinition || DefinitionCovers(zone, time)) {
                QLOG_LINE(u"TZID " + zone.id + u" " + libraryValue.Format() + u" " + recordUtc.Format(), 2);
                local = UtcToLocalDateTime(libraryValue);
            } else {
                QLOG_ERROR(0, libraryValue.Format() + u" " + recordUtc.Format());
            }
        }
        zoned = 1;
    }
    // Every conversion above makes its result of a SYSTEMTIME's fields, whole seconds already (splitting
    // it into fields and making it again of them gives the same value): the item range is left to check.
    return IsInICalItemRange(local) ? 1 : 0;
}

} // namespace

int ReadICalZonedTime(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                      icalproperty_kind kind, icaltimetype& time, COleDateTime& local, int& zoned,
                      TIME_ZONE_INFO_EX& zone, const CTimeZoneInfoStorage* systemZones)
{
    ZonedValue value;
    value.time = time;
    SystemZoneList zones(systemZones);
    const int read = ReadZonedValue(context, icalContext, component, ICalPropertyIndex(component), kind, value,
                                    zones);
    local = value.local;
    zoned = value.zoned;
    zone = *value.zone;
    return read;
}

HRESULT ImportICalEvent(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                        CEventObj& event, int& isException, COleDateTime& instanceDate, DWORD& overrideFlags)
{
    return ImportICalEvent(context, icalContext, component, ICalPropertyIndex(component), event, isException,
                           instanceDate, overrideFlags);
}

HRESULT ImportICalEvent(CImportInfoICAL& context, const CICalContext& icalContext, icalcomponent* component,
                        const ICalPropertyIndex& properties, CEventObj& event, int& isException,
                        COleDateTime& instanceDate, DWORD& overrideFlags)
{
    isException = importexception::kNone;
    icalproperty* uid = properties.First(ICAL_UID_PROPERTY);
    event.SetGuid(DecodeICalText(uid ? icalproperty_get_uid(uid) : nullptr));
    HRESULT hr = ReadStamps(context, icalContext, component, properties, event);
    if (hr != S_OK)
        return hr;

    ZonedValue start, end;
    SystemZoneList systemZones;
    // icalcomponent_get_dtstart's value, its property found in the index.
    icalproperty* dtstart = properties.First(ICAL_DTSTART_PROPERTY);
    start.time = dtstart ? icalproperty_get_datetime_with_component(dtstart, component) : icaltime_null_time();
    if (!ReadZonedValue(context, icalContext, component, properties, ICAL_DTSTART_PROPERTY, start, systemZones))
        return WarnAndRefuse(component);
    COleDateTimeSpan span(0.0);
    icalproperty* dtend = properties.First(ICAL_DTEND_PROPERTY);
    if (dtend && (end.time = icalproperty_get_dtend(dtend), true) &&
        ReadZonedValue(context, icalContext, component, properties, ICAL_DTEND_PROPERTY, end, systemZones)) {
        span = end.local - start.local;
        if (double(span) < 0) {
            // An end before the start: the meeting is kept, without length.
            QLOG_LINE(u"DTEND " + event.GetGuid(), 2);
            span = COleDateTimeSpan(0.0);
        }
    } else {
        if (icalproperty* p = properties.First(ICAL_DURATION_PROPERTY)) {
            const icaldurationtype duration = icalproperty_get_duration(p);
            if (!ICalDurationToSpan(duration, span))
                return WarnAndRefuse(component);
            if (duration.is_neg) {
                QLOG_LINE(u"DURATION " + event.GetGuid(), 2);
                span = COleDateTimeSpan(0.0);
            }
        }
        end.TakeZoneOf(start);
        end.local = start.local + span;
    }
    // A day without an end, or ending where it starts, is that whole day.
    if (start.time.is_date && double(span) < kDateTolerance)
        span = COleDateTimeSpan(1.0);
    const BOOL allDay = start.time.is_date && IsWholeDaysSpan(span) && IsMidnight(start.local);
    if (!SetEventTimes(event, allDay, start.local, start.local + span, start, end))
        return WarnAndRefuse(component);

    hr = ReadEventRule(context, component, properties, event, start, end);
    if (hr == S_OK && event.IsRecurring() && properties.First(ICAL_EXDATE_PROPERTY))
        hr = ReadExDates(context, component, properties, event);
    if (hr == S_OK && !event.IsRecurring())
        hr = ReadRecurrenceId(icalContext, component, properties, event, isException, instanceDate);
    if (hr != S_OK)
        return hr;

    const bool exception = isException != importexception::kNone;
    ReadTexts(properties, event, exception, overrideFlags);
    if (!exception) {
        const CStringA categories =
            properties.First(ICAL_CATEGORIES_PROPERTY) ? GetICalCategories(component) : CStringA();
        ApplyCategoryNames(context, event, DecodeSingleLine(categories), categoryflag::kForEvents);
    }
    const bool dontShowIfOver = properties.First(ICAL_X_PROPERTY) && ReadExtensions(context, properties, event);
    icalproperty* access = properties.First(ICAL_CLASS_PROPERTY);
    if (access && icalproperty_get_class(access) == ICAL_CLASS_PRIVATE)
        event.SetAccess(itemaccess::kPrivate);
    ReadAlarms(context, component, event, dontShowIfOver);
    return S_OK;
}

std::vector<std::unique_ptr<CEventObj>> MakeExtraDateEvents(icalcomponent* component, const CEventObj& event)
{
    return MakeExtraDateEvents(ICalPropertyIndex(component), event, nullptr);
}

namespace {

// At most this many occurrences of the rules the pattern cannot hold become meetings of their own (for
// one event, all its rules together), and none beyond this many years from the start: a rule without
// end (or with a count in the thousands) cannot be stored whole, and the library walks a rule that
// never matches until its end.
constexpr int kMaxExpandedOccurrences = 500;
constexpr int kExpandedYears = 10;

// The meetings an event's dates beyond its pattern make: RDATE values, the occurrences of a second
// RRULE, and those of a rule the pattern cannot express. An EXDATE removes any of them.
class ExtraDateMaker {
public:
    ExtraDateMaker(const ICalPropertyIndex& properties, const CEventObj& event, CImportInfoICAL* context)
        : m_properties(properties), m_event(event), m_context(context)
    {
        properties.ForEach(ICAL_EXDATE_PROPERTY, [&](icalproperty* p) {
            COleDateTime date;
            if (DateInZoneTime(m_context, p, icalproperty_get_exdate(p), m_event, date))
                m_removed.insert(double(date));
        });
    }

    void AddExtraDates()
    {
        m_properties.ForEach(ICAL_RDATE_PROPERTY, [&](icalproperty* p) {
            const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
            const bool period = icaltime_is_null_time(value.time);
            const icaltimetype time = period ? value.period.start : value.time;
            COleDateTime date;
            if (icaltime_is_null_time(time) || !DateInZoneTime(m_context, p, time, m_event, date)) {
                QLOG_LINE(m_event.GetGuid() + u" RDATE", 2);
                return;
            }
            COleDateTimeSpan length = m_event.GetDuration();
            if (period && !PeriodLength(p, value.period, date, length)) {
                QLOG_LINE(m_event.GetGuid() + u" RDATE", 2);
                return;
            }
            Add(date, length);
        });
    }

    // The rules the pattern does not hold: every RRULE of an event left single (its first rule could
    // not be expressed), else those that differ from the first.
    void AddRuleOccurrences(icalcomponent* component)
    {
        icalproperty* first = m_properties.First(ICAL_RRULE_PROPERTY);
        icalproperty* dtstart = m_properties.First(ICAL_DTSTART_PROPERTY);
        if (!first || !dtstart)
            return;
        const icaltimetype start = icalproperty_get_datetime_with_component(dtstart, component);
        const std::string firstText = icalproperty_get_value_as_string(first);
        m_properties.ForEach(ICAL_RRULE_PROPERTY, [&](icalproperty* p) {
            if (m_event.IsRecurring() && (p == first || firstText == icalproperty_get_value_as_string(p)))
                return;
            ExpandRule(icalproperty_get_rrule(p), dtstart, start);
        });
    }

    std::vector<std::unique_ptr<CEventObj>> Take() { return std::move(m_singles); }

private:
    // The length of an RDATE period: its end (in the zone of its start) or its duration.
    bool PeriodLength(icalproperty* p, const icalperiodtype& value, const COleDateTime& start,
                      COleDateTimeSpan& length) const
    {
        if (!icaltime_is_null_time(value.end)) {
            COleDateTime end;
            if (!DateInZoneTime(m_context, p, value.end, m_event, end) || end < start)
                return false;
            length = end - start;
            return true;
        }
        return ICalDurationToSpan(value.duration, length) && !value.duration.is_neg;
    }

    void ExpandRule(icalrecurrencetype rule, icalproperty* dtstart, const icaltimetype& start)
    {
        // A rule by the second or minute steps through up to millions of moments for one occurrence.
        if (rule.freq == ICAL_SECONDLY_RECURRENCE || rule.freq == ICAL_MINUTELY_RECURRENCE) {
            NoteLeftOut(m_event.GetStartDate());
            return;
        }
        icaltimetype horizon = start;
        horizon.year += kExpandedYears;
        const bool beyondHorizon = (rule.count == 0 && icaltime_is_null_time(rule.until)) ||
                                   (!icaltime_is_null_time(rule.until) && icaltime_compare(rule.until, horizon) > 0);
        if (beyondHorizon) {
            rule.count = 0;
            rule.until = icaltime_convert_to_zone(horizon, icaltimezone_get_utc_timezone());
        }
        icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
        if (!iterator) {
            QLOG_LINE(m_event.GetGuid() + u" RRULE", 2);
            return;
        }
        COleDateTime last = m_event.GetStartDate();
        bool more = false;
        for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next);
             next = icalrecur_iterator_next(iterator)) {
            if (m_budget == 0) {
                more = true;
                break;
            }
            --m_budget;
            COleDateTime date;
            if (!DateInZoneTime(m_context, dtstart, next, m_event, date))
                continue;
            Add(date, m_event.GetDuration());
            last = date;
        }
        icalrecur_iterator_free(iterator);
        if (more || beyondHorizon)
            NoteLeftOut(last);
    }

    // Occurrences past the ones made: the import's report counts them.
    void NoteLeftOut(const COleDateTime& last)
    {
        QLOG_LINE(m_event.GetGuid() + u" RRULE " + last.Format(u"%Y-%m-%d"), 2);
        if (m_context)
            m_context->NoteSkippedItem(u"\"" + m_event.GetStoredName() + u"\": the occurrences after " +
                                       last.Format(u"%Y-%m-%d") + u" of a rule the program cannot keep");
    }

    // Whether the set holds a value within the tolerance of the date.
    static bool Holds(const std::set<double>& dates, const COleDateTime& date)
    {
        const auto near = dates.lower_bound(double(date) - kDateTolerance);
        return near != dates.end() && *near < double(date) + kDateTolerance;
    }

    bool Removed(const COleDateTime& date) const { return Holds(m_removed, date); }

    // One meeting at the date (the series' zone time) unless the event's own times or pattern give it,
    // an EXDATE removes it, or one was made for it already.
    void Add(const COleDateTime& date, const COleDateTimeSpan& length)
    {
        if (Removed(date))
            return;
        COleDateTime start = date;
        if (!m_event.IsAllDay() && !ZoneTimeToLocalTime(&m_event.GetStartZone(), &start)) {
            QLOG_LINE(m_event.GetGuid() + u" RDATE", 2);
            return;
        }
        const bool given = m_event.IsRecurring() ? m_event.IsOccurrenceDate(date) != FALSE
                                                 : std::fabs(double(start - m_event.GetStart())) < kDateTolerance;
        if (given || Holds(m_made, start))
            return;
        // The pattern has no room for dates of their own: each becomes a meeting of its own.
        auto single = std::make_unique<CEventObj>(m_event);
        single->RemoveAllExceptions();
        single->ClearRecurrence();
        if (!single->SetTimes(m_event.IsAllDay(), start, start + length, &m_event.GetStartZone(),
                              &m_event.GetEndZone(), m_event.GetStartZoneId(), m_event.GetEndZoneId(),
                              m_event.GetStartZoneName(FALSE), m_event.GetEndZoneName(FALSE))) {
            QLOG_LINE(m_event.GetGuid() + u" RDATE", 2);
            return;
        }
        m_singles.push_back(std::move(single));
        m_made.insert(double(start));
    }

    const ICalPropertyIndex& m_properties;
    const CEventObj& m_event;
    CImportInfoICAL* m_context;
    std::set<double> m_removed;                 // EXDATEs, in the series' zone time
    std::set<double> m_made;                    // the starts of the singles made, local time
    int m_budget = kMaxExpandedOccurrences;     // occurrences of rules still to walk
    std::vector<std::unique_ptr<CEventObj>> m_singles;
};

} // namespace

std::vector<std::unique_ptr<CEventObj>> MakeExtraDateEvents(const ICalPropertyIndex& properties, const CEventObj& event,
                                                            CImportInfoICAL* context)
{
    ExtraDateMaker maker(properties, event, context);
    maker.AddExtraDates();
    maker.AddRuleOccurrences(properties.Inner());
    return maker.Take();
}

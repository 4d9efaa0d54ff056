/*
 * Turns libical's times, durations, triggers and typed properties into the program's dates and
 * spans. A time takes two steps: ResolvePropertyTimeToUtc brings it to UTC through its zone, then
 * ICalTimeToDateTime moves a UTC time to local; a time whose zone is not found keeps its wall
 * clock. The property accessors reach their component through InnerOf and give an empty value when
 * there is none. The range test itself sits in InRange.
 */
#include "exchange/ICalConversions.h"

#include "core/dates/SupportTimeZone.h"
#include "exchange/CICalContext.h"
#include "items/ItemDates.h"

#include <cmath>
#include <vector>

namespace {

bool InRange(const COleDateTime& date)
{
    return date.GetStatus() == COleDateTime::valid && !(date < itemdates::RangeStart()) &&
           !(itemdates::RangeEnd() < date);
}

// A marker without a type parameter counts as tolerable; types not listed below stay in the
// component.
bool Tolerated(icalproperty* error)
{
    icalparameter* type = icalproperty_get_first_parameter(error, ICAL_XLICERRORTYPE_PARAMETER);
    if (!type)
        return true;
    switch (icalparameter_get_xlicerrortype(type)) {
    case ICAL_XLICERRORTYPE_PROPERTYPARSEERROR:
    case ICAL_XLICERRORTYPE_VALUEPARSEERROR:
    case ICAL_XLICERRORTYPE_INVALIDITIP:
        return true;
    default:
        return false;
    }
}

// The component's inner component, with icalerrno set when there is none.
icalcomponent* InnerOf(icalcomponent* component)
{
    if (!component) {
        icalerror_set_errno(ICAL_BADARG_ERROR);
        return nullptr;
    }
    // For a VCALENDAR libical gives its first real component, for any other component that
    // component itself, so callers may pass either.
    icalcomponent* inner = icalcomponent_get_inner(component);
    if (!inner)
        icalerror_set_errno(ICAL_MALFORMEDDATA_ERROR);
    return inner;
}

} // namespace

bool StripOwnParserErrors(icalcomponent* component)
{
    if (!component)
        return false;
    // Markers are gathered first and removed after the walk: libical keeps the walk's position
    // inside the component, and a removal in mid-walk could lose it.
    std::vector<icalproperty*> tolerated;
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
        if (Tolerated(p))
            tolerated.push_back(p);
    for (icalproperty* p : tolerated) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
    return !tolerated.empty();
}

void StripParserErrors(icalcomponent* component)
{
    if (!component)
        return;
    StripOwnParserErrors(component);
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        StripParserErrors(c);
}

bool ICalTimeToDateTime(const icaltimetype& time, COleDateTime& date)
{
    date = COleDateTime(0.0);
    if (icaltime_is_null_time(time))
        return false;
    if (time.year > 1601) {
        COleDateTime value;
        value.SetDateTime(time.year, time.month, time.day, time.hour, time.minute, time.second);
        if (value.GetStatus() != COleDateTime::valid)
            return false;
        // The day of a valid value: its whole days (counted away from 1899-12-30 on both sides).
        const COleDateTime day(value.m_dt < 0 ? std::ceil(value.m_dt) : std::floor(value.m_dt));
        // Only the day is tested, so the time of day cannot push a value on the last allowed day
        // out. Before 1899-12-30 the fraction still counts forward: -1.25 is 1899-12-29 06:00,
        // whose day is ceil = -1, where floor would give the 28th.
        if (!InRange(day))
            return false;
        date = value;
    }
    // A DATE is not shifted, as the zone's hours could move it to the neighbouring day.
    if (!time.is_date && icaltime_is_utc(time))
        date = UtcToLocalDateTime(date);
    return true;
}

bool ICalDurationToSpan(const icaldurationtype& duration, COleDateTimeSpan& span)
{
    // Weeks 1, days 2 and hours 12 give 2 + 7 + 0.5 = 9.5 days. is_neg is not read: -PT15M gives
    // 15 / 1440, about 0.0104. ImportICalEvent tests is_neg itself for a DURATION.
    const double days = double(duration.days) + 7.0 * duration.weeks + duration.hours / 24.0 +
                        duration.minutes / 1440.0 + duration.seconds / 86400.0;
    if (!(std::fabs(days) <= COleDateTimeSpan::kMaxSpan)) {
        span = COleDateTimeSpan(0.0);
        return false;
    }
    span = COleDateTimeSpan(days);
    return true;
}

bool ICalFieldsToDateTime(int year, int month, int day, int hour, int minute, int second, COleDateTime& date)
{
    date.SetDateTime(year, month, day, hour, minute, second);
    return InRange(date);
}

bool IsInICalItemRange(const COleDateTime& date)
{
    return InRange(date);
}

// date is input as well as output: the caller first fills it with the time's UTC fields, as
// DateInZoneTime does. Of time only is_date is read.
bool ICalUtcToZoneTime(const icaltimetype& time, const TIME_ZONE_INFORMATION& zone, COleDateTime& date)
{
    if (!time.is_date && !UtcToZoneTime(&zone, &date))
        return false;
    return InRange(date);
}

icaltimezone* LibraryZoneOfPropertyTime(icalproperty* property, const icaltimetype& time)
{
    if (time.zone)
        return const_cast<icaltimezone*>(time.zone);
    icalparameter* parameter = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
    const char* tzid = parameter ? icalparameter_get_tzid(parameter) : nullptr;
    if (!tzid || !*tzid)
        return nullptr;
    // VTIMEZONEs usually sit in the VCALENDAR, one level above the VEVENT that owns the property,
    // hence the second lookup. The caller must not free the zone found.
    icalcomponent* owner = icalproperty_get_parent(property);
    icaltimezone* zone = owner ? icalcomponent_get_timezone(owner, tzid) : nullptr;
    if (!zone && owner && icalcomponent_get_parent(owner))
        zone = icalcomponent_get_timezone(icalcomponent_get_parent(owner), tzid);
    return zone;
}

bool ResolvePropertyTimeToUtc(icalproperty* property, icaltimetype& time)
{
    if (icaltime_is_utc(time))
        return true;
    icaltimezone* zone = LibraryZoneOfPropertyTime(property, time);
    if (!zone)
        return false;
    // The conversion takes its source zone from the time itself; without this line a wall time
    // would count as floating and its fields would not move.
    time.zone = zone;
    time = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
    return true;
}

CStringA GetICalCategories(icalcomponent* component)
{
    CStringA text;
    icalcomponent* inner = InnerOf(component);
    if (!inner)
        return text;
    for (icalproperty* p = icalcomponent_get_first_property(inner, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(inner, ICAL_CATEGORIES_PROPERTY)) {
        const char* value = icalproperty_get_categories(p);
        // The comma depends on the text so far: Work and Home give "Work,Home", and an empty first
        // value leaves no leading comma.
        if (!text.IsEmpty())
            text += ",";
        text += value ? value : "";
    }
    return text;
}

bool IsICalPrivate(icalcomponent* component)
{
    icalcomponent* inner = InnerOf(component);
    icalproperty* p = inner ? icalcomponent_get_first_property(inner, ICAL_CLASS_PROPERTY) : nullptr;
    return p && icalproperty_get_class(p) == ICAL_CLASS_PRIVATE;
}

int GetICalPercentComplete(icalcomponent* component)
{
    icalcomponent* inner = InnerOf(component);
    icalproperty* p = inner ? icalcomponent_get_first_property(inner, ICAL_PERCENTCOMPLETE_PROPERTY) : nullptr;
    if (!p)
        return 0;
    const int percent = icalproperty_get_percentcomplete(p);
    return percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

COleDateTime GetICalCompleted(icalcomponent* component)
{
    COleDateTime date(0.0);
    icalcomponent* inner = InnerOf(component);
    icalproperty* p = inner ? icalcomponent_get_first_property(inner, ICAL_COMPLETED_PROPERTY) : nullptr;
    if (!p)
        return date;
    icaltimetype time = icalproperty_get_completed(p);
    if (icaltime_is_null_time(time))
        return date;
    // On failure the time is unchanged and is read below as wall time, so the result is not
    // tested.
    ResolvePropertyTimeToUtc(p, time);
    if (!ICalTimeToDateTime(time, date))
        date = COleDateTime(0.0);
    return date;
}

// component must be the VEVENT or VTODO itself, as it is not unwrapped here. A false result can
// leave lead times in spans, so test the result, not the list.
bool GetAlarmLeadTimes(icalcomponent* component, CReminderSpanArray& spans)
{
    spans.RemoveAll();
    if (!component) {
        icalerror_set_errno(ICAL_BADARG_ERROR);
        return false;
    }
    for (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT)) {
        icalcomponent* inner = InnerOf(alarm);
        if (!inner)
            return false;
        icalproperty* p = icalcomponent_get_first_property(inner, ICAL_TRIGGER_PROPERTY);
        if (!p)
            return false;
        const icaltriggertype trigger = icalproperty_get_trigger(p);
        COleDateTimeSpan span(0.0);
        if (icaltime_is_null_time(trigger.time) && !ICalDurationToSpan(trigger.duration, span))
            return false;
        int at = 0;
        bool duplicate = false;
        for (; at < spans.GetSize(); ++at) {
            // The duplicate test has to precede the order test: a span a hair below an entry would
            // otherwise be inserted before it. With 5 and 30 minutes in the list, 15 stops at the
            // 30 and goes in at index 1.
            if (std::fabs(double(spans[at]) - double(span)) < kDateTolerance) {
                duplicate = true;
                break;
            }
            if (double(span) < double(spans[at]))
                break;
        }
        if (!duplicate)
            spans.InsertAt(at, span);
    }
    return spans.GetSize() > 0;
}

bool CICalContext::GetAlarmTime(icalcomponent* component, COleDateTime& date) const
{
    date = COleDateTime(0.0);
    if (!component) {
        icalerror_set_errno(ICAL_BADARG_ERROR);
        return false;
    }
    icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT);
    if (!alarm)
        return false;
    icalcomponent* inner = InnerOf(alarm);
    icalproperty* p = inner ? icalcomponent_get_first_property(inner, ICAL_TRIGGER_PROPERTY) : nullptr;
    if (!p)
        return false;
    // Only the first VALARM counts, and only its absolute time: a relative trigger carries a null
    // time, which ICalTimeToDateTime refuses.
    icaltimetype time = icalproperty_get_trigger(p).time;
    ResolveTimeToUtc(alarm, ICAL_TRIGGER_PROPERTY, time);
    return ICalTimeToDateTime(time, date);
}

icaltimetype ICalDateOf(const COleDateTime& date)
{
    icaltimetype time = icaltime_null_time();
    time.year = date.GetYear();
    time.month = date.GetMonth();
    time.day = date.GetDay();
    // Without this flag the result would be a floating midnight instead of a day.
    time.is_date = 1;
    return time;
}

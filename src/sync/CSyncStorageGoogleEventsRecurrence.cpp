// The "recurrence" lines of an event resource: the first RRULE becomes the event's pattern (through
// the iCalendar reader's rule conversion), the EXDATE lines its deleted occurrences. RDATE lines and
// anything else are logged and left.
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/RecurrenceDates.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "core/log/ResultCodesSync.h"
#include "core/text/CParserJSON.h"
#include "core/text/StringConversions.h"
#include "exchange/LibicalSupport.h"
#include "exchange/ICalConversions.h"
#include "exchange/ICalRecurrenceRule.h"
#include "items/CEventInstance.h"
#include "items/CEventObj.h"
#include "sync/CSyncExtraInfo.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"

#include "core/libraries/LibicalLibrary.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using Json = CParserJSON;

namespace {

using Component = ICalComponentPtr;

// Turns the recurrence lines of a calendar event into the item's pattern and deleted occurrences,
// using libical to parse them. ReadRecurrence sorts the lines and wraps each one it needs in a
// VEVENT for the parser; ApplyRule converts the rule and stores the pattern; ApplyExDates and
// DeleteOccurrence then remove single dates. The event's times and zones must be set beforehand,
// and the pattern must be stored before an excluded date is handled, since each date is checked
// against it. The pattern is counted in the event's start zone, while the event's own start is in
// local time.
Component ParseLine(const CStringA& line)
{
    const std::string text = "BEGIN:VEVENT\r\n" + std::string(line.GetString()) + "\r\nEND:VEVENT\r\n";
    return Component(icalparser_parse_string(text.c_str()));
}

// The VEVENT or VTODO components of a parse result: the result itself, or its inner components.
std::vector<icalcomponent*> EventComponents(icalcomponent* parsed)
{
    std::vector<icalcomponent*> found;
    if (!parsed)
        return found;
    const icalcomponent_kind kind = icalcomponent_isa(parsed);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) {
        found.push_back(parsed);
        return found;
    }
    // Several top-level components come back from libical under one root, so the search goes one
    // level down. The pointers belong to the parsed tree and are valid only while it lives.
    for (icalcomponent* inner = icalcomponent_get_first_component(parsed, ICAL_ANY_COMPONENT); inner;
         inner = icalcomponent_get_next_component(parsed, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind innerKind = icalcomponent_isa(inner);
        if (innerKind == ICAL_VEVENT_COMPONENT || innerKind == ICAL_VTODO_COMPONENT)
            found.push_back(inner);
    }
    return found;
}

// Copies the clock fields without attaching a zone, so the caller must pass the zone beside it.
// For an all-day series the time stays zero and the value is marked as a date.
icaltimetype ZoneStart(const COleDateTime& start, bool allDay)
{
    icaltimetype time = icaltime_null_time();
    time.year = start.GetYear();
    time.month = start.GetMonth();
    time.day = start.GetDay();
    if (!allDay) {
        time.hour = start.GetHour();
        time.minute = start.GetMinute();
        time.second = start.GetSecond();
    }
    time.is_date = allDay ? 1 : 0;
    return time;
}

// Searching backwards from position 0 can match only at the beginning, so "RRULE:" and "RRULE;"
// both count for the prefix "RRULE". Case matters.
bool StartsWith(const CStringA& text, const char* prefix)
{
    return std::string(text.GetString()).rfind(prefix, 0) == 0;
}

// An EXDATE value as local date and time: a zoned value through UTC, a UTC value to local time, a
// date or a floating value as it stands.
// An EXDATE value in the series' own time, where its occurrences are counted: a zoned or UTC value
// through UTC into the series' start zone (all-day series keep the day), a date or a floating value
// as it stands.
bool ExDateToSeriesTime(icalproperty* property, const CEventObj& event, COleDateTime& date)
{
    icaltimetype time = icalproperty_get_exdate(property);
    const bool zoned = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) != nullptr;
    // Overwrites the value with its UTC form, so from here zoned and UTC values take the same
    // path.
    if (zoned && !ResolvePropertyTimeToUtc(property, time))
        return false;
    if (!ICalFieldsToDateTime(time.year, time.month, time.day, time.is_date ? 0 : time.hour,
                              time.is_date ? 0 : time.minute, time.is_date ? 0 : time.second, date))
        return false;
    // Dates and floating times name no instant, so there is nothing to convert.
    if (time.is_date || !(zoned || icaltime_is_utc(time)))
        return true;
    // An all-day series has no time of day, so the instant is turned to local time and cut to its
    // day.
    if (event.IsAllDay()) {
        date = GetDatePart(UtcToLocalDateTime(date));
        return true;
    }
    // With a start zone two hours ahead of UTC, 08:00 UTC becomes 10:00, the time at which the
    // series counts that occurrence.
    return UtcToZoneTime(&event.GetStartZone(), &date);
}

// A deleted occurrence at the date: the stored exception becomes one, or a new one is inserted.
void DeleteOccurrence(CSyncObj& record, CEventObj& event, const COleDateTime& date)
{
    // A date the pattern does not produce is logged and passed over, not treated as an error. The
    // test relies on the recurrence already being set.
    if (!event.IsOccurrenceDate(date)) {
        QLOG_LINE(record.id + u" " + date.Format(u"%m/%d/%Y %H:%M:%S"), 2);
        return;
    }
    // Reusing the stored exception avoids a second one for the same date.
    if (CEventInstance* stored = event.FindException(date)) {
        QLOG_LINE(record.id + u" " + date.Format(u"%m/%d/%Y %H:%M:%S"), 2);
        stored->MarkDeleted(date);
        stored->SetModified(event.GetModified());
        // The cast gives null for an instance without an extension of this type, which then has
        // only its modified time set.
        if (auto* extra = dynamic_cast<CSyncExtraInfo*>(stored->GetExtension()))
            extra->m_googleModified = event.GetModified();
        return;
    }
    CEventInstance deleted;
    // The new instance takes the series' zones and zone names, so its date is read on the same
    // clock as the pattern.
    deleted.SetInstanceZones(date, &event.GetStartZone(), &event.GetEndZone(), event.GetStartZoneId(),
                             event.GetEndZoneId(), event.GetStartZoneName(FALSE), event.GetEndZoneName(FALSE));
    deleted.SetModified(event.GetModified());
    auto* extra = new CSyncExtraInfo;
    extra->m_googleModified = event.GetModified();
    deleted.SetExtension(extra);
    event.InsertException(deleted);
}

// Serves both the component of the rule and those of the separate EXDATE lines. A value that
// cannot be converted is logged and ends the work on this component; as nothing is returned, the
// event is still accepted with the deletions made so far.
void ApplyExDates(CSyncObj& record, CEventObj& event, icalcomponent* component)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_EXDATE_PROPERTY)) {
        if (icaltime_is_null_time(icalproperty_get_exdate(p)))
            continue;
        COleDateTime date;
        if (!ExDateToSeriesTime(p, event, date)) {
            EventFailure(QRVN_E_ICAL_NOT_FORMATTED, event.GetStoredName(), __FILE__, __LINE__);
            return;
        }
        // A date names the day: the occurrence keeps the series' time of day.
        if (icalproperty_get_exdate(p).is_date)
            date = CombineDateAndTime(date, event.GetStartDate());
        DeleteOccurrence(record, event, date);
    }
}

} // namespace

// Needs exactly one usable rule: without an RRULE the read fails, even if EXDATE lines are
// present, and further RRULE lines are logged and ignored. Returns 0 once the pattern is stored
// and the excluded dates have been gone through.
HRESULT CSyncStorageGoogleEvents::ReadRecurrence(CSyncObj& record, CEventObj& event, const void* recurrence,
                                                 const void* resource)
{
    if (!Json::IsArray(recurrence)) {
        LogResource(resource);
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"recurrence"), __FILE__, __LINE__);
    }
    // Logs the format error with the line, but gives the caller the code for a refused item.
    const auto reject = [&](const CString& detail, const CStringA& line) {
        EventFailure(QRVN_E_ICAL_NOT_FORMATTED, detail, __FILE__, __LINE__);
        QLOG_LINE(CString(u"0x80040585 ") + record.id + u" " + Utf8ToWide(line.GetString()), 3);
        return QRVN_E_ITEMS_REFUSED;
    };
    bool ruleRead = false;
    CStringA lastLine;
    // Excluded dates are held back because they may stand before the rule in the array, and they
    // can be checked only once the pattern exists.
    std::vector<CStringA> exdates;
    for (unsigned i = 0; i < Json::GetArraySize(recurrence); ++i) {
        const void* element = Json::GetArrayObject(recurrence, i);
        const char* text = Json::GetStringA(element);
        if (!text || !*text) {
            LogResource(resource);
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, CString(u"recurrence line"), __FILE__, __LINE__);
        }
        const CStringA line(text);
        lastLine = line;
        if (StartsWith(line, "RRULE")) {
            if (ruleRead) {
                QLOG_LINE(Utf8ToWide(text), 2);
                continue;
            }
            ruleRead = true;
            const Component parsed = ParseLine(line);
            if (!parsed) {
                LogResource(resource);
                return EventFailure(QRVN_E_REPLY_VALUE_MISSING, Utf8ToWide(text), __FILE__, __LINE__);
            }
            const std::vector<icalcomponent*> components = EventComponents(parsed.get());
            // One line is expected to give one component; with more, it would be unclear which
            // holds the rule.
            if (components.size() > 1)
                return reject(event.GetStoredName(), line);
            if (components.empty()) {
                QLOG_LINE(record.id, 2);
                return EventFailure(QRVN_E_REPLY_VALUE_MISSING, Utf8ToWide(text), __FILE__, __LINE__);
            }
            const HRESULT hr = ApplyRule(record, event, components.front(), line, resource);
            if (hr != 0)
                return hr;
        } else if (StartsWith(line, "EXDATE")) {
            exdates.push_back(line);
        } else {
            // RDATE and anything else: Google's rule is what the program keeps.
            QLOG_LINE(Utf8ToWide(text), 2);
        }
    }
    // Also reached for an empty array, where the logged line is empty.
    if (!ruleRead)
        return EventFailure(QRVN_E_REPLY_VALUE_MISSING, Utf8ToWide(lastLine.GetString()), __FILE__, __LINE__);
    for (const CStringA& line : exdates) {
        const Component parsed = ParseLine(line);
        if (!parsed) {
            QLOG_LINE(Utf8ToWide(line.GetString()), 3);
            return EventFailure(QRVN_E_REPLY_VALUE_MISSING, Utf8ToWide(line.GetString()), __FILE__, __LINE__);
        }
        for (icalcomponent* component : EventComponents(parsed.get()))
            ApplyExDates(record, event, component);
    }
    return 0;
}

// Converts the parsed rule into the event's pattern, moving the event's start if the rule calls
// for it. The stages depend on one another: start in zone time, rule, first occurrence, end, and
// only then the stored recurrence and its deletions.
HRESULT CSyncStorageGoogleEvents::ApplyRule(CSyncObj& record, CEventObj& event, icalcomponent* component,
                                            const CStringA& line, const void* resource)
{
    const auto reject = [&](const CString& detail) {
        EventFailure(QRVN_E_ICAL_NOT_FORMATTED, detail, __FILE__, __LINE__);
        QLOG_LINE(CString(u"0x80040585 ") + record.id + u" " + Utf8ToWide(line.GetString()), 3);
        return QRVN_E_ITEMS_REFUSED;
    };
    const bool allDay = event.IsAllDay() != FALSE;
    const TIME_ZONE_INFORMATION zone = event.GetStartZone();
    ICalRulePattern pattern;
    pattern.start = event.GetStart();
    // The rule's weekdays and month days are those of the event's zone, where a late local evening
    // can already be the next day. All-day events skip the conversion so that their day cannot
    // shift.
    if (!allDay && !LocalTimeToZoneTime(&zone, &pattern.start)) {
        LogResource(resource);
        return EventFailure(QRVN_E_ICAL_NOT_FORMATTED, event.GetStoredName(), __FILE__, __LINE__);
    }
    // Kept apart because the rule's reader receives the pattern itself and may change its start.
    const COleDateTime zoneStart = pattern.start;
    const int read = ReadRecurrenceRule(component, zone, ZoneStart(zoneStart, allDay), pattern);
    if (read != icalrule::kRead) {
        QLOG_LINE(CString(std::to_string(read).c_str()), 3);
        char* text = icalcomponent_as_ical_string(component);
        QLOG_LINE(Utf8ToWide(text ? text : ""), 2);
        return reject(event.GetStoredName());
    }
    // A rule that names no day of the month takes that of the start: an event on the 15th recurs
    // on the 15th.
    if (pattern.dayOfMonth == 0)
        pattern.dayOfMonth = WORD(zoneStart.GetDay());
    // The rule's reader may have moved the pattern start and given it the rule's time of day.
    COleDateTime first;
    if (!FindFirstRecurrenceDate(pattern.start, pattern.interval, pattern.dayOfMonth, pattern.start.GetMonth(),
                                 pattern.flags, first))
        return reject(event.GetStoredName());
    COleDateTime firstOccurrence = CombineDateAndTime(first, pattern.start);
    // Two forms of the same moment are kept: firstOccurrence in zone time for the pattern,
    // localFirst in local time to compare with the event's start.
    COleDateTime localFirst = firstOccurrence;
    if (!allDay && !ZoneTimeToLocalTime(&zone, &localFirst)) {
        LogResource(resource);
        return EventFailure(QRVN_E_ITEMS_REFUSED, event.GetStoredName(), __FILE__, __LINE__);
    }
    const double halfSecond = 0.5 / 86400.0;
    // If the event is given for Tuesday 7 May 2024 and the first occurrence is found on Monday 13
    // May, the event moves to the 13th. Its duration is kept, and differences up to half a second
    // do not count as a move.
    if (std::fabs(double(localFirst) - double(event.GetStart())) > halfSecond) {
        // The rule does not produce the start Google gave: the series begins with its first occurrence.
        const COleDateTime end = localFirst + event.GetDuration();
        QLOG_LINE(CString(u"start moved ") + record.id + u" " + localFirst.Format(u"%m/%d/%Y %H:%M:%S"), 2);
        LogResource(resource);
        if (!event.SetTimes(event.IsAllDay(), localFirst, end, &event.GetStartZone(), &event.GetEndZone(),
                            event.GetStartZoneId(), event.GetEndZoneId(), event.GetStartZoneName(FALSE),
                            event.GetEndZoneName(FALSE))) {
            LogResource(resource);
            return EventFailure(QRVN_E_ITEMS_REFUSED, event.GetStoredName(), __FILE__, __LINE__);
        }
    }
    DWORD flags = pattern.flags;
    // The end of a counted series is found by laying the same pattern on a scratch event without
    // limits and asking for its last occurrence: a daily series of 5 from 1 May ends on 5 May.
    // Both end flags are removed there because pattern.end is not yet known.
    if (flags & recur::kEndsAfterCount) {
        CEventObj unended;
        unended.SetRecurrence(flags & ~(recur::kEndsAfterCount | recur::kHasEnd), BYTE(pattern.weekStart),
                              pattern.interval, BYTE(pattern.dayOfMonth), pattern.count, firstOccurrence,
                              pattern.end);
        pattern.end = unended.GetNthOccurrence(firstOccurrence, pattern.count);
    }
    if (flags & recur::kHasEnd) {
        // The end is moved to 23:59 of its day so that an occurrence later on the last day still
        // belongs to the series: an end of 5 May 09:30 becomes 5 May 23:59.
        pattern.end = GetDatePart(pattern.end) + COleDateTimeSpan(0, 23, 59, 0);
        // A series that would end before its first occurrence is refused instead of being stored
        // empty.
        if (firstOccurrence > pattern.end) {
            QLOG_LINE(CString(u"0x80040585 ") + record.id + u" " + event.GetStoredName() + u" " +
                          firstOccurrence.Format(u"%m/%d/%Y %H:%M:%S") + u" > " +
                          pattern.end.Format(u"%m/%d/%Y %H:%M:%S"),
                      2);
            return reject(event.GetStoredName());
        }
    }
    // Stores the original flags, count included, with the first occurrence in zone time rather
    // than local time.
    event.SetRecurrence(flags, BYTE(pattern.weekStart), pattern.interval, BYTE(pattern.dayOfMonth), pattern.count,
                        firstOccurrence, pattern.end);
    // Must follow SetRecurrence, since the deletions are tested against the stored pattern.
    ApplyExDates(record, event, component);
    return 0;
}

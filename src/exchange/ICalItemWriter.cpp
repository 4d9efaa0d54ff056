/*
 * Turns an event, one of its exceptions or a task into libical properties on a component the
 * caller made. Both fill functions begin with AddCommonHead, then add times, recurrence rule and
 * reminders, and stop at the first step that does not return S_OK; what was added until then stays
 * in the component. Timed event values go through ZonedProperty, which asks the CICalContext for a
 * TZID, so the context has to know the document's zones beforehand. A rule is built in two steps,
 * frequency and end, on one shared icalrecurrencetype. A property belongs to the component once it
 * is added.
 */
#include "exchange/ICalItemWriter.h"

#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "core/dates/DateTimeUtils.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/paths/PathHelpers.h"
#include "core/text/StringConversions.h"
#include "exchange/CICalContext.h"
#include "exchange/ICalConversions.h"
#include "exchange/ICalDocument.h"
#include "exchange/LibicalSupport.h"
#include "items/CCategoryMan.h"
#include "items/CEventObj.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"

#include <cmath>
#include <functional>

namespace {

// Equals S_FALSE, so SUCCEEDED() is true for it: results here have to be compared with S_OK, not
// tested with FAILED(). It marks a refusal that this code does not log as an error.
constexpr HRESULT kRefused = 1;

// Takes its text by value, so the clean-up works on a copy and the item's own string stays as it
// was.
CStringA SingleLineUtf8(CString text)
{
    RemoveControlCharacters(text, true);
    return WideToUtf8(text);
}

// Notes keep their line breaks as LF: a CR LF pair is one break, not two.
CStringA MultiLineUtf8(CString text)
{
    // The pair has to go first: replacing lone CRs before it would turn CR LF into two LFs, a
    // blank line in the notes.
    text.Replace(u"\r\n", u"\n");
    text.Replace(u"\r", u"\n");
    RemoveControlCharacters(text, false);
    return WideToUtf8(text);
}

void AddX(icalcomponent* component, int code, const CStringA& value)
{
    // The X property is made with its value alone; the name comes from the code table and is set
    // before the component takes ownership.
    icalproperty* property = icalproperty_new_x(value);
    icalproperty_set_x_name(property, GetXPropertyName(code));
    icalcomponent_add_property(component, property);
}

// The file time holds local wall time; it is turned into a date-time first and then shifted from
// the computer's zone to UTC, as CREATED and LAST-MODIFIED require.
bool FileTimeToUtcICal(const FILETIME& local, icaltimetype& time)
{
    return DateTimeToICalTime(FileTimeToDateTime(local), true, time);
}

// The common head of VEVENT and VTODO: DTSTAMP, UID, texts, categories, CLASS, CREATED, LAST-MODIFIED.
struct CommonTexts {
    // Passed apart from the item because an exception can have texts of its own, while UID,
    // categories, class and time stamps are read from the series.
    CString name, location, notes;
};

// For an exception the item is the series, so both components carry the same UID; RECURRENCE-ID is
// what tells them apart. Returns kRefused for an empty UID or a time that cannot be converted.
HRESULT AddCommonHead(icalcomponent* component, const CBaseObj& item, const CCategoryMan* categories,
                      const CommonTexts& texts)
{
    icaltimetype stamp;
    if (!DateTimeToICalTime(GetCurrentDateTime(), true, stamp))
        return kRefused;
    icalcomponent_add_property(component, icalproperty_new_dtstamp(stamp));
    const CStringA uid = SingleLineUtf8(item.GetGuid());
    if (uid.IsEmpty())
        return kRefused;
    icalcomponent_add_property(component, icalproperty_new_uid(uid));
    // An empty text is left out even where an occurrence overrides it: libical reads "SUMMARY:" as a
    // parse error and drops it anyway, so the override could not come back.
    const CStringA name = SingleLineUtf8(texts.name);
    if (!name.IsEmpty())
        icalcomponent_add_property(component, icalproperty_new_summary(name));
    const CStringA location = SingleLineUtf8(texts.location);
    if (!location.IsEmpty())
        icalcomponent_add_property(component, icalproperty_new_location(location));
    const CStringA notes = MultiLineUtf8(texts.notes);
    if (!notes.IsEmpty())
        icalcomponent_add_property(component, icalproperty_new_description(notes));
    if (categories && !item.GetCategories().IsEmpty()) {
        CString names;
        item.GetCategoryNames(*categories, names);
        // A bare comma separates the values of CATEGORIES; a blank left after it would become part
        // of the next name.
        names.Replace(u", ", u",");
        if (!names.IsEmpty())
            icalcomponent_add_property(component, icalproperty_new_categories(SingleLineUtf8(names)));
    }
    icalcomponent_add_property(component,
                               icalproperty_new_class(item.IsPrivate() ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
    icaltimetype created, modified;
    if (!FileTimeToUtcICal(item.GetCreated(), created) || !FileTimeToUtcICal(item.GetModified(), modified))
        return kRefused;
    icalcomponent_add_property(component, icalproperty_new_created(created));
    icalcomponent_add_property(component, icalproperty_new_lastmodified(modified));
    return S_OK;
}

// A timed local value by the zone rule: wall time of the zone with its TZID, or UTC.
icalproperty* ZonedProperty(CICalContext& context, icalproperty* (*make)(icaltimetype), const COleDateTime& local,
                            const TIME_ZONE_INFORMATION& zone, bool valueIsZoneTime)
{
    // Four cases: with a TZID the value must end up as the zone's wall time, without one as UTC,
    // and valueIsZoneTime tells which side it starts from. For example, 15:00 in January on a
    // computer in Berlin becomes 09:00 with the TZID of a New York zone, or 14:00 UTC when the
    // document has no such zone.
    const auto tzid = context.FindTzid(zone);
    COleDateTime value = local;
    icaltimetype time;
    if (tzid) {
        if (!valueIsZoneTime && !LocalTimeToZoneTime(&zone, &value))
            return nullptr;
        if (!DateTimeToICalTime(value, false, time))
            return nullptr;
        // The time stays floating; the TZID parameter alone ties it to the zone, so it must not be
        // marked UTC as well.
        icalproperty* property = make(time);
        icalproperty_add_parameter(property, icalparameter_new_tzid(*tzid));
        return property;
    }
    if (valueIsZoneTime) {
        if (!ZoneTimeToUtc(&zone, &value) || !DateTimeToICalTime(value, false, time))
            return nullptr;
        // Setting the zone only labels the time and shifts nothing: ZoneTimeToUtc has done the
        // conversion already.
        time = icaltime_set_timezone(&time, icaltimezone_get_utc_timezone());
    } else if (!DateTimeToICalTime(value, true, time)) {
        return nullptr;
    }
    return make(time);
}

// All-day values skip the zone handling, so a date cannot slip to the day before or after. Null
// means the value could not be converted; otherwise the caller owns the property until it adds it
// to a component.
icalproperty* TimeProperty(CICalContext& context, icalproperty* (*make)(icaltimetype), BOOL allDay,
                           const COleDateTime& value, const TIME_ZONE_INFORMATION& zone, bool valueIsZoneTime)
{
    if (allDay)
        return value.GetStatus() == COleDateTime::valid ? make(ICalDateOf(value)) : nullptr;
    return ZonedProperty(context, make, value, zone, valueIsZoneTime);
}

// These wrappers share one signature, so TimeProperty can be told by a plain function pointer
// which property to make.
icalproperty* MakeDtStart(icaltimetype t) { return icalproperty_new_dtstart(t); }
icalproperty* MakeDtEnd(icaltimetype t) { return icalproperty_new_dtend(t); }
icalproperty* MakeExDate(icaltimetype t) { return icalproperty_new_exdate(t); }
icalproperty* MakeRecurrenceId(icaltimetype t) { return icalproperty_new_recurrenceid(t); }

// ---- RRULE ----

struct RuleOwner {
    bool task = false;
    CString name; // logged for an unsupported task pattern
};

// For a pattern form SetFrequency has no rule for. The item is dropped either way, but only a task
// leaves its name in the log.
HRESULT Unsupported(const RuleOwner& owner)
{
    if (owner.task)
        QLOG_LINE(owner.name, 2);
    return kRefused;
}

HRESULT Inexpressible()
{
    return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, CString());
}

// Negative ordinals count from the end of the month, as in RRULE: last is -1, second to last is
// -2. On false the ordinal is left untouched.
bool OrdinalOf(DWORD flags, short& ordinal)
{
    switch (flags & recur::kOrdinalMask) {
    case recur::kFirst: ordinal = 1; return true;
    case recur::kSecond: ordinal = 2; return true;
    case recur::kThird: ordinal = 3; return true;
    case recur::kFourth: ordinal = 4; return true;
    case recur::kFifth: ordinal = 5; return true;
    case recur::kLast: ordinal = -1; return true;
    case recur::kSecondToLast: ordinal = -2; return true;
    default: return false;
    }
}

// libical reads the by-arrays up to ICAL_RECURRENCE_ARRAY_MAX, so the entry after the last day has
// to hold that mark.
void SetDays(icalrecurrencetype& rule, std::initializer_list<icalrecurrencetype_weekday> days)
{
    int i = 0;
    for (const auto day : days)
        rule.by_day[i++] = short(day);
    rule.by_day[i] = ICAL_RECURRENCE_ARRAY_MAX;
}

// The second form of monthly and yearly patterns: by the day kind, with the ordinal.
HRESULT SetOrdinalForm(DWORD flags, icalrecurrencetype& rule)
{
    short ordinal = 0;
    const DWORD kind = flags & recur::kDayKindMask;
    // No day kind means one named weekday. The third Tuesday gives weekday 3 and ordinal 3, thus
    // BYDAY=TU;BYSETPOS=3.
    if (kind == 0) {
        int weekday = 0; // libical: 1 Sunday .. 7 Saturday
        // Just one weekday is kept: Sunday wins if its bit is set, else the highest set day from
        // Monday (2) to Saturday (7). With no bit set weekday stays 0 and the rule is refused.
        if (flags & recur::kSunday) {
            weekday = 1;
        } else {
            for (int day = 2; day <= 7; ++day)
                if (flags & recur::WeekdayBit(day))
                    weekday = day;
        }
        if (weekday == 0 || !OrdinalOf(flags, ordinal))
            return Inexpressible();
        rule.by_day[0] = short(weekday);
        rule.by_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
    } else if (kind == recur::kAnyDay) {
        if (!OrdinalOf(flags, ordinal))
            return Inexpressible();
        // Here the ordinal is itself a day of the month: first gives BYMONTHDAY=1, last gives
        // BYMONTHDAY=-1. Returning at once keeps BYSETPOS out of the rule.
        rule.by_month_day[0] = ordinal;
        rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
        return S_OK;
    } else if (kind == recur::kWorkWeekday) {
        SetDays(rule, {ICAL_MONDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY, ICAL_WEDNESDAY_WEEKDAY, ICAL_THURSDAY_WEEKDAY,
                       ICAL_FRIDAY_WEEKDAY});
    } else if (kind == recur::kWeekendDay) {
        SetDays(rule, {ICAL_SATURDAY_WEEKDAY, ICAL_SUNDAY_WEEKDAY});
    } else {
        return Inexpressible();
    }
    if (!OrdinalOf(flags, ordinal))
        return Inexpressible();
    // BYSETPOS picks from the whole set of days in the period: the last working day of a month is
    // BYDAY=MO,TU,WE,TH,FR with BYSETPOS=-1.
    rule.by_set_pos[0] = ordinal;
    rule.by_set_pos[1] = ICAL_RECURRENCE_ARRAY_MAX;
    return S_OK;
}

// Fills in freq and the by-parts for the pattern's kind and form. The interval is already in the
// rule and is changed only for the second daily form. Any result but S_OK means the rule must not
// be used.
HRESULT SetFrequency(const CBaseRecurrenceImpl& pattern, const RuleOwner& owner, icalrecurrencetype& rule)
{
    const DWORD flags = pattern.GetRecurrenceFlags();
    const DWORD form = flags & recur::kFormMask;
    const COleDateTime start = pattern.GetStartDate();
    switch (flags & recur::kKindMask) {
    case recur::kDaily:
        rule.freq = ICAL_DAILY_RECURRENCE;
        if (form == recur::kIntervalForm)
            return S_OK;
        if (form != recur::kSecondForm)
            return Unsupported(owner);
        // The second daily form is every working day, written as FREQ=DAILY limited to Monday to
        // Friday. The interval is forced to 1, since a pattern's stored interval would otherwise
        // skip some of those days.
        SetDays(rule, {ICAL_MONDAY_WEEKDAY, ICAL_TUESDAY_WEEKDAY, ICAL_WEDNESDAY_WEEKDAY, ICAL_THURSDAY_WEEKDAY,
                       ICAL_FRIDAY_WEEKDAY});
        rule.interval = 1;
        return S_OK;
    case recur::kWeekly: {
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        if (form != recur::kIntervalForm)
            return Unsupported(owner);
        // Without a weekday BYDAY would be empty and a reader would fall back on the weekday of
        // DTSTART, so the pattern is refused.
        if ((flags & recur::kWeekdayMask) == 0)
            return kRefused;
        int i = 0;
        // Sunday comes last so that the list reads MO to SU, although its number is 1. The list
        // holds at most seven days, then the end mark.
        for (int day : {2, 3, 4, 5, 6, 7, 1}) // MO .. SA, SU
            if (flags & recur::WeekdayBit(day))
                rule.by_day[i++] = short(day);
        rule.by_day[i] = ICAL_RECURRENCE_ARRAY_MAX;
        return S_OK;
    }
    case recur::kMonthly:
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        if (form == recur::kIntervalForm) {
            rule.by_month_day[0] = short(pattern.GetDayOfMonth());
            rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
            return S_OK;
        }
        if (form != recur::kSecondForm)
            return Unsupported(owner);
        return SetOrdinalForm(flags, rule);
    case recur::kYearly:
        rule.freq = ICAL_YEARLY_RECURRENCE;
        // Month and, in the interval form, day come from the pattern's start date: a start on 14
        // March gives BYMONTH=3;BYMONTHDAY=14. The second form keeps the month and lets
        // SetOrdinalForm choose the day.
        rule.by_month[0] = short(start.GetMonth());
        rule.by_month[1] = ICAL_RECURRENCE_ARRAY_MAX;
        if (form == recur::kIntervalForm) {
            rule.by_month_day[0] = short(start.GetDay());
            rule.by_month_day[1] = ICAL_RECURRENCE_ARRAY_MAX;
            return S_OK;
        }
        if (form != recur::kSecondForm)
            return Unsupported(owner);
        return SetOrdinalForm(flags, rule);
    default:
        return kRefused;
    }
}

// The last occurrence on or before the pattern's end date.
COleDateTime LastOccurrence(const CBaseRecurrenceImpl& unended, const COleDateTime& end)
{
    // When the end date is no occurrence itself, the search goes one occurrence past it and one
    // step back. A weekly Monday pattern ending on a Wednesday goes to the next Monday and returns
    // to the Monday before the end.
    if (unended.IsOccurrenceDate(end))
        return end;
    return unended.GetPreviousByPattern(unended.GetNextOccurrence(end));
}

// COUNT when the occurrences up to the last one are countable (1000 at most), else nothing.
bool CountUpTo(const CBaseRecurrenceImpl& unended, const COleDateTime& last, int& count)
{
    // Counts from the pattern's start, both for the number and for the check that the 1000th
    // occurrence is the last one. False sends the caller on to UNTIL.
    count = unended.CountOccurrencesUntil(unended.GetStartDate(), last);
    if (count < 1000)
        return true;
    return unended.GetNthOccurrence(unended.GetStartDate(), 1000) == last;
}

// Writes COUNT or UNTIL, never both, as RRULE allows only one of them. A series that ends after a
// count keeps its number; one without an end gets neither. For an end date m_icru chooses the
// form.
HRESULT SetEventEnd(CICalContext& context, const CEventObj& event, icalrecurrencetype& rule)
{
    if (event.EndsAfterCount()) {
        rule.count = event.GetOccurrenceCount();
        return S_OK;
    }
    if (!event.HasEnd())
        return S_OK;
    // A copy with both end flags cleared, because LastOccurrence has to look beyond the end date.
    // It needs the event's times as well as its pattern, and the event itself stays unchanged.
    CEventObj unended;
    if (!unended.SetTimes(event.GetTimes()))
        return QLOG_ERROR(kRefused, CString());
    unended.SetRecurrence(event.GetRecurrenceFlags() & ~(recur::kHasEnd | recur::kEndsAfterCount),
                          event.GetFirstDayOfWeek(), event.GetInterval(), event.GetDayOfMonth(),
                          event.GetOccurrenceCount(), event.GetStartDate(), event.GetEndDate());
    const COleDateTime last = LastOccurrence(unended, event.GetEndDate());
    int count = 0;
    if (context.m_icru == 1 && CountUpTo(unended, last, count)) {
        rule.count = count;
        return S_OK;
    }
    if (context.m_icru == 2) {
        if (!DateTimeToICalTime(last, false, rule.until))
            return kRefused;
        rule.until = icaltime_set_timezone(&rule.until, icaltimezone_get_utc_timezone());
        return S_OK;
    }
    // ICRU 0, and a series too long to count: UNTIL, the pattern's dates being the start zone's time.
    if (event.IsAllDay()) {
        rule.until = ICalDateOf(last);
        return S_OK;
    }
    COleDateTime utc = last;
    if (!ZoneTimeToUtc(&event.GetStartZone(), &utc) || !DateTimeToICalTime(utc, false, rule.until))
        return QLOG_ERROR(kRefused, CString());
    rule.until = icaltime_set_timezone(&rule.until, icaltimezone_get_utc_timezone());
    return S_OK;
}

// As for events, a stored count goes out as COUNT and an end date is first moved back to the last
// real occurrence; m_icru plays no part, so an end date always becomes UNTIL.
HRESULT SetTaskEnd(const CTaskObj& task, icalrecurrencetype& rule)
{
    if (task.EndsAfterCount()) {
        rule.count = task.GetOccurrenceCount();
        return S_OK;
    }
    if (!task.HasEnd())
        return S_OK;
    CTaskObj unended;
    unended.SetRecurrence(task.GetRecurrenceFlags() & ~(recur::kHasEnd | recur::kEndsAfterCount),
                          task.GetFirstDayOfWeek(), task.GetInterval(), task.GetDayOfMonth(), task.GetOccurrenceCount(),
                          task.GetStartDate(), task.GetEndDate());
    const COleDateTime last = LastOccurrence(unended, task.GetEndDate());
    // The search may yield no usable date; the task is then refused rather than written with a
    // wrong end.
    if (last.GetStatus() != COleDateTime::valid)
        return QLOG_ERROR(kRefused, CString());
    // Task dates carry no time: the end is a DATE, whatever zone a reader is in.
    rule.until = ICalDateOf(last);
    return S_OK;
}

HRESULT AddRule(icalcomponent* component, const CBaseRecurrenceImpl& pattern, const RuleOwner& owner,
                const std::function<HRESULT(icalrecurrencetype&)>& setEnd)
{
    icalrecurrencetype rule;
    // The structure starts uninitialised. Clearing it puts the end mark into the by-arrays and
    // leaves count and until empty, so parts that are not set below stay out of the RRULE.
    icalrecurrencetype_clear(&rule);
    rule.interval = short(pattern.GetInterval());
    rule.week_start = ICAL_SUNDAY_WEEKDAY;
    HRESULT hr = SetFrequency(pattern, owner, rule);
    if (hr != S_OK)
        return hr;
    // The end comes after the frequency, and the property is made after both have succeeded, so a
    // refused pattern leaves no half-built RRULE in the component.
    hr = setEnd(rule);
    if (hr != S_OK)
        return hr;
    icalcomponent_add_property(component, icalproperty_new_rrule(rule));
    return S_OK;
}

// ---- VEVENT parts ----

HRESULT AddEventTimes(CICalContext& context, icalcomponent* vevent, const CEventObj& event,
                      const CEventInstance* exception)
{
    // An exception brings its own times, zones and all-day flag, which may differ from those of
    // the series.
    const EventTimes& times = exception ? exception->GetTimes() : event.GetTimes();
    icalproperty* start = TimeProperty(context, MakeDtStart, times.allDay, times.start, times.startZone.record, false);
    icalproperty* end = start ? TimeProperty(context, MakeDtEnd, times.allDay, times.GetEnd(), times.endZone.record, false)
                              : nullptr;
    // Both properties are made before either is added. If the end fails, the start still belongs
    // to this function and has to be freed here.
    if (!start || !end) {
        if (start)
            icalproperty_free(start);
        return kRefused;
    }
    icalcomponent_add_property(vevent, start);
    icalcomponent_add_property(vevent, end);
    return S_OK;
}

HRESULT AddOccurrenceDates(CICalContext& context, icalcomponent* vevent, const CEventObj& event,
                           const CEventInstance* exception)
{
    // An exception gets one RECURRENCE-ID and no EXDATE. The instance date names the slot in the
    // series, so the all-day flag and start zone come from the event, not from the exception's
    // moved times.
    if (exception) {
        icalproperty* id = TimeProperty(context, MakeRecurrenceId, event.IsAllDay(), exception->GetInstanceDate(),
                                        event.GetStartZone(), true);
        if (!id)
            return kRefused;
        icalcomponent_add_property(vevent, id);
        return S_OK;
    }
    for (int i = 0; i < event.GetExceptionCount(); ++i) {
        const CEventInstance* deleted = event.GetExceptionAt(i);
        // Changed occurrences are passed over here, since an EXDATE would remove them; only
        // deleted ones get one.
        if (!deleted || !deleted->IsDeleted())
            continue;
        icalproperty* exdate = TimeProperty(context, MakeExDate, event.IsAllDay(), deleted->GetInstanceDate(),
                                            event.GetStartZone(), true);
        if (!exdate)
            return kRefused;
        icalcomponent_add_property(vevent, exdate);
    }
    return S_OK;
}

void AddEventMarks(icalcomponent* vevent, const CEventObj& event, const CEventInstance* exception)
{
    const int showTimeAs = event.GetOccurrenceShowTimeAs(exception);
    icalcomponent_add_property(vevent, icalproperty_new_transp(showTimeAs == showtimeas::kFree ? ICAL_TRANSP_TRANSPARENT
                                                                                               : ICAL_TRANSP_OPAQUE));
    // The lock mark, like the age mark below, belongs to the whole series and is not repeated on
    // an exception.
    if (!exception && event.HasStateFlags(itemstate::kLocked))
        AddX(vevent, icalx::kLocked, "1");
    static const char* const busy[] = {"", "FREE", "TENTATIVE", "BUSY", "OOF"};
    // Entry 0 of the table is never used: a value of 0 writes no property at all. Values outside 1
    // to 4 are written as BUSY, which also keeps the index within the table.
    if (showTimeAs != 0)
        AddX(vevent, icalx::kBusyStatus, showTimeAs >= 1 && showTimeAs <= 4 ? busy[showTimeAs] : "BUSY");
    const int priority = event.GetOccurrencePriority(exception);
    // Priorities 2 and 4 go to one property as 2 and 0, the outermost 1 and 5 to another as 1 and
    // 5. The middle value 3 writes nothing.
    if (priority == 2 || priority == 4)
        AddX(vevent, icalx::kCdoImportance, priority == 2 ? "2" : "0");
    else if (priority == 1 || priority == 5)
        AddX(vevent, icalx::kImportance, priority == 1 ? "1" : "5");
    if (!exception && event.CountsAge())
        AddX(vevent, icalx::kCalcAge, "1");
}

// Shared by events, whose trigger is a duration, and tasks, whose trigger is a fixed time.
// DESCRIPTION is always written because a DISPLAY alarm must have one. The caller owns the alarm
// until it adds it.
icalcomponent* NewDisplayAlarm(const icaltriggertype& trigger)
{
    icalcomponent* alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    if (!alarm)
        return nullptr;
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(alarm, icalproperty_new_description("Reminder"));
    return alarm;
}

HRESULT AddEventAlarms(CICalContext& context, icalcomponent* vevent, const CEventObj& event,
                       const CEventInstance* exception)
{
    if (!event.IsReminderOn())
        return S_OK;
    if (!exception && (event.GetReminderFlags() & reminderflag::kDontShowIfOver))
        AddX(vevent, icalx::kReminderDontShowIfOver, "1");
    // Each span becomes a VALARM of its own. The spans are read from the event, so an exception is
    // written with the reminders of its series.
    const CReminderSpanArray& spans = event.GetReminderSpans();
    for (int i = 0; i < spans.GetSize(); ++i) {
        COleDateTimeSpan lead = spans[i];
        // With m_ic01 set, a reminder at the start itself is written as one minute before, so no
        // trigger of zero length goes out.
        if (context.m_ic01 != 0 && std::fabs(double(lead)) < kDateTolerance)
            lead = COleDateTimeSpan(0, 0, 1, 0);
        icaltriggertype trigger;
        // libical writes the time of a trigger when it is set and the duration otherwise, so the
        // null time is what makes this one relative.
        trigger.time = icaltime_null_time();
        if (!SpanToICalDuration(lead, trigger.duration))
            return kRefused;
        icalcomponent* alarm = NewDisplayAlarm(trigger);
        if (!alarm)
            return kRefused;
        icalcomponent_add_component(vevent, alarm);
    }
    return S_OK;
}

} // namespace

bool DateTimeToICalTime(const COleDateTime& date, bool toUtc, icaltimetype& time)
{
    // The null time is not date-only, which makes the result a date-time. It is also what the
    // caller is left with on false.
    time = icaltime_null_time();
    if (date.GetStatus() != COleDateTime::valid)
        return false;
    const COleDateTime value = toUtc ? LocalToUtcDateTime(date) : date;
    time.year = value.GetYear();
    time.month = value.GetMonth();
    time.day = value.GetDay();
    time.hour = value.GetHour();
    time.minute = value.GetMinute();
    time.second = value.GetSecond();
    if (toUtc)
        time = icaltime_set_timezone(&time, icaltimezone_get_utc_timezone());
    return true;
}

bool SpanToICalDuration(const COleDateTimeSpan& span, icaldurationtype& duration)
{
    duration = icaldurationtype_null_duration();
    if (span.GetStatus() != COleDateTimeSpan::valid)
        return false;
    const double days = double(span);
    // The tolerance makes up for floating-point error before the fraction is cut off, so a span a
    // hair short of two days counts as 2 and not 1.
    const double rounded = days < 0 ? days - kDateTolerance : days + kDateTolerance;
    duration.is_neg = 1;
    duration.days = unsigned(std::fabs(std::trunc(rounded)));
    // Weeks stay 0 because an iCalendar duration does not mix them with days. Hours, minutes and
    // seconds are the parts below a day: 1.5 days gives 1 day and 12 hours.
    duration.weeks = 0;
    duration.hours = unsigned(std::abs(span.GetHours()));
    duration.minutes = unsigned(std::abs(span.GetMinutes()));
    duration.seconds = unsigned(std::abs(span.GetSeconds()));
    return true;
}

// With a null exception the series or single event itself is written. With one, the event still
// supplies the UID and the marks of the series, and the RRULE is left out.
HRESULT FillEventComponent(CICalContext& context, const CCategoryMan* categories, icalcomponent* vevent,
                           const CEventObj& event, const CEventInstance* exception)
{
    CommonTexts texts;
    texts.name = event.GetOccurrenceName(exception);
    texts.location = event.GetOccurrenceLocation(exception);
    texts.notes = event.GetOccurrenceNotesText(exception);
    HRESULT hr = AddCommonHead(vevent, event, categories, texts);
    if (hr == S_OK)
        hr = AddEventTimes(context, vevent, event, exception);
    if (hr != S_OK)
        return hr;
    icalcomponent_add_property(vevent, icalproperty_new_sequence(0));
    if (!exception && event.IsRecurring()) {
        hr = AddRule(vevent, event, RuleOwner{}, [&](icalrecurrencetype& rule) { return SetEventEnd(context, event, rule); });
        if (hr != S_OK)
            return hr;
    }
    // A single event needs neither EXDATE nor RECURRENCE-ID, so it skips this step.
    if (event.IsRecurring() || exception) {
        hr = AddOccurrenceDates(context, vevent, event, exception);
        if (hr != S_OK)
            return hr;
    }
    AddEventMarks(vevent, event, exception);
    return AddEventAlarms(context, vevent, event, exception);
}

HRESULT FillTaskComponent(CICalContext& context, const CCategoryMan* categories, icalcomponent* vtodo,
                          const CTaskObj& task)
{
    CommonTexts texts;
    texts.name = task.GetStoredName();
    texts.location = task.GetLocation();
    texts.notes = task.GetNotesText();
    HRESULT hr = AddCommonHead(vtodo, task, categories, texts);
    if (hr != S_OK)
        return hr;
    // The start date is written only together with a due date; a task that has just a start date
    // goes out without DTSTART.
    if (task.HasDueDate()) {
        icalcomponent_add_property(vtodo, icalproperty_new_due(ICalDateOf(task.GetDueDate())));
        if (task.HasTaskStartDate())
            icalcomponent_add_property(vtodo, icalproperty_new_dtstart(ICalDateOf(task.GetTaskStartDate())));
    }
    int percent = task.GetPercentComplete();
    if (task.IsCompleted()) {
        icalcomponent_add_property(vtodo, icalproperty_new_completed(ICalDateOf(task.GetCompletedDate())));
        // A completed task is written as 100 percent, whatever percentage it has stored.
        percent = 100;
    }
    const int priority = task.GetPriority();
    if (priority >= 1 && priority <= 5)
        icalcomponent_add_property(vtodo, icalproperty_new_priority(2 * priority - 1));
    icalcomponent_add_property(vtodo, icalproperty_new_percentcomplete(percent));
    icalcomponent_add_property(vtodo, icalproperty_new_sequence(0));
    // A task marked as a recurrence exception goes out as a single task even if it still carries a
    // pattern.
    if (task.IsRecurring() && !task.HasStateFlags(itemstate::kTaskRecurrenceException)) {
        RuleOwner owner{true, task.GetStoredName()};
        hr = AddRule(vtodo, task, owner, [&](icalrecurrencetype& rule) { return SetTaskEnd(task, rule); });
        if (hr != S_OK)
            return hr;
    }
    if (task.HasStateFlags(itemstate::kLocked))
        AddX(vtodo, icalx::kLocked, "1");
    // The X property holds the status raised by one, so status 0 is written as 1. A completed task
    // has none, as COMPLETED and the percentage already tell.
    if (task.GetStatus() != taskstatus::kCompleted) {
        CStringA status;
        status.Format("%d", task.GetStatus() + 1);
        AddX(vtodo, icalx::kStatus, status);
    }
    if (task.IsReminderOn()) {
        icaltriggertype trigger;
        // The reverse of the event alarms: the duration is null and the trigger is a fixed UTC
        // time, since a task's dates have no time of day to count back from.
        trigger.duration = icaldurationtype_null_duration();
        if (!DateTimeToICalTime(task.GetReminderDate(), true, trigger.time))
            return kRefused;
        icalcomponent* alarm = NewDisplayAlarm(trigger);
        if (!alarm)
            return QLOG_ERROR(E_UNEXPECTED, CString());
        icalcomponent_add_component(vtodo, alarm);
    }
    return S_OK;
}

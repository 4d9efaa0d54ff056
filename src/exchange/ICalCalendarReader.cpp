/*
 * Turns parsed iCalendar components into the program's events, tasks and time zone records and
 * passes the finished items to a store. ImportICalFromParser feeds lines to libical and hands each
 * completed component to ImportICalCalendar, which prepares the shared context and lets
 * ImportComponents sort the calendar into zones, series and overrides. Zones are read first
 * because item times may name them, then series, then overrides of single occurrences.
 * ImportICalComponent picks the event or the task reader for an item; the task reader is here, the
 * event reader is ICalEventReader's. HRESULTs steer the run: skip codes cost one item or one
 * calendar, other codes end the import.
 */
#include "exchange/ICalCalendarReader.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/log/CLogMan.h"
#include "core/log/CoreOptions.h"
#include "core/log/ResultCodesExchange.h"
#include "core/log/ResultCodesProgram.h"
#include "db/CDbStatus.h"
#include "exchange/CICalContext.h"
#include "exchange/CImportInfoICAL.h"
#include "exchange/ICalConversions.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalEventReader.h"
#include "exchange/ICalItemWriter.h"
#include "exchange/ICalItemBound.h"
#include "exchange/ICalPropertyIndex.h"
#include "exchange/ICalReaderSupport.h"
#include "exchange/ICalRecurrenceRule.h"
#include "exchange/ICalZoneLookup.h"
#include "exchange/IImportItemStore.h"
#include "exchange/ImportSaveBatch.h"
#include "exchange/LibicalSupport.h"
#include "items/CCategoryObj.h"
#include "items/CNewObjContainer.h"
#include "items/CTaskObj.h"
#include "items/ItemFlags.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Codes after which the run goes on. ImportOne applies the test to single items and
// ImportICalFromParser to whole calendars, so adding a code here changes both levels.
bool IsSkipCode(HRESULT hr)
{
    return hr == S_OK || hr == QRVN_E_ITEMS_REFUSED || hr == QRVN_E_ICAL_NOT_FORMATTED || hr == QRVN_E_ICAL_NOT_SUPPORTED;
}

// Version 1.0 is vCalendar, the older format, which ImportICalCalendar turns away. A calendar
// without a VERSION counts as not being 1.0 and is read.
bool IsVersionOne(icalcomponent* calendar)
{
    icalproperty* p = icalcomponent_get_first_property(calendar, ICAL_VERSION_PROPERTY);
    const char* version = p ? icalproperty_get_version(p) : nullptr;
    if (!version)
        return false;
    // Trailing blanks and line ends are cut before the comparison, so "1.0 \r" still matches
    // "1.0", while "1.0.1" does not.
    std::string text(version);
    while (!text.empty() && std::strchr(" \t\r\n", text.back()))
        text.pop_back();
    return text == "1.0";
}

// Takes the year from the DTSTART of the first STANDARD in the first VTIMEZONE; later zones are
// not looked at. Without such a STANDARD the context keeps the year it had, but a STANDARD with no
// usable DTSTART sets it to 0.
void SetReferenceYear(CICalContext& icalContext, icalcomponent* calendar)
{
    if (icalContext.m_p70 == 0)
        return;
    icalcomponent* vtimezone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT);
    icalcomponent* standard =
        vtimezone ? icalcomponent_get_first_component(vtimezone, ICAL_XSTANDARD_COMPONENT) : nullptr;
    if (!standard)
        return;
    icalproperty* p = icalcomponent_get_first_property(standard, ICAL_DTSTART_PROPERTY);
    const int year = p ? icalproperty_get_dtstart(p).year : 0;
    icalContext.m_referenceYear = year > 0 ? year : 0;
}

bool IsItem(icalcomponent* component)
{
    const icalcomponent_kind kind = icalcomponent_isa(component);
    return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

// Starts again from the first property after each removal, because a removal disturbs libical's
// iterator. Removing only detaches the property, so it must also be freed here. An
// ICalPropertyIndex made earlier is out of date afterwards, and the caller has to rebuild it.
void RemoveProperties(icalcomponent* component, icalproperty_kind kind)
{
    while (icalproperty* p = icalcomponent_get_first_property(component, kind)) {
        icalcomponent_remove_property(component, p);
        icalproperty_free(p);
    }
}

// The parser's error markers that are left after StripParserErrors stand where the parser dropped a
// value it could not read. The item keeps the rest: each marker is logged and removed, and an alarm
// that had one goes whole (it lost its trigger or its action).
void DropFaultyParts(icalcomponent* component, const CString& uid)
{
    for (icalproperty* p = icalcomponent_get_first_property(component, ICAL_XLICERROR_PROPERTY); p;
         p = icalcomponent_get_next_property(component, ICAL_XLICERROR_PROPERTY))
        QLOG_LINE(uid + u" " + DecodeICalText(icalproperty_get_xlicerror(p)), 2);
    RemoveProperties(component, ICAL_XLICERROR_PROPERTY);
    // The faulty children are collected before any is removed: libical keeps the position of the
    // walk inside the parent component, so removing a child during the walk would upset it.
    std::vector<icalcomponent*> faulty;
    for (icalcomponent* c = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
        if (icalcomponent_count_errors(c) > 0)
            faulty.push_back(c);
    // The recursion logs and clears the child's own markers first, so an alarm's errors reach the
    // log before the alarm is freed. Other children stay, without the values that could not be
    // read.
    for (icalcomponent* c : faulty) {
        DropFaultyParts(c, uid);
        if (icalcomponent_isa(c) == ICAL_VALARM_COMPONENT) {
            icalcomponent_remove_component(component, c);
            icalcomponent_free(c);
        }
    }
}

// What the user is told of a refused item: its summary (or UID) and why.
CString SkipReason(CImportInfoICAL& context, icalcomponent* component, HRESULT hr)
{
    CString reason = context.m_refusalReason;
    // A reason set while the item was read is more exact and wins; the texts below stand in by
    // result code when there is none.
    if (reason.IsEmpty())
        reason = hr == QRVN_E_ICAL_NOT_SUPPORTED ? u"a rule the program cannot keep"
                 : hr == QRVN_E_ITEMS_REFUSED ? u"a rule without occurrences"
                                            : u"a value that cannot be read";
    const char* summary = icalcomponent_get_summary(component);
    const CString name =
        summary && *summary ? DecodeSingleLine(summary) : DecodeICalText(icalcomponent_get_uid(component));
    return u"\"" + name + u"\": " + reason;
}

// An item and the index of its properties, made once when the calendar's components are sorted.
struct PendingItem {
    // Belongs to the calendar's component tree, which ImportICalFromParser frees after the import;
    // it is not freed through this struct.
    icalcomponent* component;
    // Must be rebuilt after properties are removed from the component, otherwise lookups could
    // give back freed ones.
    ICalPropertyIndex properties;
};

// What icalcomponent_count_errors(item) > 0 says, the item's own properties read from its index.
bool HasParserErrors(const PendingItem& item)
{
    if (item.properties.First(ICAL_XLICERROR_PROPERTY))
        return true;
    for (icalcomponent* c = icalcomponent_get_first_component(item.component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(item.component, ICAL_ANY_COMPONENT))
        if (icalcomponent_count_errors(c) > 0)
            return true;
    return false;
}

// Reads one component and hands it to the calendar's batch of saves (none without a store); a code other
// than the skip codes ends the calendar.
HRESULT ImportOne(CImportInfoICAL& context, CICalContext& icalContext, PendingItem& item, ImportSaveBatch* saves)
{
    icalcomponent* component = item.component;
    // The reason lives in the context shared by all items, so it is cleared here; otherwise
    // SkipReason could report the previous item's reason for this one.
    context.m_refusalReason.Empty();
    if (HasParserErrors(item)) {
        DropFaultyParts(component, DecodeICalText(icalcomponent_get_uid(component)));
        // The markers were removed and freed after the index was made, so it is read again before
        // the item's reader uses it.
        item.properties.Rebuild();
    }
    CNewObjContainer holder;
    int isException = importexception::kNone;
    COleDateTime instanceDate(0.0);
    DWORD overrideFlags = 0;
    const HRESULT hr = ImportICalComponent(context, icalContext, component, holder, isException, instanceDate,
                                           overrideFlags, &item.properties);
    if (hr == S_OK) {
        // Without a batch the item has been read and checked but is not kept; the holder still
        // owns the object at this point.
        if (!saves || !holder.GetObj())
            return S_OK;
        std::vector<std::unique_ptr<CEventObj>> extraDates;
        // Extra dates are made only from an ordinary event, not from an override. It has to happen
        // before Detach below, while the holder still owns the event that the pointer refers to.
        if (const CEventObj* event = holder.GetObj()->AsEvent(); event && isException == importexception::kNone)
            extraDates = MakeExtraDateEvents(item.properties, *event, &context);
        saves->Add(std::unique_ptr<CBaseObj>(holder.Detach()), instanceDate, isException, overrideFlags,
                   std::move(extraDates));
        return S_OK;
    }
    // A skipped item is noted for the user and reported upwards as S_OK, so that the loop in
    // ImportComponents continues with the next one.
    if (IsSkipCode(hr)) {
        // A task refused because only events were asked for is no failure, so the user is not told
        // of it.
        const bool leftOutByChoice = context.m_eventsOnly && icalcomponent_isa(component) == ICAL_VTODO_COMPONENT;
        if (!leftOutByChoice)
            context.NoteSkippedItem(SkipReason(context, component, hr));
        return S_OK;
    }
    return QLOG_ERROR(hr, CString());
}

// An override of a series in the run describes one occurrence: a copy of the series' rule on it
// (as some servers write) does not make it a series of its own. An all-day series' occurrence
// named by a timed RECURRENCE-ID (a zoned midnight) is its day.
void FitOverrideToSeries(PendingItem& item, const std::map<std::string, bool>& seriesAllDay)
{
    icalcomponent* component = item.component;
    const char* uid = icalcomponent_get_uid(component);
    const auto series = uid ? seriesAllDay.find(uid) : seriesAllDay.end();
    // The map holds only UIDs of series with an RRULE in the same calendar. An override whose
    // series is not there keeps its rule and its RECURRENCE-ID as written.
    if (series == seriesAllDay.end())
        return;
    // RDATE and EXDATE go together with the RRULE, since they only add to or take from the set the
    // rule makes. They are left alone when the override has no RRULE.
    if (item.properties.First(ICAL_RRULE_PROPERTY)) {
        QLOG_LINE(DecodeICalText(uid) + u" RRULE", 2);
        RemoveProperties(component, ICAL_RRULE_PROPERTY);
        RemoveProperties(component, ICAL_RDATE_PROPERTY);
        RemoveProperties(component, ICAL_EXDATE_PROPERTY);
        item.properties.Rebuild();
    }
    icalproperty* id = item.properties.First(ICAL_RECURRENCEID_PROPERTY);
    if (!series->second || !id)
        return;
    const icaltimetype value = icalproperty_get_recurrenceid(id);
    if (value.is_date || icaltime_is_null_time(value))
        return;
    // The day is taken as written, without conversion: midnight of the 10th at UTC+1 is 23:00 of
    // the 9th in UTC and would name the wrong occurrence. A plain date has no zone, so the TZID
    // parameter goes too.
    icalproperty_remove_parameter_by_kind(id, ICAL_TZID_PARAMETER);
    icaltimetype day = icaltime_null_date();
    day.year = value.year;
    day.month = value.month;
    day.day = value.day;
    icalproperty_set_recurrenceid(id, day);
}

// The parser's tolerated error markers removed from an item's own properties (the index read again when
// there were any) and from all its sub-components.
void StripItemParserErrors(PendingItem& item)
{
    if (item.properties.First(ICAL_XLICERROR_PROPERTY) && StripOwnParserErrors(item.component))
        item.properties.Rebuild();
    for (icalcomponent* c = icalcomponent_get_first_component(item.component, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(item.component, ICAL_ANY_COMPONENT))
        StripParserErrors(c);
}

// StripParserErrors of the calendar but for its items, whose properties ImportComponents indexes and
// strips with one walk.
void StripParserErrorsOutsideItems(icalcomponent* calendar)
{
    StripOwnParserErrors(calendar);
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT))
        if (!IsItem(c))
            StripParserErrors(c);
}

// Works in steps that depend on each other: sort all components, fit overrides to their series,
// read the zones, then import series and after them overrides. The sorting loop must finish first
// because an override may stand before its series in the file. Saves go through one batch, which
// is flushed at the end and also when an item's code ends the run.
HRESULT ImportComponents(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* calendar)
{
    std::vector<icalcomponent*> zones;
    std::vector<PendingItem> series, exceptions;
    std::map<std::string, bool> seriesAllDay;
    for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(calendar, ICAL_ANY_COMPONENT)) {
        if (icalcomponent_isa(c) == ICAL_VTIMEZONE_COMPONENT) {
            zones.push_back(c);
        } else if (IsItem(c)) {
            PendingItem item{c, ICalPropertyIndex(c)};
            StripItemParserErrors(item);
            const ICalPropertyIndex& properties = item.properties;
            const bool isOverride = properties.First(ICAL_RECURRENCEID_PROPERTY) != nullptr;
            icalproperty* uidProperty = properties.First(ICAL_UID_PROPERTY);
            const char* uid = uidProperty ? icalproperty_get_uid(uidProperty) : nullptr;
            // Only a repeating item that is not itself an override defines a series. emplace keeps
            // the first entry, so a second series with the same UID does not change the all-day
            // flag.
            if (!isOverride && uid && properties.First(ICAL_RRULE_PROPERTY)) {
                icalproperty* dtstart = properties.First(ICAL_DTSTART_PROPERTY); // icalcomponent_get_dtstart's
                seriesAllDay.emplace(uid, dtstart && icalproperty_get_datetime_with_component(dtstart, c).is_date != 0);
            }
            (isOverride ? exceptions : series).push_back(std::move(item));
        }
    }
    for (PendingItem& item : exceptions)
        FitOverrideToSeries(item, seriesAllDay);
    // Zones go into the context before the first item is read, so that items can find them by
    // TZID. One that cannot be read is logged and the import continues.
    for (icalcomponent* zone : zones)
        if (!ImportICalTimeZone(context, zone))
            QLOG_LINE(DecodeICalText(icalcomponent_as_ical_string(zone)), 2);
    std::optional<ImportSaveBatch> saves;
    // With no store the batch stays empty and ImportOne gets a null pointer: items are read but
    // not saved.
    if (context.m_store)
        saves.emplace(*context.m_store);
    // Series are handed to the batch before overrides, whatever their order in the file, so an
    // override follows the series it belongs to.
    for (auto* pass : {&series, &exceptions}) {
        for (PendingItem& item : *pass) {
            const HRESULT hr = ImportOne(context, icalContext, item, saves ? &*saves : nullptr);
            if (hr != S_OK) {
                // What was read before the failure is stored, as it was when each item was stored at once.
                if (saves)
                    saves->Flush();
                return QLOG_ERROR(hr, CString());
            }
        }
    }
    if (saves)
        saves->Flush();
    return S_OK;
}

// ---- VTODO ----

int MapTaskPriority(int priority)
{
    // Folds iCalendar's 1 (highest) to 9 (lowest) into five levels: 1 gives 1, 2-3 give 2, 4-5
    // give 3, 6-7 give 4 and 8-9 give 5. Values outside that range fall to the middle level 3; 0
    // does not get here from ImportICalTask, which leaves the task's priority alone for it.
    if (priority == 1)
        return 1;
    if (priority == 2 || priority == 3)
        return 2;
    if (priority == 6 || priority == 7)
        return 4;
    if (priority == 8 || priority == 9)
        return 5;
    return 3;
}

// A DTSTART or DUE value as a local date-time (date part); false when it cannot be read.
bool ReadTaskDate(const CICalContext& icalContext, icalcomponent* component, icalproperty_kind kind,
                  icaltimetype& time, COleDateTime& date)
{
    // The time is converted before its date part is cut off, because the conversion can move it to
    // another day. The caller's time is changed too, and for DUE that value later becomes the
    // iteration start in ReadTaskRule.
    icalContext.ResolveTimeToUtc(component, kind, time);
    if (!ICalTimeToDateTime(time, date))
        return false;
    date = GetDatePart(date);
    return true;
}

// What ReadTaskDates found, passed on to ReadTaskRule. start and due mean something only when
// their flag is set; dueTime is the null time when there is no DUE, even if a due date was derived
// from a duration or the start.
struct TaskDates {
    bool hasStart = false, hasDue = false;
    COleDateTime start, due;
    icaltimetype dueTime = icaltime_null_time();
};

// The due date comes from DUE, else from the start plus DURATION, else, for a series, from the
// start itself. A date that is present but cannot be read refuses the whole task instead of
// importing it undated.
HRESULT ReadTaskDates(const CICalContext& icalContext, icalcomponent* component, CTaskObj& task, TaskDates& dates)
{
    icaltimetype start = icalcomponent_get_dtstart(component);
    if (!icaltime_is_null_time(start)) {
        if (!ReadTaskDate(icalContext, component, ICAL_DTSTART_PROPERTY, start, dates.start))
            return WarnAndRefuse(component);
        dates.hasStart = true;
    }
    icalproperty* due = FirstProperty(component, ICAL_DUE_PROPERTY);
    dates.dueTime = due ? icalproperty_get_due(due) : icaltime_null_time();
    if (!icaltime_is_null_time(dates.dueTime)) {
        if (!ReadTaskDate(icalContext, component, ICAL_DUE_PROPERTY, dates.dueTime, dates.due))
            return WarnAndRefuse(component);
        dates.hasDue = true;
    } else if (dates.hasStart) {
        // DURATION counts only when there is a start and no DUE. The start is already a bare date,
        // so a start on the 10th with P2D is due on the 12th, while PT12H stays on the 10th.
        // Negative durations are refused.
        if (icalproperty* p = FirstProperty(component, ICAL_DURATION_PROPERTY)) {
            const icaldurationtype duration = icalproperty_get_duration(p);
            COleDateTimeSpan span;
            if (duration.is_neg || !ICalDurationToSpan(duration, span))
                return WarnAndRefuse(component);
            dates.due = GetDatePart(dates.start + span);
            dates.hasDue = dates.due.GetStatus() == COleDateTime::valid;
        } else if (FirstProperty(component, ICAL_RRULE_PROPERTY)) {
            // A series needs a date to run from: without a due date it is due on its start.
            dates.due = dates.start;
            dates.hasDue = true;
        }
    }
    // The start is stored only together with a due date. A task with a start but no DUE, DURATION
    // or RRULE therefore ends up with neither date.
    if (dates.hasDue) {
        task.SetDueDate(dates.due);
        if (dates.hasStart)
            task.SetStartDate(dates.start);
    }
    return S_OK;
}

// Reads the RRULE into a pattern, checks what a task can hold and stores it. It needs the dates
// that ReadTaskDates set on the task and leaves the task without a recurrence when there is no
// rule. Refusals come back as skip codes, so they cost only this task.
HRESULT ReadTaskRule(icalcomponent* component, CTaskObj& task, const TaskDates& dates)
{
    TIME_ZONE_INFORMATION current{};
    GetTimeZoneInformation(&current);
    ICalRulePattern pattern;
    // Used as it is only when the task has no start date; otherwise it is overwritten with the
    // start date below.
    icaltimetype iterationStart = dates.dueTime;
    if (task.HasTaskStartDate()) {
        pattern.start = task.GetTaskStartDate();
        if (!DateTimeToICalTime(pattern.start, false, iterationStart))
            return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, task.GetStoredName());
    } else {
        // Without a start the series runs from its due date.
        pattern.start = task.HasDueDate() ? task.GetDueDate() : COleDateTime(0.0);
    }
    const int read = ReadRecurrenceRule(component, current, iterationStart, pattern);
    if (read == icalrule::kNoRule)
        return S_OK;
    // WarnAndRefuse is called here for its warning alone. The code returned tells a rule that was
    // understood but cannot be expressed from one that could not be read, and SkipReason words its
    // message by that difference.
    if (read != icalrule::kRead) {
        WarnAndRefuse(component);
        return read == icalrule::kInexpressible ? QRVN_E_ICAL_NOT_SUPPORTED : QRVN_E_ICAL_NOT_FORMATTED;
    }
    // Tasks work in whole days, so times left by the rule are cut off before the end is compared
    // with the start.
    pattern.start = GetDatePart(pattern.start);
    pattern.end = GetDatePart(pattern.end);
    // A yearly task rule is accepted only for every year; INTERVAL=2, for example, is reported as
    // not supported.
    if ((pattern.flags & recur::kKindMask) == recur::kYearly && pattern.interval != 1)
        return QRVN_E_ICAL_NOT_SUPPORTED;
    // Completion was set earlier from COMPLETED. A repeating task does not keep it, and the later
    // steps that ask IsCompleted then treat the task as open.
    if (task.IsCompleted())
        task.ClearCompleted();
    // Turns a count into an end date. A scratch task gets the same pattern without its end flags,
    // so that the search for the occurrence numbered by the count is not itself stopped by an end.
    // The real task then gets the original flags, the count and the computed date.
    if (pattern.flags & recur::kEndsAfterCount) {
        CTaskObj unended;
        unended.SetRecurrence(pattern.flags & ~(recur::kEndsAfterCount | recur::kHasEnd), BYTE(pattern.weekStart),
                              pattern.interval, BYTE(pattern.dayOfMonth), pattern.count, pattern.start, pattern.end);
        pattern.end = unended.GetNthOccurrence(pattern.start, pattern.count);
    }
    // An end before the start leaves no occurrences, so the task is refused instead of being
    // stored as an empty series.
    if ((pattern.flags & recur::kHasEnd) && pattern.end < pattern.start) {
        QLOG_ERROR(0, pattern.start.Format() + u" - " + pattern.end.Format());
        return QLOG_ERROR(QRVN_E_ITEMS_REFUSED, task.GetStoredName());
    }
    task.SetRecurrence(pattern.flags, BYTE(pattern.weekStart), pattern.interval, BYTE(pattern.dayOfMonth),
                       pattern.count, pattern.start, pattern.end);
    return S_OK;
}

// Applies the extension values that ForEachExtension reports, after the standard properties, so a
// status given here overrides what those led to.
void ReadTaskExtensions(CImportInfoICAL& context, icalcomponent* component, CTaskObj& task)
{
    ForEachExtension(component, [&](int code, const CString& value, int number) {
        if (code == icalx::kItemType) {
            ApplyItemTypeCategory(context, task, value, categoryflag::kForTasks);
        } else if (code == icalx::kLocked) {
            if (number == 1)
                task.SetStateFlags(itemstate::kLocked);
        } else if (code == icalx::kStatus) {
            // The file counts from 1 and the task from 0, so 1, 2, 4 and 5 are stored as 0, 1, 3
            // and 4. A 3 or any other number leaves the status as it is, and a completed task
            // keeps its own.
            if (!task.IsCompleted() && (number == 1 || number == 2 || number == 4 || number == 5))
                task.SetStatus(BYTE(number - 1));
        }
    });
}

// Must run after ReadTaskRule, which decides both whether the task is still completed and whether
// it is recurring. A completed task is left as it is, without looking at its alarms.
void ReadTaskReminder(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* component, CTaskObj& task)
{
    if (task.IsCompleted())
        return;
    COleDateTime date(0.0);
    // A date of 0.0 means no alarm, as does a false result; either switches the reminder off
    // without a date.
    if (!icalContext.GetAlarmTime(component, date) || double(date) == 0.0) {
        task.SetReminder(FALSE, nullptr);
        return;
    }
    BOOL on = TRUE;
    if (context.m_switchOffPastReminders) {
        // The limit is midnight seven days back: at 15:00 on the 10th it is 00:00 on the 3rd. An
        // alarm at 09:00 on the 3rd stays on, one on the 2nd is switched off.
        const COleDateTime limit = GetDatePart(GetCurrentDateTime() - COleDateTimeSpan(7.0));
        // A series keeps its reminder however old the first alarm is, since later occurrences may
        // still be due. When the reminder goes off, its date is still stored below.
        on = task.IsRecurring() || !(date < limit);
        if (on) {
            task.ClearSnoozeState();
            task.SetLatestReminderTime(limit);
        }
    }
    task.SetReminderDate(on, date);
}

// ---- VTIMEZONE ----

// A STANDARD or DAYLIGHT rule as a transition of a zone record; false when the record cannot hold it.
bool RuleToTransition(const icalrecurrencetype& rule, const icaltimetype& start, SYSTEMTIME& transition)
{
    // Left all zero when there is no rule: month 0 is how a Windows zone record says that there is
    // no change of time.
    transition = SYSTEMTIME{};
    if (rule.freq == ICAL_NO_RECURRENCE)
        return true;
    // A transition holds one month and one weekday position, so the rule must be yearly with
    // exactly one BYMONTH value.
    if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX ||
        rule.by_month[1] != ICAL_RECURRENCE_ARRAY_MAX)
        return false;
    const short day = rule.by_day[0];
    if (day == ICAL_RECURRENCE_ARRAY_MAX || rule.by_month_day[0] != ICAL_RECURRENCE_ARRAY_MAX)
        return false;
    // libical packs position and weekday into one number. For BYDAY=-1SU the position is -1 and
    // the weekday 1; a plain SU has position 0 and is refused below, as is a fifth weekday.
    const int position = icalrecurrencetype_day_position(day);
    const int weekday = int(icalrecurrencetype_day_day_of_week(day));
    if (weekday < 1 || weekday > 7 || !((position >= 1 && position <= 4) || position == -1) || rule.by_month[0] < 1 ||
        rule.by_month[0] > 12)
        return false;
    // libical counts weekdays from Sunday as 1, SYSTEMTIME from Sunday as 0, and week 5 in a zone
    // record means the last one. BYMONTH=10 with BYDAY=-1SU and a DTSTART at 03:00 becomes month
    // 10, weekday 0, week 5, hour 3.
    transition.wMonth = WORD(rule.by_month[0]);
    transition.wDayOfWeek = WORD(weekday - 1);
    transition.wDay = WORD(position == -1 ? 5 : position);
    transition.wHour = WORD(start.hour);
    transition.wMinute = WORD(start.minute);
    transition.wSecond = WORD(start.second);
    // A change in the last second of an hour is moved to its last millisecond, so 23:59:59 is
    // stored as 23:59:59.999. Other times get 0.
    transition.wMilliseconds = start.minute == 59 && start.second == 59 ? 999 : 0;
    return true;
}

// Cuts the name to 31 characters so that the 32-character field keeps its closing zero. The field
// is cleared as a whole first, so nothing of a longer earlier name remains.
void CopyName(WCHAR (&target)[32], const CString& name)
{
    std::memset(target, 0, sizeof(target));
    const CString cut = name.Left(31);
    std::memcpy(target, cut.GetString(), sizeof(WCHAR) * size_t(cut.GetLength()));
}

// Done also covers a VTIMEZONE without observances of the kind asked for. Refused means that
// needed values are missing or unreadable, Inexpressible that they were read but do not fit a zone
// record; ImportICalTimeZone builds a record from the file's definition only when the result is
// not Refused.
enum class ZoneRead { Done, Refused, Inexpressible };

struct Observance {
    icalcomponent* component = nullptr;
    // UTC offsets in seconds before and after the change, as libical gives them.
    int from = 0, to = 0;
    icaltimetype start{};
    icalrecurrencetype rule{};
    CString name;
};

// One kind of observance into the record: the one with the latest DTSTART defines the rules; a
// DAYLIGHT whose rule has ended gives only its bias and name. Observances the record cannot hold
// (RDATE lists, days of the month) matter only when they are the ones in force.
ZoneRead ReadObservances(icalcomponent* vtimezone, icalcomponent_kind kind, TIME_ZONE_INFORMATION& tzi, bool& any,
                         bool& hasName)
{
    Observance kept;
    for (icalcomponent* o = icalcomponent_get_first_component(vtimezone, kind); o;
         o = icalcomponent_get_next_component(vtimezone, kind)) {
        Observance read;
        read.component = o;
        COleDateTime startDate;
        // One unreadable observance refuses the whole kind, even if a later one would have been
        // the one in force.
        if (icalcomponent_count_errors(o) > 0 ||
            !ReadICalTimeZoneRule(o, icalcomponent_get_first_property(o, ICAL_TZOFFSETFROM_PROPERTY), read.from,
                                  read.to, read.start, read.rule, read.name) ||
            !ICalTimeToDateTime(read.start, startDate))
            return ZoneRead::Refused;
        // An ended DAYLIGHT is not a candidate for the rules, so no daylight transition comes from
        // it. If another DAYLIGHT is kept, its bias and name replace these after the loop.
        if (kind == ICAL_XDAYLIGHT_COMPONENT && !icaltime_is_null_time(read.rule.until)) {
            tzi.DaylightBias = -std::abs(read.to - read.from) / 60;
            CopyName(tzi.DaylightName, read.name);
            continue;
        }
        // The comparison is strict, so of two observances with the same DTSTART the first one
        // stays.
        if (!kept.component || icaltime_compare(read.start, kept.start) > 0)
            kept = read;
    }
    // Nothing to keep is no error here. The caller sees it by the any flag, which stays false.
    if (!kept.component)
        return ZoneRead::Done;
    SYSTEMTIME transition;
    if (icalcomponent_get_first_property(kept.component, ICAL_RDATE_PROPERTY) ||
        !RuleToTransition(kept.rule, kept.start, transition))
        return ZoneRead::Inexpressible;
    any = true;
    // libical's seconds become the record's minutes. From 7200 to 3600 the difference is 60, so
    // the daylight bias is -60.
    const int difference = std::abs(kept.to - kept.from) / 60;
    if (kind == ICAL_XSTANDARD_COMPONENT) {
        // A zone record's bias is what is added to local time to get UTC, so the sign turns: an
        // offset of 7200 gives -120 and one of -18000 gives 300.
        tzi.Bias = -kept.to / 60;
        tzi.StandardBias = 0;
        // Equal offsets: no daylight time, and no daylight bias, as the platform's own zone records
        // have it (so such a zone finds its system zone by rules).
        tzi.DaylightBias = -difference;
        tzi.StandardDate = transition;
        CopyName(tzi.StandardName, kept.name);
        hasName = !kept.name.IsEmpty();
    } else {
        tzi.DaylightBias = -difference;
        tzi.DaylightDate = transition;
        CopyName(tzi.DaylightName, kept.name);
    }
    return ZoneRead::Done;
}

// The first year from which the VTIMEZONE says nothing but the yearly rules a zone record holds: one
// STANDARD and at most one DAYLIGHT observance, each with a yearly RRULE without an end (or a STANDARD
// alone without a rule: one offset), no RDATE. From then on libical's expansion of the VTIMEZONE and the
// record made of it give the same offsets. 0 when the VTIMEZONE holds more than that.
int RulesAloneFromYear(icalcomponent* vtimezone)
{
    int latestStart = 0;
    int standards = 0, daylights = 0, ruled = 0;
    for (const icalcomponent_kind kind : {ICAL_XSTANDARD_COMPONENT, ICAL_XDAYLIGHT_COMPONENT}) {
        for (icalcomponent* o = icalcomponent_get_first_component(vtimezone, kind); o;
             o = icalcomponent_get_next_component(vtimezone, kind)) {
            ++(kind == ICAL_XSTANDARD_COMPONENT ? standards : daylights);
            icalproperty* dtstart = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
            // Without a DTSTART there is no year to start from, and an RDATE adds changes that a
            // yearly rule does not describe.
            if (!dtstart || icalcomponent_get_first_property(o, ICAL_RDATE_PROPERTY))
                return 0;
            if (icalproperty* rrule = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY)) {
                const icalrecurrencetype rule = icalproperty_get_rrule(rrule);
                // COUNT, UNTIL or a second RRULE would make the yearly pattern stop or vary, which
                // a zone record cannot express.
                if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.count != 0 || !icaltime_is_null_time(rule.until) ||
                    icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY))
                    return 0;
                ++ruled;
            }
            latestStart = std::max(latestStart, icalproperty_get_dtstart(dtstart).year);
        }
    }
    const bool yearlyPair = standards == 1 && daylights == 1 && ruled == 2;
    const bool oneOffset = standards == 1 && daylights == 0 && ruled == 0;
    // The year of the latest DTSTART is itself only partly covered, so the answer is the year
    // after it: a STANDARD from 1996 and a DAYLIGHT from 1981 give 1997.
    return (yearlyPair || oneOffset) && latestStart > 0 ? latestStart + 1 : 0;
}

// The earliest onset of the VTIMEZONE's observances (their DTSTART) and the offset of its latest one,
// RDATE onsets counted; false when an observance has no DTSTART or offset.
bool ReadDefinitionSpan(icalcomponent* vtimezone, icaltimetype& earliest, int& latestOffset)
{
    earliest = icaltime_null_time();
    icaltimetype latest = icaltime_null_time();
    for (const icalcomponent_kind kind : {ICAL_XSTANDARD_COMPONENT, ICAL_XDAYLIGHT_COMPONENT}) {
        for (icalcomponent* o = icalcomponent_get_first_component(vtimezone, kind); o;
             o = icalcomponent_get_next_component(vtimezone, kind)) {
            icalproperty* dtstart = icalcomponent_get_first_property(o, ICAL_DTSTART_PROPERTY);
            icalproperty* to = icalcomponent_get_first_property(o, ICAL_TZOFFSETTO_PROPERTY);
            if (!dtstart || !to)
                return false;
            const icaltimetype start = icalproperty_get_dtstart(dtstart);
            if (icaltime_is_null_time(earliest) || icaltime_compare(start, earliest) < 0)
                earliest = start;
            icaltimetype onset = start;
            for (icalproperty* r = icalcomponent_get_first_property(o, ICAL_RDATE_PROPERTY); r;
                 r = icalcomponent_get_next_property(o, ICAL_RDATE_PROPERTY)) {
                const icaldatetimeperiodtype value = icalproperty_get_rdate(r);
                // An RDATE may hold a period instead of a time; then the start of the period is
                // the onset.
                const icaltimetype time = icaltime_is_null_time(value.time) ? value.period.start : value.time;
                if (!icaltime_is_null_time(time) && icaltime_compare(time, onset) > 0)
                    onset = time;
            }
            // Observances are compared by their last onset, not by their DTSTART, so an older one
            // with a later RDATE can supply the offset. RRULE repetitions are not expanded here.
            if (icaltime_is_null_time(latest) || icaltime_compare(onset, latest) > 0) {
                latest = onset;
                latestOffset = icalproperty_get_tzoffsetto(to);
            }
        }
    }
    return !icaltime_is_null_time(earliest);
}

// Stores the day from which the file defines the zone. definedFrom stays as it was when the span
// cannot be read. Call it after the record has been replaced by a system zone, since that
// assignment overwrites the field.
void NoteDefinitionSpan(icalcomponent* vtimezone, TIME_ZONE_INFO_EX& record)
{
    icaltimetype earliest;
    int unused = 0;
    if (!ReadDefinitionSpan(vtimezone, earliest, unused))
        return;
    record.definedFrom[0] = earliest.year;
    record.definedFrom[1] = earliest.month;
    record.definedFrom[2] = earliest.day;
}

// Where the record cannot hold the file's VTIMEZONE and no zone of its name is known: the offset of the
// last change, every value converted by the file's definition (libical reads it as the file says).
bool MakeRecordOfDefinition(icalcomponent* vtimezone, const CString& tzid, TIME_ZONE_INFO_EX& record)
{
    icaltimetype earliest;
    int offset = 0;
    if (!ReadDefinitionSpan(vtimezone, earliest, offset))
        return false;
    // Starts from a fresh record because ReadObservances may already have filled in part of the
    // old one.
    record = TIME_ZONE_INFO_EX();
    // One fixed offset without daylight time: 19800 seconds (UTC+5:30) becomes a bias of -330
    // minutes. byDefinition makes the caller register the VTIMEZONE itself as the source for
    // conversions.
    record.tzi.Bias = -offset / 60;
    CopyName(record.tzi.StandardName, tzid);
    record.id = tzid;
    record.displayName = tzid;
    record.byDefinition = true;
    return true;
}

// The system zone that tzi.ini gives for a TZID.
const CTimeZoneInfoItem* TziNamedZone(const CTimeZoneInfoStorage* zones, const CString& tzid)
{
    if (!zones)
        return nullptr;
    const CString mapped = zones->ReadTziName(tzid);
    return mapped.IsEmpty() ? nullptr : zones->FindByName(mapped);
}

// The zone a VTIMEZONE names by its TZID, else by the location the library's writers add.
bool FindZoneOfNames(icalcomponent* vtimezone, const CString& tzid, TIME_ZONE_INFO_EX& zone)
{
    if (FindZoneForTzid(tzid, zone))
        return true;
    icalproperty* location = icalcomponent_get_first_property(vtimezone, ICAL_X_PROPERTY);
    // The first X-LIC-LOCATION decides; a failed lookup of its value is returned at once, without
    // trying further X- properties.
    for (; location; location = icalcomponent_get_next_property(vtimezone, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(location);
        if (name && std::strcmp(name, "X-LIC-LOCATION") == 0)
            return FindZoneForTzid(DecodeICalText(icalproperty_get_x(location)), zone);
    }
    return false;
}

} // namespace

// Reads until the parser has no more lines; a stream may hold several calendars. A skip code from
// one does not stop the next, and the code returned is that of the last calendar read, or S_OK
// when there was none.
HRESULT ImportICalFromParser(CImportInfoICAL& context, CICalContext& icalContext, icalparser* parser)
{
    QLOG_LINE(u"<src>", 1);
    HRESULT last = S_OK;
    bool more = true;
    ICalItemBound itemBound;
    while (more) {
        // The parser hands over each line it assembles; the caller frees it.
        char* line = icalparser_get_line(parser, ICalReadLine);
        // The null line that marks the end is still passed through the body once before the loop
        // stops.
        more = line != nullptr;
        if (LeaveOutOversizedLine(line, &context) || itemBound.LeaveOut(line, &context)) {
            icalmemory_free_buffer(line);
            continue;
        }
        icalcomponent* calendar = icalparser_add_line(parser, line);
        if (line)
            icalmemory_free_buffer(line);
        // libical gives back a component only when its outermost END has been read, so most lines
        // end here.
        if (!calendar)
            continue;
        if (IsItem(calendar)) {
            // A bare VEVENT or VTODO, as some programs hand over one item: read as the calendar it
            // stands for.
            icalcomponent* wrapper = icalcomponent_new(ICAL_VCALENDAR_COMPONENT);
            icalcomponent_add_component(wrapper, calendar);
            calendar = wrapper;
        }
        // The count moves from -1 to 0 once something to import is found, which keeps input
        // without any calendar apart from a calendar of which no item was stored.
        if (context.m_storedItemCount == -1)
            context.m_storedItemCount = 0;
        last = ImportICalCalendar(context, icalContext, calendar);
        // Frees the whole tree, including a bare item that was put into the wrapper above. Nothing
        // may hold on to its components after this.
        icalcomponent_free(calendar);
        if (!IsSkipCode(last))
            return QLOG_ERROR(last, CString());
    }
    return last;
}

// Sets up what reading needs and turns exceptions into codes, so that ImportICalFromParser has
// only HRESULTs to deal with. Markers outside the items are stripped here, those of each item in
// ImportComponents.
HRESULT ImportICalCalendar(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* calendar)
{
    // The code returned is a skip code, so a 1.0 calendar does not keep later calendars in the
    // stream from being read.
    if (IsVersionOne(calendar))
        return QLOG_ERROR(QRVN_E_ICAL_NOT_FORMATTED, u"1.0");
    StripParserErrorsOutsideItems(calendar);
    SetReferenceYear(icalContext, calendar);
    // Every value of the calendar converts by the computer's zone as it is now.
    const platform::LocalZoneHold localZone;
    // The destructor takes the context's reading flag back on each way out, including an exception
    // thrown by ImportComponents.
    struct Reading {
        explicit Reading(CImportInfoICAL& c) : context(c) { context.SetReadingCalendar(true); }
        ~Reading() { context.SetReadingCalendar(false); }
        CImportInfoICAL& context;
    } reading(context);
    try {
        return ImportComponents(context, icalContext, calendar);
    } catch (HRESULT code) {
        return QLOG_ERROR(code, CString());
    } catch (CDbStatus* status) {
        // The store's database failure ends the run with the database's code.
        const HRESULT code = status->GetCode();
        // The status is thrown as a pointer, so the handler owns it; its code is read before the
        // delete.
        delete status;
        return QLOG_ERROR(code, CString());
    } catch (...) {
        return QLOG_ERROR(QRVN_E_INTERNAL, CString());
    }
}

// Creates the object in holder, which owns it until the caller detaches it, and fills it from the
// component. On failure the holder may still contain a partly filled object, so the result has to
// be checked first.
HRESULT ImportICalComponent(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* component,
                            CNewObjContainer& holder, int& isException, COleDateTime& instanceDate,
                            DWORD& overrideFlags, const ICalPropertyIndex* properties)
{
    // Set before the switch because only the event reader receives it; tasks and unknown
    // components leave it at 0.
    overrideFlags = 0;
    switch (icalcomponent_isa(component)) {
    case ICAL_VEVENT_COMPONENT: {
        CEventObj* event = holder.NewEvent();
        if (!event)
            return QLOG_ERROR(E_OUTOFMEMORY, CString());
        // With an index the event reader can look properties up there; callers without one use the
        // overload that works from the component alone.
        if (properties)
            return ImportICalEvent(context, icalContext, component, *properties, *event, isException, instanceDate,
                                   overrideFlags);
        return ImportICalEvent(context, icalContext, component, *event, isException, instanceDate, overrideFlags);
    }
    case ICAL_VTODO_COMPONENT: {
        if (context.m_eventsOnly) {
            GetAppLog()->LogError(1, CString(), CString(), 2, __FILE__, __LINE__);
            return QRVN_E_ITEMS_REFUSED;
        }
        CTaskObj* task = holder.NewTask();
        if (!task)
            return QLOG_ERROR(E_OUTOFMEMORY, CString());
        // Tasks have no override handling: one with a RECURRENCE-ID is saved as an item of its
        // own, and ImportICalTask takes its GUID away.
        isException = importexception::kNone;
        return ImportICalTask(context, icalContext, component, *task);
    }
    default:
        QLOG_ERROR(HRESULT(icalcomponent_isa(component)), CString());
        return QRVN_E_ITEMS_REFUSED;
    }
}

// The order matters. Completion is set first because ReadTaskRule may clear it; extensions and
// reminder come after the rule because they ask IsCompleted and IsRecurring. A task refused over
// its dates or rule returns before those last steps.
HRESULT ImportICalTask(CImportInfoICAL& context, CICalContext& icalContext, icalcomponent* component, CTaskObj& task)
{
    task.SetGuid(DecodeICalText(icalcomponent_get_uid(component)));
    if (icalproperty* p = FirstProperty(component, ICAL_SUMMARY_PROPERTY))
        task.SetName(DecodeSingleLine(icalproperty_get_summary(p)));
    if (icalproperty* p = FirstProperty(component, ICAL_DESCRIPTION_PROPERTY))
        SetNotesFromText(task, DecodeMultiLine(icalproperty_get_description(p)));
    ApplyCategoryNames(context, task, DecodeSingleLine(GetICalCategories(component)), categoryflag::kForTasks);
    if (icalproperty* p = FirstProperty(component, ICAL_PRIORITY_PROPERTY)) {
        const int priority = icalproperty_get_priority(p);
        // iCalendar's 0 means that no priority was given, so the task's own default stays.
        if (priority != 0)
            task.SetPriority(MapTaskPriority(priority));
    }
    const COleDateTime completed = GetICalCompleted(component);
    // 0.0 stands for no completion date. Only COMPLETED marks the task as done here; a percentage
    // does not.
    if (double(completed) != 0.0) {
        task.MarkCompleted(GetDatePart(completed));
    } else {
        const int percent = GetICalPercentComplete(component);
        // Without a completion date, 100 percent is stored as 0, so an open task does not show
        // full progress; 40 stays 40.
        task.SetPercentComplete(BYTE(percent == 100 ? 0 : percent));
    }
    TaskDates dates;
    HRESULT hr = ReadTaskDates(icalContext, component, task, dates);
    if (hr == S_OK)
        hr = ReadTaskRule(component, task, dates);
    if (hr != S_OK)
        return hr;
    // The overridden occurrence carries the UID of its series. As it becomes a separate single
    // task, its GUID is emptied so that the two do not share one.
    if (!task.IsRecurring() && FirstProperty(component, ICAL_RECURRENCEID_PROPERTY))
        task.SetGuid(CString());
    ReadTaskExtensions(context, component, task);
    if (IsICalPrivate(component))
        task.SetAccess(itemaccess::kPrivate);
    ReadTaskReminder(context, icalContext, component, task);
    return S_OK;
}

// Gives the context a record for the file's TZID and returns 1, or 0 when none can be made. The
// observances are turned into rules first. Rules that fit a record are matched with the system
// zones, by name, by rules, then by tzi.ini; the others lead to a zone of that name or to the
// file's own definition.
int ImportICalTimeZone(CImportInfoICAL& context, icalcomponent* vtimezone)
{
    if (icalcomponent_count_errors(vtimezone) > 0)
        return 0;
    icalproperty* tzidProperty = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
    const CString tzid = DecodeICalText(tzidProperty ? icalproperty_get_tzid(tzidProperty) : nullptr);
    if (tzid.IsEmpty())
        return 0;
    // A TZID that the context already knows keeps its record; a second VTIMEZONE with the same
    // name is not read.
    if (context.FindTimeZone(tzid))
        return 1;
    const CTimeZoneInfoStorage* systemZones = GetCoreOptions()->timeZones.get();
    TIME_ZONE_INFO_EX record;
    bool anyStandard = false, anyDaylight = false, hasName = false;
    // STANDARD goes first: it sets the bias and a provisional daylight bias, which the DAYLIGHT
    // pass then replaces if there is one.
    ZoneRead read = ReadObservances(vtimezone, ICAL_XSTANDARD_COMPONENT, record.tzi, anyStandard, hasName);
    bool unusedName = false;
    if (read == ZoneRead::Done)
        read = ReadObservances(vtimezone, ICAL_XDAYLIGHT_COMPONENT, record.tzi, anyDaylight, unusedName);
    if (read != ZoneRead::Done || !anyStandard) {
        // Rules a zone record cannot hold (RDATE lists, days of the month) or cannot read: the zone of
        // that name, else the file's own definition (the times are well defined by it).
        if (FindZoneOfNames(vtimezone, tzid, record)) {
            // The items refer to the file's TZID, so the record found under another name must
            // carry that one.
            record.id = tzid;
        } else if (read == ZoneRead::Refused || !MakeRecordOfDefinition(vtimezone, tzid, record)) {
            // A refused VTIMEZONE lacks values its definition would need, so it is given up when
            // no zone of its name is known.
            return 0;
        }
        NoteDefinitionSpan(vtimezone, record);
        context.AddTimeZone(record);
        if (record.byDefinition)
            context.NoteZoneSource(tzid, vtimezone);
        return 1;
    }
    // The file's own rules are kept aside, because record may be replaced by a system zone below
    // and is compared with them at the end.
    const TIME_ZONE_INFORMATION rules = record.tzi;
    // A TZID that names a system zone of the same rules (as the program's own files have) keeps that zone;
    // otherwise the first system zone of these rules.
    const CTimeZoneInfoItem* named = systemZones ? systemZones->FindByName(tzid) : nullptr;
    if (named && !platform::SameZoneRules(named->m_tzi, record.tzi))
        named = nullptr;
    if (const CTimeZoneInfoItem* same = named ? named : systemZones ? systemZones->FindByRules(record.tzi) : nullptr) {
        // Replaces the whole record, names included, so the id and the fields taken from the
        // VTIMEZONE are set only after this choice.
        record = *same;
    } else if (const CTimeZoneInfoItem* named = TziNamedZone(systemZones, tzid)) {
        record = *named;
    } else {
        record.displayName = tzid;
        // Without a TZNAME in the STANDARD the TZID serves as the name, cut to 31 characters by
        // CopyName.
        if (!hasName)
            CopyName(record.tzi.StandardName, tzid);
    }
    record.id = tzid;
    record.rulesAloneFromYear = RulesAloneFromYear(vtimezone);
    NoteDefinitionSpan(vtimezone, record);
    context.AddTimeZone(record);
    // A zone found through tzi.ini is taken without comparing rules, so it can differ from the
    // file's. The VTIMEZONE is registered as the source only if the chosen record still has the
    // same rules.
    if (platform::SameZoneRules(record.tzi, rules))
        context.NoteZoneSource(tzid, vtimezone);
    return 1;
}

// Reads the raw values of one observance. Returns 0 when TZOFFSETFROM, TZOFFSETTO or DTSTART is
// missing, and offsetTo is then not written. TZNAME and RRULE are optional.
int ReadICalTimeZoneRule(icalcomponent* observance, icalproperty* offsetFromProperty, int& offsetFrom, int& offsetTo,
                         icaltimetype& start, icalrecurrencetype& rule, CString& name)
{
    // Clearing sets the frequency to none, which is how RuleToTransition recognizes an observance
    // without an RRULE.
    icalrecurrencetype_clear(&rule);
    name.Empty();
    offsetFrom = offsetFromProperty ? icalproperty_get_tzoffsetfrom(offsetFromProperty) : 0;
    icalproperty* to = icalcomponent_get_first_property(observance, ICAL_TZOFFSETTO_PROPERTY);
    icalproperty* dtstart = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
    start = dtstart ? icalproperty_get_dtstart(dtstart) : icaltime_null_time();
    if (!offsetFromProperty || !to || icaltime_is_null_time(start))
        return 0;
    offsetTo = icalproperty_get_tzoffsetto(to);
    if (icalproperty* tzname = icalcomponent_get_first_property(observance, ICAL_TZNAME_PROPERTY))
        name = DecodeICalText(icalproperty_get_tzname(tzname));
    if (icalproperty* rrule = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY))
        rule = icalproperty_get_rrule(rrule);
    return 1;
}

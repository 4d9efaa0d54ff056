// The event bodies sent to Google Calendar: the whole event with its reminders, extended properties
// and recurrence rule. Deleted and changed occurrences travel as occurrence resources, never as
// EXDATE lines.
#include "sync/CSyncStorageGoogleEvents.h"

#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/dates/SupportTimeZone.h"
#include "core/log/CLogMan.h"
#include "core/log/ResultCodesProgram.h"
#include "core/text/CWriterJSON.h"
#include "core/text/StringConversions.h"
#include "exchange/LibicalSupport.h"
#include "items/CCategoryMan.h"
#include "items/CEventObj.h"
#include "items/ItemFlags.h"
#include "online/Rfc3339Dates.h"
#include "richtext/RichTextConversion.h"
#include "sync/CSyncObj.h"
#include "sync/GoogleEventText.h"
#include "sync/GoogleZoneNames.h"

#include "core/libraries/LibicalLibrary.h"

#include <memory>
#include <string>

namespace {

// Counts reminder spans, not written elements: WriteReminders ignores the spans after this many
// and logs the original count.
constexpr int kMaxWrittenReminders = 5;
// This is 28 days of 1440 minutes. A longer reminder is shortened to it and not dropped, so one of
// 60 days (86400 minutes) is written as 40320.
constexpr long kMaxReminderMinutes = 40320;
// Stands before every key WriteExtendedProperties writes. Events already stored on Google keep the
// keys they were given, so a changed prefix would no longer match them.
constexpr char kPrefix[] = "X-VELMOORSOFT-";

void Text(CWriterJSON& writer, const char* name, const CString& value)
{
    writer.Name(name);
    writer.String(WideToUtf8(value.GetString()).GetString());
}

// Writes one end of the event. An all-day event gets a bare "date" such as 2024-05-03 and no zone,
// because it names a calendar day and not an instant. A timed one gets "dateTime" with its zone
// name.
void WriteTime(CWriterJSON& writer, const char* name, const COleDateTime& local, bool allDay, const CString& zoneName)
{
    writer.Name(name);
    writer.StartObject();
    if (!allDay)
        Text(writer, "timeZone", zoneName);
    Text(writer, allDay ? "date" : "dateTime", FormatRfc3339(local, allDay));
    writer.EndObject();
}

// Converts a local time for libical. An all-day value must not pass through UTC: midnight at two
// hours east of Greenwich would become 22:00 of the day before, and the date would be wrong.
icaltimetype DateOrUtc(const COleDateTime& local, bool allDay)
{
    const COleDateTime value = allDay ? local : LocalToUtcDateTime(local);
    icaltimetype time = icaltime_null_time();
    time.year = value.GetYear();
    time.month = value.GetMonth();
    time.day = value.GetDay();
    if (allDay) {
        time.is_date = 1;
    } else {
        time.hour = value.GetHour();
        time.minute = value.GetMinute();
        time.second = value.GetSecond();
        // The UTC zone makes libical print the time with a trailing Z. Without it the value would
        // be a floating time.
        time.zone = icaltimezone_get_utc_timezone();
    }
    return time;
}

// The n-th weekday entry of a pattern: Sunday when its bit is set, else the highest weekday bit.
bool NthWeekday(DWORD flags, short& entry)
{
    int weekday = 0;
    if (flags & recur::kSunday) {
        weekday = 1;
    } else {
        for (int day = 7; day >= 2; --day)
            if (flags & recur::WeekdayBit(day)) {
                weekday = day;
                break;
            }
    }
    // A pattern without a weekday bit is refused, and entry stays untouched, as it does when the
    // ordinal is unknown below.
    if (weekday == 0)
        return false;
    // Positions 1 to 4 count from the start of the month and -1 from its end. The second Tuesday
    // has weekday 3 and position 2, giving 3 + 16 = 19; the last Friday has weekday 6, giving -(8
    // + 6) = -14.
    int position = 0;
    switch (flags & recur::kOrdinalMask) {
    case recur::kFirst: position = 1; break;
    case recur::kSecond: position = 2; break;
    case recur::kThird: position = 3; break;
    case recur::kFourth: position = 4; break;
    case recur::kLast: position = -1; break;
    default: return false;
    }
    // libical's BYDAY entry: weekday + 8 x position, the last as -(8 + weekday).
    entry = short(position > 0 ? weekday + 8 * position : -(8 + weekday));
    return true;
}

// Translates the program's recurrence flags into a libical rule. The rule must come in cleared,
// because the entries not set here have to keep libical's end mark. False means the pattern has no
// translation, and WriteRecurrence then refuses the event.
bool FillRule(const CEventObj& event, icalrecurrencetype& rule)
{
    const DWORD flags = event.GetRecurrenceFlags();
    const DWORD form = flags & recur::kFormMask;
    rule.interval = short(event.GetInterval());
    // With a rule such as every second week, the week start decides which days belong together.
    // Here a Sunday counts with the Monday after it.
    rule.week_start = ICAL_SUNDAY_WEEKDAY;
    short entry = 0;
    switch (flags & recur::kKindMask) {
    case recur::kDaily:
        rule.freq = ICAL_DAILY_RECURRENCE;
        // The second daily form means working days: the entries run from Monday (2) to Friday (6),
        // and the interval is forced to 1 whatever the event holds.
        if (form == recur::kSecondForm) {
            for (int i = 0; i < 5; ++i)
                rule.by_day[i] = short(ICAL_MONDAY_WEEKDAY + i);
            rule.interval = 1;
        } else if (form != recur::kIntervalForm) {
            return false;
        }
        return true;
    case recur::kWeekly: {
        if (form != recur::kIntervalForm)
            return false;
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        // Days are packed from the front without gaps, since libical stops at the first unused
        // entry. A weekly pattern with no day at all is refused through the final count.
        int count = 0;
        // Monday first, Sunday last.
        for (int day : {2, 3, 4, 5, 6, 7, 1})
            if (flags & recur::WeekdayBit(day))
                rule.by_day[count++] = short(day);
        return count > 0;
    }
    case recur::kMonthly:
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        // The first form names a day of the month, so 15 gives BYMONTHDAY=15. The second form
        // names a weekday by position and goes through NthWeekday.
        if (form == recur::kIntervalForm) {
            rule.by_month_day[0] = short(event.GetDayOfMonth());
            return true;
        }
        if (form != recur::kSecondForm || !NthWeekday(flags, entry))
            return false;
        rule.by_day[0] = entry;
        return true;
    case recur::kYearly:
        rule.freq = ICAL_YEARLY_RECURRENCE;
        // The month comes from the start date in both yearly forms. A series that starts on 4 July
        // gets BYMONTH=7 and, in the first form, BYMONTHDAY=4.
        rule.by_month[0] = short(event.GetStartDate().GetMonth());
        if (form == recur::kIntervalForm) {
            rule.by_month_day[0] = short(event.GetStartDate().GetDay());
            return true;
        }
        if (form != recur::kSecondForm || !NthWeekday(flags, entry))
            return false;
        rule.by_day[0] = entry;
        return true;
    default:
        return false;
    }
}

} // namespace

// Lets libical print a temporary VEVENT and cuts the RRULE line out of it. The writer must stand
// inside the open event object, as the "recurrence" member is added to it. The record's
// kStartIsDate flag is brought in line with the event on the way.
HRESULT CSyncStorageGoogleEvents::WriteRecurrence(CSyncObj& record, const CEventObj& event, CWriterJSON& writer)
{
    ICalComponentPtr component(icalcomponent_new_vevent());
    if (!component)
        return 0;
    const bool allDay = event.IsAllDay() != FALSE;
    record.flags = allDay ? (record.flags | googleevents::kStartIsDate) : (record.flags & ~googleevents::kStartIsDate);
    // The component takes ownership of the properties added to it, so they are freed together with
    // it.
    icalcomponent_add_property(component.get(), icalproperty_new_dtstart(DateOrUtc(event.GetStart(), allDay)));
    icalcomponent_add_property(component.get(), icalproperty_new_dtend(DateOrUtc(event.GetEndTime(), allDay)));
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    if (!FillRule(event, rule))
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"pattern"), __FILE__, __LINE__);
    const DWORD flags = event.GetRecurrenceFlags();
    // A rule may hold COUNT or UNTIL but not both, so a set count wins and the end date is
    // ignored.
    if (flags & recur::kEndsAfterCount) {
        rule.count = event.GetOccurrenceCount();
    } else if (flags & recur::kHasEnd) {
        // A copy of the series without its end, so that the search for the last occurrence is not
        // limited by the very end date being checked.
        CEventObj unended;
        unended.SetTimes(event.GetTimes());
        unended.SetRecurrence(flags & ~(recur::kHasEnd | recur::kEndsAfterCount), event.GetFirstDayOfWeek(),
                              event.GetInterval(), event.GetDayOfMonth(), event.GetOccurrenceCount(),
                              event.GetStartDate(), event.GetEndDate());
        // The end date gets the time of day of the start, because an occurrence is compared as
        // date and time together.
        COleDateTime last = allDay ? GetDatePart(event.GetEndDate())
                                   : CombineDateAndTime(event.GetEndDate(), event.GetStartDate());
        if (!unended.IsOccurrenceDate(last)) {
            // UNTIL should be a real occurrence. A weekly Monday series at 09:00 that ends on
            // Wednesday 15 May 2024 gets Monday 13 May, 09:00. If no earlier occurrence is found,
            // the end date itself is used.
            COleDateTime previous;
            if (unended.GetPreviousOccurrence(last, previous))
                last = previous;
        }
        // In the start zone's time: UNTIL of a timed series is that occurrence's instant in UTC.
        COleDateTime localLast = last;
        if (!allDay && !ZoneTimeToLocalTime(&event.GetStartZone(), &localLast))
            return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"UNTIL"), __FILE__, __LINE__);
        // The value now stands in the computer's local time, which is what DateOrUtc expects. For
        // a start zone two hours ahead of UTC, 09:00 on 13 May ends as 20240513T070000Z.
        rule.until = DateOrUtc(allDay ? last : localLast, allDay);
    }
    icalcomponent_add_property(component.get(), icalproperty_new_rrule(rule));
    const std::string text = icalcomponent_as_ical_string(component.get());
    const std::string begin = "BEGIN:VEVENT\r\n", end = "END:VEVENT\r\n";
    const size_t at = text.find("RRULE:");
    const size_t lineEnd = at == std::string::npos ? std::string::npos : text.find("\r\n", at);
    // The printed text must be a complete VEVENT with a rule that is not empty. "RRULE:" has six
    // characters, so a line that ends at at + 6 has no content, and the event is refused rather
    // than sent without its recurrence.
    if (text.rfind(begin, 0) != 0 || text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) ||
        lineEnd == std::string::npos || lineEnd == at + 6)
        return EventFailure(QRVN_E_ITEMS_REFUSED, Utf8ToWide(text.c_str()), __FILE__, __LINE__);
    writer.Name("recurrence");
    writer.StartArray();
    // The property name stays in the string, for example RRULE:FREQ=DAILY, because Google's array
    // takes whole iCalendar lines.
    const std::string line = text.substr(at, lineEnd - at);
    writer.String(line.c_str(), unsigned(line.size()));
    writer.EndArray();
    return 0;
}

// Looks up the name by the zone's standard name. An unknown zone falls back to the computer's own
// zone, with a log line, so the body still names some zone.
CString CSyncStorageGoogleEvents::GoogleZoneName(const TIME_ZONE_INFORMATION& zone)
{
    CString name;
    const std::u16string_view standard = platform::ZoneRecordName(zone.StandardName);
    if (TimeZoneToZoneName(Zones(), CString(standard.data(), int(standard.size())), name))
        return name;
    QLOG_LINE(computerTimeZone, 2);
    return computerTimeZone;
}

// With remindersWritten at 0 the member is left out altogether. Otherwise it is written even for
// an event without a reminder, so that the calendar's default reminders do not apply to it.
void CSyncStorageGoogleEvents::WriteReminders(const CEventObj& event, CWriterJSON& writer)
{
    if (remindersWritten == 0)
        return;
    writer.Name("reminders");
    writer.StartObject();
    writer.Name("useDefault");
    // Google takes the text as well as the boolean; the program has always sent the text.
    writer.String("false");
    const CReminderSpanArray& spans = event.GetReminderSpans();
    if (event.IsReminderOn() && spans.GetSize() > 0) {
        int count = spans.GetSize();
        if (count > kMaxWrittenReminders) {
            QLOG_LINE(CString(std::to_string(count).c_str()) + u" -> 5", 2);
            count = kMaxWrittenReminders;
        }
        writer.Name("overrides");
        writer.StartArray();
        // A working copy of the method bits: e-mail and SMS are struck out once used, so they go
        // only with the first span. With e-mail and another bit set, spans of 10 and 60 minutes
        // give email 10, popup 10 and popup 60.
        int methods = remindersWritten;
        const auto element = [&writer](const char* method, long minutes) {
            writer.StartObject();
            writer.Name("method");
            writer.String(method);
            writer.Name("minutes");
            writer.Int(int(minutes));
            writer.EndObject();
        };
        for (int i = 0; i < count; ++i) {
            long minutes = WholeMinutes(spans[i]);
            if (minutes > kMaxReminderMinutes) {
                QLOG_LINE(CString(std::to_string(minutes).c_str()) + u" -> 40320", 2);
                minutes = kMaxReminderMinutes;
            }
            if (methods & googleevents::kEmail) {
                element("email", minutes);
                methods &= ~googleevents::kEmail;
            }
            if (methods & googleevents::kSms) {
                element("sms", minutes);
                methods &= ~googleevents::kSms;
            }
            // Any bit still set after the two above means a popup. With e-mail alone chosen, the
            // mask is empty after the first span and later spans write nothing.
            if (methods)
                element("popup", minutes);
        }
        writer.EndArray();
    }
    writer.EndObject();
}

// Builds the complete JSON of the event from the item and the record. The body is assigned only at
// the end, so it is empty after a failure. The call also changes the record: notesChecksum here,
// kStartIsDate in WriteRecurrence.
HRESULT CSyncStorageGoogleEvents::BuildEventBody(CSyncObj& record, CStringA& body)
{
    body.Empty();
    const CEventObj* event = record.item ? record.item->AsEvent() : nullptr;
    if (!event)
        return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"no event"), __FILE__, __LINE__);
    const bool allDay = event->IsAllDay() != FALSE;
    const CString startZone = GoogleZoneName(event->GetStartZone());
    // Equal standard names share one lookup, which also keeps the fallback of an unknown zone from
    // being logged twice.
    const CString endZone = platform::ZoneRecordName(event->GetStartZone().StandardName) ==
                                    platform::ZoneRecordName(event->GetEndZone().StandardName)
                                ? startZone
                                : GoogleZoneName(event->GetEndZone());
    CString description;
    if (!event->GetNotesRtf().IsEmpty()) {
        CStringA plain;
        if (!RtfToPlainText(event->GetNotesRtf().GetString(), plain, true))
            return EventFailure(QRVN_E_ITEMS_REFUSED, CString(u"description"), __FILE__, __LINE__);
        description = Utf8ToWide(plain.GetString());
        description.Replace(u"\r", u"\n");
    }
    // With no description sent there is no text for a checksum to describe, so an older one is
    // reset.
    if (description.IsEmpty())
        record.notesChecksum = 0;

    CWriterJSON writer;
    writer.StartObject();
    WriteTime(writer, "start", event->GetStart(), allDay, startZone);
    WriteTime(writer, "end", event->GetEndTime(), allDay, endZone);
    // Empty texts are left out. As a PUT replaces the whole event, a location cleared locally
    // disappears on Google in this way too.
    if (!event->GetStoredName().IsEmpty())
        Text(writer, "summary", event->GetStoredName());
    if (!event->GetLocation().IsEmpty())
        Text(writer, "location", event->GetLocation());
    if (!description.IsEmpty())
        Text(writer, "description", description);
    writer.Name("transparency");
    // One value feeds two members: 1 gives transparent and confirmed, 2 gives opaque and
    // tentative, and the rest give opaque and confirmed.
    writer.String(event->GetShowTimeAs() == 1 ? "transparent" : "opaque");
    writer.Name("status");
    writer.String(event->GetShowTimeAs() == 2 ? "tentative" : "confirmed");
    writer.Name("visibility");
    const int access = event->GetAccessCode();
    writer.String(access == itemaccess::kCodePrivate ? "private"
                  : access == itemaccess::kCodeSharedWithAll ? "public" : "default");
    // Zero and negative numbers are not sent. PutWholeEvent stores Google's number in the record
    // and calls this method again, which is how the repaired number reaches the body.
    if (record.sequence >= 1) {
        writer.Name("sequence");
        writer.Int(record.sequence);
    }
    // The three guest members are written only where they differ from Google's defaults, the same
    // defaults ReadBack assumes for missing members. Changing one side alone would turn an
    // unwritten permission into its opposite.
    if (record.flags & googleevents::kGuestsCanModify) {
        writer.Name("guestsCanModify");
        writer.Bool(true);
    }
    if (!(record.flags & googleevents::kGuestsCanInvite)) {
        writer.Name("guestsCanInviteOthers");
        writer.Bool(false);
    }
    if (!(record.flags & googleevents::kGuestsCanSeeGuests)) {
        writer.Name("guestsCanSeeOtherGuests");
        writer.Bool(false);
    }
    if (GSCC && record.colorId != 0)
        Text(writer, "colorId", CString(std::to_string(int(record.colorId)).c_str()));
    WriteReminders(*event, writer);
    WriteExtendedProperties(record, *event, writer);
    // A pattern that cannot be written ends the whole build. Sending the event without it would
    // turn the series into a single event.
    if (event->IsRecurring()) {
        const HRESULT hr = WriteRecurrence(record, *event, writer);
        if (hr != 0)
            return hr;
    }
    writer.EndObject();
    body = writer.GetResultString();
    return 0;
}

// Stores what Google has no member of its own for: category names, the lock and two options. When
// none applies, the member is left out, so no empty object is sent.
void CSyncStorageGoogleEvents::WriteExtendedProperties(const CSyncObj& record, const CEventObj& event,
                                                       CWriterJSON& writer)
{
    CString names;
    if (categories && event.GetCategories().GetSize() > 0)
        event.GetCategoryNames(*categories, names);
    const bool locked = event.HasStateFlags(itemstate::kLocked);
    // The option counts only for a recurring event, and the one below only while the reminder is
    // on. A flag left over from an earlier state is not sent.
    const bool countsAge = event.IsRecurring() && (event.GetRecurrenceFlags() & recur::kCountsAge);
    const bool dontShowIfOver = event.IsReminderOn() && (event.GetReminderFlags() & reminderflag::kDontShowIfOver);
    if (names.IsEmpty() && !locked && !countsAge && !dontShowIfOver)
        return;
    writer.Name("extendedProperties");
    writer.StartObject();
    // Shared properties are visible on the other attendees' copies, private ones only on this
    // calendar's copy. The flag comes from the organizer that ReadBack last saw.
    writer.Name(record.flags & googleevents::kOrganizerIsSelf ? "shared" : "private");
    writer.StartObject();
    // Joins the prefix to each key, so TAGS and the others cannot collide with properties that
    // other programs keep on the same event.
    const auto member = [&writer](const char* key, const CString& value) {
        Text(writer, (std::string(kPrefix) + key).c_str(), value);
    };
    if (!names.IsEmpty())
        member("TAGS", names);
    if (locked)
        member("LOCKED", u"1");
    if (countsAge)
        member("CALCAGE", u"1");
    if (dontShowIfOver)
        member("R-DSO", u"1");
    writer.EndObject();
    writer.EndObject();
}

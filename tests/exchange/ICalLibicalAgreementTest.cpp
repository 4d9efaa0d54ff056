// Calendars as other programs and servers write them, imported into a fresh database: the occurrences
// the stored events give must be the ones libical reads from the same text (its UTC instants, its
// expansion of the rules, 1970 to 2040), and the stored events written out again must give libical
// those occurrences once more, without error markers.
#include "exchange/ICalTestSupport.h"
#include "exchange/ImportSession.h"
#include "core/dates/SupportTimeZone.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalItemWriter.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

namespace {

using icaltest::Calendar;

// Used both for the program's local time and for libical's floating times. The two sides must
// agree on it, or the same event would give different keys.
constexpr const char* kComputerZone = "Europe/Berlin";
const COleDateTime kExpansionStart(1970, 1, 1, 0, 0, 0);
// Exclusive, and in step with the year limits in InRange and in the rule expansion below. If one
// changes, the others have to follow, or the two sets would differ at the edge.
const COleDateTime kExpansionEnd(2040, 1, 1, 0, 0, 0);

using Occurrences = std::set<std::string>;

std::string Text(const CString& text)
{
    return CStringA(text).GetString();
}

// A day as "D:20250105", an instant as "T:20250105T090000Z".
std::string DayKey(int year, int month, int day)
{
    char text[16];
    std::snprintf(text, sizeof(text), "D:%04d%02d%02d", year, month, day);
    return text;
}

// Reduces a libical time to a key that can be compared across zones: 10:00 on 20 March 2025 in
// Berlin becomes "T:20250320T090000Z".
std::string LibicalKey(icaltimetype time)
{
    // A date is a calendar day without a zone; converting it to UTC could move it to the day
    // before.
    if (time.is_date)
        return DayKey(time.year, time.month, time.day);
    // This also catches a value that has a TZID but no zone set by libical. The EXDATE and RDATE
    // values of the event cases are in UTC or in Europe/Berlin, so either way they come out as the
    // same instant.
    if (!time.zone)
        time.zone = icaltimezone_get_builtin_timezone(kComputerZone);   // floating: the computer's wall time
    const icaltimetype utc = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
    return std::string("T:") + icaltime_as_ical_string(utc);
}

bool InRange(icaltimetype time)
{
    return time.year >= 1970 && time.year < 2040;
}

// libical's expansion of every series (DTSTART, every RRULE, RDATE, less EXDATE), with the overrides in place
// of the occurrences they name (by day for an all-day series).
Occurrences LibicalOccurrences(const std::string& text)
{
    Occurrences found;
    icalcomponent* root = icalparser_parse_string(text.c_str());
    // The empty set cannot pass unnoticed, because the test insists that the expected set has
    // entries.
    if (!root)
        return found;
    // Both forms of the replaced occurrence's key are kept, as the kind of series that decides
    // between them may not be known yet when the override is read.
    struct Override {
        std::string uid, byTime, byDay, start;
    };
    // Applied only after the whole text has been read, since an override may stand before its
    // series.
    std::vector<Override> overrides;
    std::map<std::string, bool> seriesAllDay;
    for (icalcomponent* c = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); c;
         c = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        // libical returns null for a component without a UID, which a std::string must not be
        // built from.
        const std::string uid = icalcomponent_get_uid(c) ? icalcomponent_get_uid(c) : "";
        const icaltimetype start = icalcomponent_get_dtstart(c);
        if (icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype id = icalcomponent_get_recurrenceid(c);
            overrides.push_back({uid, LibicalKey(id), DayKey(id.year, id.month, id.day), LibicalKey(start)});
            // An override stands for one occurrence even if it repeats the series' RRULE, so its
            // rule is not expanded.
            continue;
        }
        seriesAllDay[uid] = start.is_date != 0;
        std::set<std::string> excluded;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY))
            excluded.insert(LibicalKey(icalproperty_get_exdate(p)));
        // DTSTART counts as an occurrence in its own right, whether or not a rule produces it.
        std::vector<icaltimetype> times{start};
        for (icalproperty* rrule = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); rrule;
             rrule = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            icalrecur_iterator* it = icalrecur_iterator_new(icalproperty_get_rrule(rrule), start);
            // A finite rule ends with a null time; an endless one is stopped by the year limit,
            // without which this loop would not end.
            for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t) && t.year < 2040;
                 t = icalrecur_iterator_next(it))
                times.push_back(t);
            icalrecur_iterator_free(it);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            // An RDATE is either a point in time or a period. For a period the time is null, and
            // its start is what counts as the occurrence.
            const icaldatetimeperiodtype value = icalproperty_get_rdate(p);
            times.push_back(icaltime_is_null_time(value.time) ? value.period.start : value.time);
        }
        // Exclusions apply to the start, the rules and the RDATEs alike. The set folds duplicates,
        // so two equal rules of five days still give five occurrences.
        for (const icaltimetype& t : times)
            if (InRange(t) && !excluded.count(LibicalKey(t)))
                found.insert(LibicalKey(t));
    }
    for (const Override& o : overrides) {
        // An all-day series has day keys, so an override named by midnight on 10 March in Berlin
        // has to remove "D:20250310"; its instant, "T:20250309T230000Z", would match nothing.
        found.erase(seriesAllDay[o.uid] ? o.byDay : o.byTime);
        found.insert(o.start);
    }
    // The results are plain strings, so nothing in them refers to the tree or to its zones any
    // more.
    icalcomponent_free(root);
    return found;
}

// The counterpart of LibicalKey for stored events. Their times are in the computer's local time,
// so an all-day event keeps its local day and a timed one is converted to UTC.
std::string StoredKey(const CEventObj& event, const COleDateTime& localStart)
{
    if (event.IsAllDay())
        return DayKey(localStart.GetYear(), localStart.GetMonth(), localStart.GetDay());
    return "T:" + Text(LocalToUtcDateTime(localStart).Format(u"%Y%m%dT%H%M%SZ"));
}

std::vector<int> StoredEventUids(importtest::ImportSession& session)
{
    std::vector<int> uids;
    const long long count = session.Query("SELECT COUNT(*) FROM EVENTS");
    // Query returns a single number, so the uids are fetched one row at a time. ROWS counts from
    // 1, hence i + 1, and the fixed order keeps a row from being read twice or missed.
    for (long long i = 0; i < count; ++i)
        uids.push_back(int(session.Query("SELECT UID FROM EVENTS ORDER BY UID ROWS " + std::to_string(i + 1) + " TO " +
                                         std::to_string(i + 1))));
    return uids;
}

// The occurrences of the stored events as a calendar shows them: moved ones where they lie, deleted
// ones not at all.
Occurrences StoredOccurrences(importtest::ImportSession& session)
{
    Occurrences found;
    for (int uid : StoredEventUids(session)) {
        const std::unique_ptr<CEventObj> event = session.LoadEvent(uid);
        if (!event->IsRecurring()) {
            found.insert(StoredKey(*event, event->GetStart()));
            continue;
        }
        COccurrenceCursor cursor;
        // A daily series over the 70 years of the window has about 25,570 occurrences, so the cap
        // is above what a pattern can give and only stops a cursor that fails to advance.
        for (int i = 0; i < 30000 && event->GetNextVisibleOccurrence(kExpansionStart, cursor); ++i) {
            COleDateTime start, end;
            // The cursor names the occurrence by its instance date; the actual times are asked for
            // separately because a changed occurrence may lie elsewhere.
            EXPECT_TRUE(event->GetOccurrenceTimes(cursor.instanceDate, start, end));
            if (!(start < kExpansionEnd))
                break;
            found.insert(StoredKey(*event, start));
        }
    }
    return found;
}

// The stored events written as one calendar, as the export writes them.
std::string ExportStored(importtest::ImportSession& session)
{
    // One context for the whole calendar, so that a zone announced for one event is also known
    // when later ones are written.
    CICalContext context;
    std::string zones, items;
    for (int uid : StoredEventUids(session)) {
        const std::unique_ptr<CEventObj> event = session.LoadEvent(uid);
        CStringA zoneText;
        // Has to come before the components are filled: the writer uses a TZID only for a zone the
        // context already knows and otherwise falls back to UTC.
        WriteEventTimeZones(context, *event, nullptr, zoneText);
        zones += zoneText.GetString();
        // Null writes the event or series itself, a pointer one changed occurrence of it.
        auto append = [&](const CEventInstance* occurrence) {
            icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
            EXPECT_EQ(FillEventComponent(context, nullptr, vevent, *event, occurrence), S_OK);
            items += icalcomponent_as_ical_string(vevent);
            icalcomponent_free(vevent);
        };
        append(nullptr);
        // Deleted occurrences need no component of their own, because the series lists them as
        // EXDATEs.
        for (int i = 0; i < event->GetExceptionCount(); ++i)
            if (!event->GetExceptionAt(i)->IsDeleted())
                append(event->GetExceptionAt(i));
    }
    // Zones and items were collected apart so that the VTIMEZONEs precede the events that refer to
    // them.
    return std::string(BuildCalendarHeader().GetString()) + zones + items + BuildCalendarFooter().GetString();
}

// Comparing text instead of sets makes a failure show both lists. The set is sorted, so equal sets
// give equal text.
std::string Joined(const Occurrences& set)
{
    std::string text;
    for (const std::string& key : set)
        text += key + " ";
    return text;
}

// This zone has no RRULE: its offset changes are single dates, into daylight time in March 2025
// and 2026 and back in October 2025. A reader that looks only for yearly rules would find none
// here.
const char* const kBerlinRdateZone =
    "BEGIN:VTIMEZONE\r\nTZID:Berlin Server Zone\r\nX-LIC-LOCATION:Europe/Berlin\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:20250330T020000\r\n"
    "RDATE:20250330T020000\r\nRDATE:20260329T020000\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:20251026T030000\r\n"
    "RDATE:20251026T030000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// A server's zone under a name no zone list knows, its changes given as dates only.
const char* const kUnknownRdateZone =
    "BEGIN:VTIMEZONE\r\nTZID:Server Zone 7\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:20241027T030000\r\n"
    "RDATE:20241027T030000,20251026T030000\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:20250330T020000\r\n"
    "RDATE:20250330T020000\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// An eastern American zone with its history: the rules of 1987 to 2006, then those of today.
const char* const kEasternWithHistory =
    "BEGIN:VTIMEZONE\r\nTZID:Eastern With History\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\nDTSTART:19870405T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU;UNTIL=20060402T070000Z\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:19671029T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL=20061029T060000Z\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\nDTSTART:20070311T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\nDTSTART:20071104T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// The first four fields are given for each case, the rest only where needed. As the values are
// positional, a case with a check must also spell out patternHoldsIt and logged.
struct Case {
    const char* name;
    std::string items;   // the calendar's inner lines
    // Rows can outnumber the UIDs, because an extra occurrence the series does not hold is stored
    // as an event of its own. In RdateOnlyFeedAndRdatesOnASeries, "rdates" gives its start and
    // three RDATEs, four rows. "seriesrdate" gives the series and 11 March 15:00, while 10 March
    // 08:00 is already one of its weekly dates. Together that makes six.
    int events;          // rows in EVENTS afterwards
    int tasks;
    bool patternHoldsIt = true;     // false: libical's expansion is more than the program can keep
    const char* logged = nullptr;   // a warning the run must have logged
    std::function<void(importtest::ImportSession&)> check = {};
};

// The lowest UID stands for the item stored first, which is the series itself where further
// meetings were split off from it. The table must have a row by then.
int FirstUid(importtest::ImportSession& session, const char* table)
{
    return int(session.Query(std::string("SELECT MIN(UID) FROM ") + table));
}

// The uid doubles as the summary. Calling this twice with the same uid, the second time with a
// RECURRENCE-ID, gives a series and its override. The lines must end with a line break of their
// own, or END:VEVENT would be glued to the last one.
std::string NamedEvent(const char* uid, const std::string& lines)
{
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nSUMMARY:" + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

// For "utcuntil" the limit is an instant, not a day. The series is at 20:00 in New York, which is
// 01:00 UTC on the following day. The occurrence of 5 January falls at 01:00 UTC on the 6th, after
// the limit of 00:30, so 4 January is the last one, although the limit is still 5 January in New
// York.
const std::vector<Case>& Cases()
{
    // Several series run across a clock change, where a fixed offset would give wrong instants.
    // "berlin", at 10:00 local time, is at 09:00 UTC on 20 and 27 March but at 08:00 on 3 and 10
    // April. "utcseries" is the reverse: it stays at 09:00 UTC, so its local time in Berlin moves
    // from 10:00 to 11:00 with 31 March.
    static const std::vector<Case> cases = {
        {"TzdataZoneWithoutVTimezone",
         NamedEvent("berlin", "DTSTART;TZID=Europe/Berlin:20250320T100000\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n") +
             NamedEvent("newyork", "DTSTART;TZID=America/New_York:20250301T090000\r\nDTEND;TZID=America/New_York:"
                              "20250301T100000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"),
         2, 0},
        {"WindowsZoneNameWithoutVTimezone",
         NamedEvent("windows", "DTSTART;TZID=W. Europe Standard Time:20250320T100000\r\nDURATION:PT1H\r\n"
                          "RRULE:FREQ=WEEKLY;COUNT=4\r\n"),
         1, 0},
        {"VTimezoneOfRdateLists",
         std::string(kBerlinRdateZone) +
             NamedEvent("rdatezone", "DTSTART;TZID=Berlin Server Zone:20250320T100000\r\nDURATION:PT1H\r\n"
                                "RRULE:FREQ=WEEKLY;COUNT=4\r\n"),
         1, 0},
        {"VTimezoneOfRdateListsUnderAnUnknownName",
         std::string(kUnknownRdateZone) +
             NamedEvent("summer", "DTSTART;TZID=Server Zone 7:20250715T100000\r\nDURATION:PT1H\r\n") +
             NamedEvent("winter", "DTSTART;TZID=Server Zone 7:20251115T100000\r\nDURATION:PT1H\r\n"),
         2, 0},
        {"VTimezoneWithHistoryAppliesTheRuleOfTheEventsYear",
         // 20 March 2005 was standard time under the rules of then (daylight time began on 3 April),
         // daylight time under today's; 2025 is today's rules either way.
         std::string(kEasternWithHistory) +
             NamedEvent("then", "DTSTART;TZID=Eastern With History:20050320T100000\r\nDURATION:PT1H\r\n") +
             NamedEvent("now", "DTSTART;TZID=Eastern With History:20250320T100000\r\nDURATION:PT1H\r\n"),
         2, 0},
        {"FaultyAlarmAndDescriptionValue",
         NamedEvent("faulty", "DTSTART:20250320T100000Z\r\nDURATION:PT1H\r\nDESCRIPTION;VALUE=FOO:notes\r\n"
                         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER;VALUE=TIME:100000\r\nEND:VALARM\r\n"),
         1, 0, true, "faulty Invalid VALUE type for property TRIGGER",
         [](importtest::ImportSession& session) {
             const auto event = session.LoadEvent(FirstUid(session, "EVENTS"));
             // The unknown VALUE type costs the description nothing; its text is kept. The alarm
             // with the faulty trigger is dropped, and the event itself stays.
             EXPECT_EQ(Text(event->GetNotesText()), "notes");
             EXPECT_FALSE(event->IsReminderOn());
         }},
        {"TwoEqualRules",
         NamedEvent("tworules", "DTSTART;TZID=Europe/Berlin:20250303T080000\r\nDURATION:PT1H\r\n"
                           "RRULE:FREQ=DAILY;COUNT=5\r\nRRULE:FREQ=DAILY;COUNT=5\r\n"),
         1, 0},
        {"TwoDifferentRulesLoseNoOccurrence",
         // The first rule is the pattern; the second one's occurrences it does not give are meetings of
         // their own (03-10 and 03-17; 03-03 is the series' own), less the one an EXDATE removes.
         NamedEvent("otherrule", "DTSTART;TZID=Europe/Berlin:20250303T080000\r\nDURATION:PT1H\r\n"
                            "RRULE:FREQ=DAILY;COUNT=5\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
                            "EXDATE;TZID=Europe/Berlin:20250324T080000\r\n"),
         3, 0, true, "otherrule RRULE FREQ=WEEKLY;COUNT=4",
         [](importtest::ImportSession& session) {
             // The series keeps only the five days of the first rule, 3 to 7 March. The weekly
             // dates 10 and 17 March are the other two of the three rows, and 24 March is
             // excluded.
             EXPECT_EQ(session.LoadEvent(FirstUid(session, "EVENTS"))->GetOccurrenceCount(), 5);
         }},
        {"RdateThatAnExdateRemoves",
         NamedEvent("removedrdate", "DTSTART;TZID=Europe/Berlin:20250303T080000\r\nDURATION:PT1H\r\n"
                               "RRULE:FREQ=WEEKLY;COUNT=3\r\nRDATE;TZID=Europe/Berlin:20250311T150000,20250312T150000\r\n"
                               "EXDATE;TZID=Europe/Berlin:20250311T150000\r\n") +
             NamedEvent("removedsingle", "DTSTART:20250310T090000Z\r\nDURATION:PT30M\r\n"
                                    "RDATE:20250312T090000Z\r\nEXDATE:20250312T090000Z\r\n"),
         3, 0},
        {"RdatePeriodsKeepTheirOwnLength",
         NamedEvent("periods", "DTSTART:20250310T090000Z\r\nDURATION:PT30M\r\n"
                          "RDATE;VALUE=PERIOD:20250501T120000Z/PT2H,20250502T120000Z/20250502T121500Z\r\n"),
         3, 0, true, nullptr,
         [](importtest::ImportSession& session) {
             // Durations are in days, hence the factor 24 * 60, and rounding removes the
             // floating-point remainder. A multiset would also show two meetings of equal length
             // as two.
             std::multiset<double> minutes;
             for (int uid : StoredEventUids(session))
                 minutes.insert(std::round(double(session.LoadEvent(uid)->GetDuration()) * 24 * 60));
             // 12:00 to 12:15 gives 15, the event's own DURATION 30, and PT2H 120. A period must
             // not inherit the 30 minutes of its event.
             EXPECT_EQ(minutes, (std::multiset<double>{15, 30, 120}));
         }},
        {"FloatingUntilOnAZonedSeries",
         NamedEvent("floatinguntil", "DTSTART;TZID=America/New_York:20250101T200000\r\nDURATION:PT1H\r\n"
                                "RRULE:FREQ=DAILY;UNTIL=20250105T210000\r\n"),
         1, 0},
        {"UntilEarlierInTheDayThanTheSeries",
         NamedEvent("utcuntil", "DTSTART;TZID=America/New_York:20250101T200000\r\nDURATION:PT1H\r\n"
                           "RRULE:FREQ=DAILY;UNTIL=20250106T003000Z\r\n") +
             NamedEvent("dayuntil", "DTSTART;TZID=Europe/Berlin:20250201T200000\r\nDURATION:PT1H\r\n"
                               "RRULE:FREQ=DAILY;UNTIL=20250205\r\n"),
         2, 0},
        {"RdateOnlyFeedAndRdatesOnASeries",
         NamedEvent("rdates", "DTSTART:20250310T090000Z\r\nDURATION:PT30M\r\nRDATE:20250312T090000Z,20250401T090000Z\r\n"
                         "RDATE;VALUE=PERIOD:20250501T120000Z/PT1H\r\n") +
             NamedEvent("seriesrdate", "DTSTART;TZID=Europe/Berlin:20250303T080000\r\nDURATION:PT1H\r\n"
                                  "RRULE:FREQ=WEEKLY;COUNT=3\r\nRDATE;TZID=Europe/Berlin:20250310T080000,"
                                  "20250311T150000\r\n"),
         6, 0},
        {"EndBeforeStart",
         NamedEvent("backwards", "DTSTART:20250310T090000Z\r\nDTEND:20250310T080000Z\r\n"), 1, 0, true, "DTEND backwards"},
        {"RuleThePatternCannotExpressBecomesItsMeetings",
         NamedEvent("hourly", "DTSTART:20250310T090000Z\r\nDURATION:PT15M\r\nRRULE:FREQ=HOURLY;COUNT=3\r\n"), 3, 0,
         true, "RRULE hourly",
         [](importtest::ImportSession& session) {
             const auto event = session.LoadEvent(FirstUid(session, "EVENTS"));
             // The pattern has no hourly form, so the meetings at 09:00, 10:00 and 11:00 UTC are
             // three plain events, and the first of them is no series.
             EXPECT_FALSE(event->IsRecurring());
             EXPECT_EQ(Text(LocalToUtcDateTime(event->GetStart()).Format(u"%Y%m%dT%H%M%S")), "20250310T090000");
         }},
        {"DayWithoutEnd",
         NamedEvent("day", "DTSTART;VALUE=DATE:20250310\r\n") +
             NamedEvent("dayequal", "DTSTART;VALUE=DATE:20250311\r\nDTEND;VALUE=DATE:20250311\r\n"),
         2, 0},
        {"OverrideCarryingTheSeriesRule",
         NamedEvent("override", "DTSTART;TZID=Europe/Berlin:20250303T080000\r\nDURATION:PT1H\r\n"
                           "RRULE:FREQ=DAILY;COUNT=5\r\n") +
             NamedEvent("override", "RECURRENCE-ID;TZID=Europe/Berlin:20250305T080000\r\n"
                               "DTSTART;TZID=Europe/Berlin:20250305T110000\r\nDURATION:PT1H\r\n"
                               "RRULE:FREQ=DAILY;COUNT=5\r\n"),
         1, 0},
        {"AllDayOverrideNamedByZonedMidnight",
         NamedEvent("allday", "DTSTART;VALUE=DATE:20250303\r\nDTEND;VALUE=DATE:20250304\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n") +
             NamedEvent("allday", "RECURRENCE-ID;TZID=Europe/Berlin:20250310T000000\r\nDTSTART;VALUE=DATE:20250311\r\n"
                             "DTEND;VALUE=DATE:20250312\r\n"),
         1, 0},
        {"SeriesAnchoredInUtcAcrossDaylightSaving",
         NamedEvent("utcseries", "DTSTART:20250310T090000Z\r\nDURATION:PT1H\r\nRRULE:FREQ=WEEKLY;COUNT=8\r\n"), 1, 0},
        {"RecurringTaskWithoutDue",
         "BEGIN:VTODO\r\nUID:task\r\nSUMMARY:task\r\nDTSTART;VALUE=DATE:20250310\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n"
         "END:VTODO\r\n",
         0, 1, true, nullptr,
         [](importtest::ImportSession& session) {
             const auto task = session.LoadTask(FirstUid(session, "TASKS"));
             EXPECT_TRUE(task->IsRecurring());
             // Without a DUE the start date serves as the due date, which gives the recurrence a
             // day to begin from.
             EXPECT_EQ(Text(task->GetDueDate().Format(u"%Y%m%d")), "20250310");
         }},
        {"RecurringTaskKeepsItsStart",
         "BEGIN:VTODO\r\nUID:task\r\nSUMMARY:task\r\nDTSTART;VALUE=DATE:20250310\r\nDUE;VALUE=DATE:20250312\r\n"
         "RRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VTODO\r\n",
         0, 1, true, nullptr,
         [](importtest::ImportSession& session) {
             const auto task = session.LoadTask(FirstUid(session, "TASKS"));
             EXPECT_TRUE(task->IsRecurring());
             // With both dates given, neither replaces the other: the two days between start and
             // due date are kept.
             EXPECT_EQ(Text(task->GetTaskStartDate().Format(u"%Y%m%d")), "20250310");
             EXPECT_EQ(Text(task->GetDueDate().Format(u"%Y%m%d")), "20250312");
         }},
    };
    return cases;
}

class ICalLibicalAgreement : public ::testing::TestWithParam<Case> {
protected:
    // Set up before the test body runs, so the computer's zone is already in place when the
    // session is created and the text is imported.
    icaltest::ScopedZones m_zones{kComputerZone};
};

TEST_P(ICalLibicalAgreement, StoredOccurrencesAreLibicalsAndSurviveTheExport)
{
    const Case& c = GetParam();
    const std::string text = Calendar(c.items);
    importtest::ImportSession session;
    CImportInfoICAL context;
    // Ends the case here, since a failed import leaves nothing worth comparing.
    ASSERT_EQ(session.ImportText(text, context), S_OK) << session.Log();
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), c.events) << session.Log();
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM TASKS"), c.tasks) << session.Log();

    if (c.logged)
        EXPECT_NE(session.Log().find(c.logged), std::string::npos) << c.logged << "\n" << session.Log();
    if (c.check)
        c.check(session);
    // Taken from the original text, not from the database, so both comparisons below are made
    // against libical's own reading.
    const Occurrences expected = LibicalOccurrences(text);
    // The task cases store no events, and LibicalOccurrences reads only VEVENT components, so
    // there is nothing to compare for them.
    if (c.events > 0 && c.patternHoldsIt) {
        // Without this, two empty sets would count as agreement.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(Joined(StoredOccurrences(session)), Joined(expected)) << session.Log();
        const std::string exported = ExportStored(session);
        // libical marks a property it cannot parse with an X-LIC-ERROR instead of failing, so the
        // markers have to be counted.
        EXPECT_EQ(icaltest::CountParserErrors(exported), 0) << exported;
        EXPECT_EQ(Joined(LibicalOccurrences(exported)), Joined(expected)) << exported;
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Constructs, ICalLibicalAgreement, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A rule the pattern cannot hold and that never ends: its first occurrences become meetings, and the
// rest is counted in the import's report rather than lost without a word.
TEST(ICalUnholdableRule, OccurrencesBeyondWhatIsMadeAreCounted)
{
    icaltest::ScopedZones zones{kComputerZone};
    const std::string text =
        Calendar(NamedEvent("endless", "DTSTART:20250310T090000Z\r\nDURATION:PT15M\r\nRRULE:FREQ=HOURLY\r\n"));
    importtest::ImportSession session;
    CImportInfoICAL context;
    ASSERT_EQ(session.ImportText(text, context), S_OK) << session.Log();
    // Making meetings stops at 500. The last one is 499 hours, or 20 days and 19 hours, after 10
    // March 09:00 UTC, which is 04:00 UTC on 31 March and explains the date in the message below.
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), 500);
    // The endless rest counts as one skipped item with one reason, not as one per lost occurrence.
    EXPECT_EQ(context.m_skippedItemCount, 1);
    // Has to stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(context.m_skipReasons.GetSize(), 1);
    EXPECT_NE(Text(context.m_skipReasons[0]).find("\"endless\": the occurrences after 2025-03-31"), std::string::npos)
        << Text(context.m_skipReasons[0]);
}

} // namespace

/*
 * Checks what the import makes of VEVENT text. A test wraps its property lines with Event and
 * Calendar, an import reads the result into a collecting store, and the test compares the stored
 * items, counters and log lines. The fixture sets the computer's zone to Berlin, on which the
 * expected local times depend: 10:00 UTC in early March is stored as a start at 11:00. An event
 * that cannot be used is skipped without failing the run, so an empty store can go with S_OK. The
 * last two tests call conversions directly and compare a shortcut with the longer way.
 */
#include "exchange/ICalTestSupport.h"
#include "core/dates/RecurrenceFlags.h"
#include "exchange/IImportItemStore.h"
#include "items/CCategoryMan.h"
#include "core/text/StringConversions.h"
#include "items/ItemFlags.h"
#include "support/CapturedAppLog.h"
#include "core/dates/SupportTimeZone.h"
#include "exchange/ICalConversions.h"
#include "exchange/ICalReaderSupport.h"

#include <climits>
#include <cstdlib>

namespace {

using icaltest::Calendar;
using icaltest::ImportRun;
using testsupport::Date;

// Wraps property lines into one VEVENT. The lines must bring their own line breaks, and the UID is
// fixed, so a calendar in these tests holds one such event.
std::string Event(const std::string& lines)
{
    return "BEGIN:VEVENT\r\nUID:event-1\r\nDTSTAMP:20250101T000000Z\r\n" + lines + "END:VEVENT\r\n";
}

class ICalEventReader : public ::testing::Test {
protected:
    icaltest::ScopedZones m_zones{"Europe/Berlin"};
    testsupport::CapturedAppLog m_log;
};

TEST_F(ICalEventReader, EventsWithoutUsableTimesAreRefused)
{
    // The reasons for refusal here are a missing start, a zone that cannot be resolved and a year
    // before the item range.
    const char* refused[] = {
        "SUMMARY:no start\r\n",
        "DTSTART;TZID=Nowhere Standard Time:20250303T100000\r\n",
        "DTSTART:14000303T100000Z\r\n",
    };
    for (const char* lines : refused) {
        ImportRun run(Calendar(Event(lines)));
        EXPECT_EQ(run.result, S_OK) << lines; // a skipped component does not end the run
        EXPECT_EQ(run.store.items.size(), 0u) << lines;
        EXPECT_EQ(run.context.m_skippedItemCount, 1) << lines;
    }
    // An end before the start keeps the meeting, without length, and says so.
    for (const char* lines : {"DTSTART:20250303T100000Z\r\nDTEND:20250303T090000Z\r\n",
                              "DTSTART:20250303T100000Z\r\nDURATION:-PT1H\r\n"}) {
        // A log of its own, so that a warning from the previous row cannot satisfy the check
        // below.
        testsupport::CapturedAppLog log;
        ImportRun run(Calendar(Event(lines)));
        ASSERT_EQ(run.store.items.size(), 1u) << lines;
        // Both the early DTEND and the negative DURATION come out as length zero instead of a
        // negative one.
        EXPECT_EQ(double(run.store.Event(0)->GetDuration()), 0.0) << lines;
        EXPECT_TRUE(log.Contains(" W ")) << lines;
    }
}

TEST_F(ICalEventReader, TimesKindsAndAllDay)
{
    // The first two rows have equal start and length; VALUE=DATE makes the event all-day, running
    // from midnight to midnight does not.
    const struct {
        const char* lines;
        BOOL allDay;
        COleDateTime start;
        COleDateTimeSpan duration;
    } cases[] = {
        {"DTSTART;VALUE=DATE:20250303\r\nDTEND;VALUE=DATE:20250304\r\n", TRUE, Date(2025, 3, 3), eventtest::Days(1)},
        {"DTSTART:20250303T000000\r\nDTEND:20250304T000000\r\n", FALSE, Date(2025, 3, 3), eventtest::Days(1)},
        {"DTSTART:20250303T100000Z\r\n", FALSE, Date(2025, 3, 3, 11), COleDateTimeSpan(0.0)},
        {"DTSTART:20250303T100000Z\r\nDURATION:PT90M\r\n", FALSE, Date(2025, 3, 3, 11), eventtest::Minutes(90)},
        // A floating time is the computer's wall time, not UTC.
        {"DTSTART:20250303T100000\r\nDTEND:20250303T110000\r\n", FALSE, Date(2025, 3, 3, 10), eventtest::Hours(1)},
        // A TZID without VTIMEZONE that is a system zone's display name.
        {"DTSTART;TZID=\"TOKYO\":20250303T180000\r\nDTEND:20250303T110000Z\r\n", FALSE, Date(2025, 3, 3, 10),
         eventtest::Hours(2)},
    };
    // The display name comes from the zone data, so the row carries a placeholder. The quotes
    // around it matter because a display name may hold a colon, which would end the parameter.
    const CString tokyo = m_zones.Zones().FindByName(u"Tokyo Standard Time")->m_strDisplayName;
    for (const auto& c : cases) {
        std::string lines = c.lines;
        if (lines.find("TOKYO") != std::string::npos)
            lines.replace(lines.find("TOKYO"), 5, CStringA(WideToUtf8(tokyo)).GetString());
        ImportRun run(Calendar(Event(lines)));
        ASSERT_EQ(run.store.items.size(), 1u) << lines << m_log.Text();
        const CEventObj* event = run.store.Event(0);
        EXPECT_EQ(event->IsAllDay(), c.allDay) << c.lines;
        // In the Tokyo row, 18:00 there is 09:00 UTC and 10:00 in Berlin; the end at 11:00 UTC is
        // 12:00, which gives the two hours.
        EXPECT_EQ(eventtest::Text(event->GetStart()), eventtest::Text(c.start)) << c.lines;
        EXPECT_NEAR(double(event->GetDuration()), double(c.duration), kDateTolerance) << c.lines;
    }
}

TEST_F(ICalEventReader, AStartOffItsRuleMovesToTheFirstOccurrence)
{
    // 5 March 2025 is a Wednesday, which BYDAY=MO,FR does not include; the next day that fits is
    // Friday the 7th. The end has to move along, so that 90 minutes remain.
    ImportRun run(Calendar(Event("DTSTART:20250305T100000\r\nDTEND:20250305T113000\r\n"
                                 "RRULE:FREQ=WEEKLY;BYDAY=MO,FR\r\n")));
    ASSERT_EQ(run.store.items.size(), 1u);
    const CEventObj* event = run.store.Event(0);
    EXPECT_EQ(eventtest::Text(event->GetStart()), eventtest::Text(Date(2025, 3, 7, 10)));
    EXPECT_EQ(event->GetDuration(), eventtest::Minutes(90));
    EXPECT_EQ(event->GetRecurrenceFlags(), recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kFriday);
    EXPECT_TRUE(m_log.Contains(" W ")) << m_log.Text();
}

TEST_F(ICalEventReader, RulesWithoutOccurrencesSkipTheEventRulesThatCannotBeHeldBecomeTheirMeetings)
{
    // UNTIL lies before DTSTART, so the rule yields no occurrence and the event is skipped, yet
    // the run succeeds.
    ImportRun ended(Calendar(Event("DTSTART:20250305T100000Z\r\nRRULE:FREQ=DAILY;UNTIL=20250301T000000Z\r\n")));
    EXPECT_EQ(ended.result, S_OK);
    EXPECT_EQ(ended.store.items.size(), 0u);
    // The first meeting keeps the event; the rule's others are meetings of their own: ten years of a
    // rule without end (March and September, 2025 to 2035), at most 500 of one with a count.
    const struct {
        const char* rule;
        size_t items;
    } cases[] = {{"RRULE:FREQ=YEARLY;BYMONTH=3,9\r\n", 21}, {"RRULE:FREQ=DAILY;COUNT=100000\r\n", 500}};
    for (const auto& [rule, items] : cases) {
        testsupport::CapturedAppLog log;
        ImportRun run(Calendar(Event(std::string("DTSTART:20250305T100000Z\r\n") + rule)));
        EXPECT_EQ(run.result, S_OK);
        // For BYMONTH=3,9 from 5 March 2025, two meetings a year from 2025 to 2034 make 20, and 5
        // March 2035 is the 21st; September 2035 lies past the ten years. The daily rule stops at
        // 500 of its 100000.
        ASSERT_EQ(run.store.items.size(), items) << rule;
        // The first item must have lost its rule, or its series would repeat the separate
        // meetings.
        EXPECT_FALSE(run.store.Event(0)->IsRecurring()) << rule;
        EXPECT_EQ(eventtest::Text(run.store.Event(0)->GetStart()), eventtest::Text(Date(2025, 3, 5, 11))) << rule;
        EXPECT_TRUE(log.Contains(" W RRULE ")) << rule << log.Text();
    }
}

TEST_F(ICalEventReader, CountAndUntilGiveTheEndOfTheSeries)
{
    ImportRun count(Calendar(Event("DTSTART:20250303T100000\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\n")));
    ASSERT_EQ(count.store.items.size(), 1u);
    EXPECT_TRUE(count.store.Event(0)->EndsAfterCount());
    EXPECT_EQ(count.store.Event(0)->GetOccurrenceCount(), 3);
    // The occurrences fall on 3, 10 and 17 March; the end date is the last of these days at 23:59.
    EXPECT_EQ(eventtest::Text(count.store.Event(0)->GetEndDate()), eventtest::Text(Date(2025, 3, 17, 23, 59)));

    ImportRun until(Calendar(Event("DTSTART:20250303T100000Z\r\nRRULE:FREQ=DAILY;UNTIL=20250310T100000Z\r\n")));
    ASSERT_EQ(until.store.items.size(), 1u);
    EXPECT_FALSE(until.store.Event(0)->EndsAfterCount());
    EXPECT_TRUE(until.store.Event(0)->HasEnd());
    // UNTIL is the exact moment of the last occurrence, 10 March at 10:00 UTC, but the stored end
    // covers the whole day.
    EXPECT_EQ(eventtest::Text(until.store.Event(0)->GetEndDate()), eventtest::Text(Date(2025, 3, 10, 23, 59)));
}

TEST_F(ICalEventReader, ExdatesDeleteOccurrencesByTimeOrByDay)
{
    // A series anchored in UTC stays in UTC: its instance dates are UTC times.
    const struct {
        const char* lines;
        COleDateTime deleted; // null: none
    } cases[] = {
        {"DTSTART:20250303T100000Z\r\nRRULE:FREQ=DAILY\r\nEXDATE:20250305T100000Z\r\n", Date(2025, 3, 5, 10)},
        {"DTSTART:20250303T100000Z\r\nRRULE:FREQ=DAILY\r\nEXDATE:20250305T120000Z\r\n", COleDateTime()},
        // A day names the occurrence of that day, whatever its time.
        {"DTSTART:20250303T100000Z\r\nRRULE:FREQ=DAILY\r\nEXDATE;VALUE=DATE:20250305\r\n", Date(2025, 3, 5, 10)},
        {"DTSTART;VALUE=DATE:20250303\r\nDTEND;VALUE=DATE:20250304\r\nRRULE:FREQ=DAILY\r\n"
         "EXDATE;VALUE=DATE:20250305\r\n",
         Date(2025, 3, 5)},
        // A floating EXDATE is wall time of the series' zone.
        {"DTSTART:20250303T100000\r\nRRULE:FREQ=DAILY\r\nEXDATE:20250305T100000\r\n", Date(2025, 3, 5, 10)},
    };
    for (const auto& c : cases) {
        ImportRun run(Calendar(Event(c.lines)));
        ASSERT_EQ(run.store.items.size(), 1u) << c.lines << m_log.Text();
        const CEventObj* event = run.store.Event(0);
        // A row that deletes nothing holds a default COleDateTime, whose value is zero, so the
        // value is tested as well as the status.
        if (c.deleted.GetStatus() == COleDateTime::valid && double(c.deleted) != 0) {
            ASSERT_EQ(event->GetExceptionCount(), 1) << c.lines;
            EXPECT_TRUE(event->GetExceptionAt(0)->IsDeleted());
            // A deleted occurrence stays as an exception marked deleted, under the date it had in
            // the series' own zone. That is why the UTC rows give 10:00 here and not 11:00.
            EXPECT_EQ(eventtest::Text(event->GetExceptionAt(0)->GetInstanceDate()), eventtest::Text(c.deleted)) << c.lines;
        } else {
            // 12:00 UTC is no occurrence of a 10:00 series, so the EXDATE matches nothing and
            // leaves no exception behind.
            EXPECT_EQ(event->GetExceptionCount(), 0) << c.lines;
        }
    }
    // An EXDATE in an unknown zone refuses the whole event; otherwise a cancelled meeting would
    // come back as a normal occurrence.
    ImportRun unreadable(Calendar(Event("DTSTART:20250303T100000Z\r\nRRULE:FREQ=DAILY\r\n"
                                        "EXDATE;TZID=Nowhere:20250305T100000\r\n")));
    EXPECT_EQ(unreadable.store.items.size(), 0u);
}

TEST_F(ICalEventReader, RecurrenceIdMakesAnExceptionOfASingleEvent)
{
    ImportRun timed(Calendar(Event("DTSTART:20250305T140000Z\r\nRECURRENCE-ID:20250305T100000Z\r\nSUMMARY:Moved\r\n"
                                   "LOCATION:There\r\n")));
    ASSERT_EQ(timed.store.items.size(), 1u);
    EXPECT_EQ(timed.store.items[0].isException, importexception::kByTime);
    EXPECT_EQ(eventtest::Text(timed.store.items[0].instanceDate), eventtest::Text(Date(2025, 3, 5, 10)));
    // The flags stand for SUMMARY and LOCATION, which the text gives; the start moved from 10:00
    // to 14:00 sets none.
    EXPECT_EQ(timed.store.items[0].overrideFlags, DWORD(occurrenceoverride::kName | occurrenceoverride::kLocation));

    ImportRun day(Calendar(Event("DTSTART;VALUE=DATE:20250306\r\nRECURRENCE-ID;VALUE=DATE:20250305\r\n")));
    ASSERT_EQ(day.store.items.size(), 1u);
    EXPECT_EQ(day.store.items[0].isException, importexception::kByDate);
    EXPECT_EQ(eventtest::Text(day.store.items[0].instanceDate), eventtest::Text(Date(2025, 3, 5)));

    // RRULE wins over RECURRENCE-ID: with both present the event stays a series and is not an
    // exception.
    ImportRun series(Calendar(Event("DTSTART:20250305T100000Z\r\nRRULE:FREQ=DAILY\r\nRECURRENCE-ID:20250305T100000Z\r\n")));
    ASSERT_EQ(series.store.items.size(), 1u);
    EXPECT_EQ(series.store.items[0].isException, importexception::kNone);
    EXPECT_TRUE(series.store.Event(0)->IsRecurring());
}

// A RECURRENCE-ID without a zone, as a series of floating times writes its overrides, is wall time of
// the event's zone, as DTSTART is: the override was refused and the occurrence kept its old time and
// subject after an import.
TEST_F(ICalEventReader, AFloatingRecurrenceIdIsWallTimeOfTheEventsZone)
{
    ImportRun floating(Calendar(Event("DTSTART:20250305T140000\r\nRECURRENCE-ID:20250305T100000\r\nSUMMARY:Moved\r\n")));
    ASSERT_EQ(floating.store.items.size(), 1u);
    EXPECT_EQ(floating.store.items[0].isException, importexception::kByTime);
    // 10:00 in Berlin in March is 09:00 UTC.
    EXPECT_EQ(eventtest::Text(floating.store.items[0].instanceDate), eventtest::Text(Date(2025, 3, 5, 9)));
    EXPECT_EQ(floating.store.items[0].overrideFlags, DWORD(occurrenceoverride::kName));
}

TEST_F(ICalEventReader, ExtensionPropertiesAndClass)
{
    // The defaults are 3 for both values, and a row changes one at most. Unknown words and numbers
    // out of range, such as 7 or 9, leave the default. The two importance properties count
    // differently: 1 is taken as 1, while the CDO values 0 and 2 become 4 and 2.
    const struct {
        const char* lines;
        int showTimeAs;
        int priority;
    } cases[] = {
        {"X-MICROSOFT-CDO-BUSYSTATUS:oof\r\n", 4, 3},
        {"X-MICROSOFT-CDO-BUSYSTATUS:away\r\n", 3, 3},
        {"X-VELMOORSOFT-SHOWTIMEAS:2\r\n", 2, 3},
        {"X-VELMOORSOFT-SHOWTIMEAS:7\r\n", 3, 3},
        {"X-VELMOORSOFT-IMPORTANCE:9\r\n", 3, 3},
        {"X-VELMOORSOFT-IMPORTANCE:1\r\n", 3, 1},
        {"X-MICROSOFT-CDO-IMPORTANCE:0\r\n", 3, 4},
        {"X-MICROSOFT-CDO-IMPORTANCE:2\r\n", 3, 2},
        {"x-velmoorsoft-importance:1\r\n", 3, 3}, // names compare exactly
        {"X-MICROSOFT-CDO-BUSYSTATUS:Tentative\r\n", 2, 3},
        {"X-MICROSOFT-CDO-BUSYSTATUS:free\r\n", 1, 3},
        // Words in other letters compare in their full capitals: a dotless i is an I there.
        {"X-MICROSOFT-CDO-BUSYSTATUS:tentat\xC4\xB1ve\r\n", 2, 3},
        {"X-MICROSOFT-CDO-BUSYSTATUS:fr\xC3\xA9" "e\r\n", 3, 3},
        {"X-VELMOORSOFT-BUSYSTATUS:free\r\n", 3, 3}, // a suffix under the other prefix
        {"X-MICROSOFT-CDO-BUSYSTATUSX:free\r\n", 3, 3},
        {"X-MICROSOFT-CDO-:free\r\n", 3, 3},
    };
    for (const auto& c : cases) {
        ImportRun run(Calendar(Event(std::string("DTSTART:20250303T100000Z\r\n") + c.lines)));
        ASSERT_EQ(run.store.items.size(), 1u) << c.lines;
        EXPECT_EQ(run.store.Event(0)->GetShowTimeAs(), c.showTimeAs) << c.lines;
        EXPECT_EQ(run.store.Event(0)->GetPriority(), c.priority) << c.lines;
    }
    // The age mark ends up in the recurrence flags, so this event is given an RRULE as well.
    ImportRun marked(Calendar(Event("DTSTART:20250303T100000Z\r\nCLASS:PRIVATE\r\nX-VELMOORSOFT-LOCKED:1\r\n"
                                    "RRULE:FREQ=YEARLY\r\nX-VELMOORSOFT-CALCAGE:1\r\n")));
    ASSERT_EQ(marked.store.items.size(), 1u);
    EXPECT_TRUE(marked.store.Event(0)->IsPrivate());
    EXPECT_TRUE(marked.store.Event(0)->HasStateFlags(itemstate::kLocked));
    EXPECT_TRUE(marked.store.Event(0)->GetRecurrenceFlags() & recur::kCountsAge);
}

TEST_F(ICalEventReader, CategoriesAreEnabledOrCreatedOnce)
{
    CCategoryMan categories;
    CCategoryObj home;
    home.m_uid = 7;
    home.SetName(u"Home");
    // Home exists for contacts alone, so the import has to add the events flag to it instead of
    // creating a second Home.
    home.m_flags = categoryflag::kForContacts;
    categories.AddOrUpdate(home);
    ImportRun run(Calendar(Event("DTSTART:20250303T100000Z\r\nCATEGORIES:Work,work\r\nCATEGORIES:Home\r\n")), &categories);
    ASSERT_EQ(run.store.items.size(), 1u);
    const CEventObj* event = run.store.Event(0);
    // Work and work are one category, so three names give two entries.
    EXPECT_EQ(event->GetCategories().GetSize(), 2);
    EXPECT_EQ(categories.GetCount(), 2);
    EXPECT_EQ(run.context.m_categoryWriteCount, 2); // Work created, Home widened to events
    EXPECT_TRUE(categories.FindCategory(7)->m_flags & categoryflag::kForEvents);
    EXPECT_EQ(event->GetPrimaryCategoryUid(), UINT(event->GetCategories()[0]));
}

TEST_F(ICalEventReader, TextsAreUtf8OrElseWindows1252)
{
    // The second text is not valid UTF-8: E9 needs continuation bytes after it, but a space
    // follows. The value is then read as windows-1252, where E9 is an e with an acute accent and
    // 80 is the euro sign.
    const struct {
        const char* summary;
        const char16_t* name;
    } cases[] = {
        {"Caf\xC3\xA9 \xE2\x98\x95", u"Caf\u00E9 \u2615"},
        {"Caf\xE9 \x80", u"Caf\u00E9 \u20AC"},
        {"tab\there", u"tab\there"},
    };
    for (const auto& c : cases) {
        ImportRun run(Calendar(Event(std::string("DTSTART:20250303T100000Z\r\nSUMMARY:") + c.summary + "\r\n")));
        ASSERT_EQ(run.store.items.size(), 1u) << c.summary;
        EXPECT_EQ(run.store.Event(0)->GetStoredName(), CString(c.name)) << c.summary;
    }
}

TEST_F(ICalEventReader, ItemTypeNamesACategory)
{
    CCategoryMan categories;
    ImportRun run(Calendar(Event("DTSTART:20250303T100000Z\r\nCATEGORIES:Work\r\n"
                                 "X-VELMOORSOFT-ITEMTYPE:Birth;day\r\nX-VELMOORSOFT-ITEMTYPE:Work\r\n")),
                  &categories);
    ASSERT_EQ(run.store.items.size(), 1u);
    ASSERT_EQ(categories.GetCount(), 2);
    // Work from CATEGORIES stands first, then the item type, whose semicolon has become a space.
    // The second item type finds Work and creates nothing.
    EXPECT_EQ(categories.GetAt(1)->GetName(), CString(u"Birth day"));
    EXPECT_EQ(run.store.Event(0)->GetCategories().GetSize(), 2);
    EXPECT_EQ(run.store.Event(0)->GetPrimaryCategoryUid(), categories.GetAt(0)->m_uid);
}

TEST_F(ICalEventReader, RemindersOfPastEventsAreSwitchedOffWhenAsked)
{
    // Both starts are past on 20 March: the one eight days back loses its reminder, the one six
    // days back keeps it.
    eventtest::ScopedClock now(2025, 3, 20);
    const struct {
        const char* start;
        BOOL on;
    } cases[] = {{"20250312T100000Z", FALSE}, {"20250314T100000Z", TRUE}};
    for (const auto& c : cases) {
        // The store is declared before the context that points to it, so it outlives the context.
        // The import is started by hand because the switch for past reminders has to be set on the
        // context first.
        icaltest::CollectingStore store;
        CImportInfoICAL context;
        context.m_store = &store;
        context.m_switchOffPastReminders = 1;
        CICalContext icalContext;
        const std::string text = Calendar(Event(std::string("DTSTART:") + c.start +
                                                "\r\nBEGIN:VALARM\r\nTRIGGER:-PT15M\r\nACTION:DISPLAY\r\n"
                                                "END:VALARM\r\nBEGIN:VALARM\r\nTRIGGER:PT15M\r\nACTION:DISPLAY\r\n"
                                                "END:VALARM\r\n"));
        ASSERT_EQ(icaltest::ImportText(context, icalContext, text), S_OK);
        ASSERT_EQ(store.items.size(), 1u);
        EXPECT_EQ(store.Event(0)->IsReminderOn(), c.on) << c.start;
        // Switching the reminder off keeps its lead time, so both rows expect the 15 minutes.
        ASSERT_EQ(store.Event(0)->GetReminderSpans().GetSize(), 1); // one lead time, whatever its sign
        EXPECT_EQ(store.Event(0)->GetReminderSpans()[0], eventtest::Minutes(15));
    }
}

} // namespace

namespace {

// Unlike Event, this adds no DTSTAMP of its own, so the event has just the stamps under test; the
// UID differs so that items can be paired up.
std::string Stamped(const char* uid, const char* stamps)
{
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\n" + stamps + "DTSTART:20250303T100000Z\r\nEND:VEVENT\r\n";
}

} // namespace

// A calendar's reading keeps the stamps it read (the items of a file mostly share the moment of its
// export): every item still gets what it gets read alone, whether its stamps repeat the last item's,
// differ, float, stand for no date or cannot be read.
TEST_F(ICalEventReader, StampsReadInACalendarAreThoseReadAlone)
{
    // Neighbours are chosen to catch a stamp reused wrongly: b repeats a's stamps, c's DTSTAMP is
    // one second later, d has the digits of c's without the Z, and the LAST-MODIFIED of g and h
    // differ in the Z alone. 01:00 UTC on 27 October 2024 is the moment Berlin leaves daylight
    // time.
    const std::string events[] = {
        Stamped("a", "DTSTAMP:20250101T120000Z\r\nCREATED:20240301T080000Z\r\n"),
        Stamped("b", "DTSTAMP:20250101T120000Z\r\nCREATED:20240301T080000Z\r\nLAST-MODIFIED:20240702T090000Z\r\n"),
        Stamped("c", "DTSTAMP:20250101T120001Z\r\nCREATED:18991230T000000Z\r\nLAST-MODIFIED:20240702T090000Z\r\n"),
        Stamped("d", "DTSTAMP:20250101T120001\r\nCREATED:18991230T000000Z\r\n"),
        Stamped("e", "DTSTAMP:99991231T120000Z\r\n"),
        Stamped("f", "DTSTAMP:99991231T120000Z\r\n"),
        Stamped("e2", "DTSTAMP:14000101T000000Z\r\n"),
        Stamped("g", "DTSTAMP:20250101T120000Z\r\nLAST-MODIFIED:20241027T010000Z\r\n"),
        Stamped("h", "DTSTAMP:20250101T120000Z\r\nLAST-MODIFIED:20241027T010000\r\n"),
    };
    std::string all;
    for (const std::string& event : events)
        all += event;
    ImportRun together(Calendar(all));
    // Advances separately from the events, because a refused one leaves no item in the shared
    // store.
    size_t next = 0;
    for (const std::string& event : events) {
        // A run of its own has no stamps kept from an earlier event and so gives the reference
        // values.
        ImportRun alone(Calendar(event));
        ASSERT_LE(alone.store.items.size(), 1u);
        if (alone.store.items.empty())
            continue; // refused alone, and so in the calendar (the count below)
        ASSERT_LT(next, together.store.items.size()) << event;
        const CEventObj* read = together.store.Event(next++);
        const CEventObj* single = alone.store.Event(0);
        EXPECT_EQ(CStringA(read->GetGuid()), CStringA(single->GetGuid()));
        EXPECT_EQ(platform::FileTimeToTicks(read->GetCreated()), platform::FileTimeToTicks(single->GetCreated())) << event;
        EXPECT_EQ(platform::FileTimeToTicks(read->GetModified()), platform::FileTimeToTicks(single->GetModified())) << event;
    }
    // No item may be left over, so an event refused alone was refused in the calendar too.
    EXPECT_EQ(next, together.store.items.size());
    EXPECT_EQ(next, 7u); // the two of the year 9999 (past the items' range) refused
}

// The reader takes a zone conversion's result as whole seconds in the item range without splitting it
// again: splitting any result into its fields and making it again of them gives the same value, and the
// range check of the one is the range check of the other.
TEST_F(ICalEventReader, ZoneConversionsGiveWholeSeconds)
{
    // The zones cover both hemispheres, a half-hour daylight shift (Lord Howe) and a zone twelve
    // hours behind UTC, so that results also change their date.
    const TIME_ZONE_INFORMATION zones[] = {
        m_zones.Record(u"Eastern Standard Time"),     m_zones.Record(u"W. Europe Standard Time"),
        m_zones.Record(u"AUS Eastern Standard Time"), m_zones.Record(u"Lord Howe Standard Time"),
        m_zones.Record(u"Tokyo Standard Time"),       m_zones.Record(u"Dateline Standard Time"),
    };
    int checked = 0;
    for (const TIME_ZONE_INFORMATION& zone : zones) {
        for (const int year : {1602, 1850, 1899, 1900, 1990, 2025, 2026, 2100, 9999}) {
            for (int day = 0; day < 366; day += 5) {
                for (const int second : {0, 1, 59, 3599, 3600, 7199, 37777, 86399}) {
                    // Adding a span lets day run through the year without month arithmetic. The
                    // seconds are split for the constructor: 37777 is 10:29:37.
                    const COleDateTime wall = COleDateTime(year, 1, 1, 0, 0, 0) +
                                              COleDateTimeSpan(day, second / 3600, second / 60 % 60, second % 60);
                    // The first two entries are converted in place below and so start as the wall
                    // time; the third takes it as UTC and is finished here.
                    COleDateTime results[3] = {wall, wall, UtcToLocalDateTime(wall)};
                    COleDateTime utc;
                    const bool converted[3] = {ZoneTimeToUtcAndLocalTime(&zone, &results[0], &utc),
                                               ZoneTimeToLocalTime(&zone, &results[1]), true};
                    for (int i = 0; i < 3; ++i) {
                        if (!converted[i])
                            continue;
                        SYSTEMTIME fields;
                        // A date after the year 9999 cannot be split, such as 1 January 9999 plus
                        // 365 days. The range check has to reject it as well, since the reader
                        // relies on that check alone.
                        if (!results[i].GetAsSystemTime(fields)) {
                            EXPECT_FALSE(IsInICalItemRange(results[i])) << eventtest::Text(wall) << " " << i;
                            continue;
                        }
                        COleDateTime again;
                        const bool inRange = ICalFieldsToDateTime(fields.wYear, fields.wMonth, fields.wDay,
                                                                  fields.wHour, fields.wMinute, fields.wSecond, again);
                        EXPECT_EQ(inRange, IsInICalItemRange(results[i])) << eventtest::Text(wall) << " " << i;
                        // Compared exactly, without a tolerance, so that a leftover fraction of a
                        // second shows up. The values must agree even where the range check fails.
                        EXPECT_EQ(again.m_dt, results[i].m_dt) << eventtest::Text(wall) << " " << i;
                        ++checked;
                    }
                }
            }
        }
    }
    // The loops try 95904 results: 6 zones, 9 years, 74 days, 8 times and 3 conversions. The bound
    // keeps the test from passing when too few of them were checked.
    EXPECT_GT(checked, 30000);
}

// An extension's number is read from the library's bytes as from their decoded text: digits, signs and
// spaces are ASCII in UTF-8 and windows-1252 alike.
TEST_F(ICalEventReader, ExtensionNumbersAreReadFromTheLibrarysText)
{
    // Some literals are split after a hex escape because the digit that follows would otherwise be
    // read as part of the escape.
    const char* texts[] = {"1", "  2", "-3", "+4x", "x5", "", "\t6", "99999999999", "-99999999999", "7\xC3\xA9",
                           "\xE9" "8", "0012", " \xC2\xA0" "9"};
    for (const char* text : texts) {
        // strtol skips leading spaces and stops at the first character that does not fit: +4x
        // gives 4, x5 and the empty text give 0.
        const long wide = std::strtol(WideToUtf8(DecodeICalText(text)).GetString(), nullptr, 10);
        // long can be wider than int, so 99999999999 is cut to INT_MAX here; the reader must do
        // the same and not wrap.
        const int expected = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : int(wide);
        EXPECT_EQ(ReadICalNumber(text), expected) << text;
    }
    EXPECT_EQ(ReadICalNumber(nullptr), 0);
}

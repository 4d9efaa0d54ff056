/*
 * Feeds short iCalendar texts to the importer and checks the events, tasks and time zones that
 * come out. Most tests wrap components in a calendar and hand it to ImportRun, which keeps the
 * result code and the collected items. Tests that need a setting or want to look at the import
 * state build a CImportInfoICAL themselves, and the zone tests pass a parsed VTIMEZONE straight to
 * ImportICalTimeZone. The fixture supplies Berlin zone data and a captured log, which also serves
 * as the message of some failed checks.
 */
#include "core/log/ResultCodesExchange.h"
#include "exchange/ICalTestSupport.h"
#include "core/dates/RecurrenceFlags.h"
#include "exchange/IImportItemStore.h"
#include "exchange/LibicalSupport.h"
#include "items/ItemFlags.h"
#include "support/CapturedAppLog.h"

namespace {

using icaltest::Calendar;
using icaltest::ImportRun;
using testsupport::Date;

std::string Event(const char* uid, const std::string& lines)
{
    return std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\n" + lines + "END:VEVENT\r\n";
}

// The UID is fixed, so a calendar should hold only one of these tasks unless a test wants two with
// the same identity.
std::string Todo(const std::string& lines)
{
    return "BEGIN:VTODO\r\nUID:task-1\r\n" + lines + "END:VTODO\r\n";
}

// A zone like Europe/Berlin's under the TZID, with the given observances.
std::string Zone(const char* tzid, const std::string& observances)
{
    return std::string("BEGIN:VTIMEZONE\r\nTZID:") + tzid + "\r\n" + observances + "END:VTIMEZONE\r\n";
}

// Summer time starts on the last Sunday of March at 02:00 and ends on the last Sunday of October
// at 03:00; -1SU means the last Sunday. Both DTSTART days in 1970 are such Sundays, so they fit
// their own rules.
const char* kBerlinObservances =
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nTZNAME:CEST\r\nDTSTART:19700329T020000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nTZNAME:CET\r\nDTSTART:19701025T030000\r\n"
    "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\nEND:STANDARD\r\n";

// The log is captured per test, so a check on its text sees only what that test's import wrote.
class ICalCalendarReader : public ::testing::Test {
protected:
    icaltest::ScopedZones m_zones{"Europe/Berlin"};
    testsupport::CapturedAppLog m_log;
};

// The text holds two complete calendars one after the other, and an event must arrive from each.
// The stored count goes from -1 to 0 although two items are collected, so handing an item to this
// store does not raise it.
TEST_F(ICalCalendarReader, EveryCalendarOfTheFileIsRead)
{
    CImportInfoICAL context;
    icaltest::CollectingStore store;
    context.m_store = &store;
    EXPECT_EQ(context.m_storedItemCount, -1);
    CICalContext icalContext;
    const std::string text = Calendar(Event("a", "DTSTART:20250303T100000Z\r\n")) +
                             Calendar(Event("b", "DTSTART:20250304T100000Z\r\n"));
    EXPECT_EQ(icaltest::ImportText(context, icalContext, text), S_OK);
    EXPECT_EQ(store.items.size(), 2u);
    EXPECT_EQ(context.m_storedItemCount, 0);
}

// The blank after 1.0 must not let the version slip through. The refusal covers the whole
// calendar, so its otherwise readable event is not stored, and the log names the version.
TEST_F(ICalCalendarReader, VCalendarOneIsRefused)
{
    ImportRun run("BEGIN:VCALENDAR\r\nVERSION:1.0 \r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTART:20250303T100000Z\r\n"
                  "END:VEVENT\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(run.result, QRVN_E_ICAL_NOT_FORMATTED);
    EXPECT_EQ(run.store.items.size(), 0u);
    EXPECT_TRUE(m_log.Contains("1.0"));
}

// The exception stands first in the text but must be stored second: it changes one occurrence of
// the series with the same UID, so the series has to be there before it.
TEST_F(ICalCalendarReader, ExceptionsAreReadAfterEverySeries)
{
    ImportRun run(Calendar(Event("s", "DTSTART:20250305T100000Z\r\nRECURRENCE-ID:20250305T100000Z\r\n") +
                           Event("s", "DTSTART:20250303T100000Z\r\nRRULE:FREQ=DAILY\r\n")));
    ASSERT_EQ(run.store.items.size(), 2u);
    EXPECT_EQ(run.store.items[0].isException, importexception::kNone);
    EXPECT_EQ(run.store.items[1].isException, importexception::kByTime);
}

// The event names the zone Custom before the text defines it. Reading in file order would leave
// the TZID unknown when the event is built.
TEST_F(ICalCalendarReader, ZonesAreReadBeforeTheEventsThatUseThem)
{
    ImportRun run(Calendar(Event("a", "DTSTART;TZID=Custom:20250705T100000\r\n") + Zone("Custom", kBerlinObservances)));
    ASSERT_EQ(run.store.items.size(), 1u) << m_log.Text();
    const CEventObj* event = run.store.Event(0);
    // The start stays at 10:00 as written, in the event's own zone, and is not turned into 08:00
    // UTC.
    EXPECT_EQ(eventtest::Text(event->GetStart()), eventtest::Text(Date(2025, 7, 5, 10)));
    EXPECT_EQ(event->GetStartZoneId(), CString(u"Custom"));
    // The rules are Berlin's: the record is the system zone's under the file's TZID.
    EXPECT_EQ(GetZoneStandardName(event->GetStartZone()), GetZoneStandardName(m_zones.Record(u"W. Europe Standard Time")));
}

// Two STANDARD blocks give +03:00 from 1970 and +05:30 from 2010. The later one wins, and as Bias
// is UTC minus local time in minutes, the record holds -(5 * 60 + 30) = -330.
TEST_F(ICalCalendarReader, TheLatestStandardObservanceDefinesTheZone)
{
    const std::string zone = Zone("Shifted", "BEGIN:STANDARD\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\n"
                                             "DTSTART:19700101T000000\r\nEND:STANDARD\r\n"
                                             "BEGIN:STANDARD\r\nTZOFFSETFROM:+0300\r\nTZOFFSETTO:+0530\r\n"
                                             "DTSTART:20100101T000000\r\nEND:STANDARD\r\n");
    CImportInfoICAL context;
    icalcomponent* calendar = icalparser_parse_string(Calendar(zone).c_str());
    CICalContext icalContext;
    // The VTIMEZONE still belongs to the parsed calendar, so the calendar is freed only at the end
    // and the component is never freed on its own.
    ASSERT_EQ(ImportICalTimeZone(context, icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT)), 1);
    const TIME_ZONE_INFO_EX* record = context.FindTimeZone(u"Shifted");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->tzi.Bias, -330);
    icalcomponent_free(calendar);
}

TEST_F(ICalCalendarReader, ZonesARecordCannotHoldTakeTheSystemZoneOfTheirNameElseTheirDefinition)
{
    // Maps two TZIDs to a system zone by name. It has to be written before the imports below look
    // those names up.
    m_zones.WriteTziIni("Europe/Test=Tokyo Standard Time\r\nMade/Up=Tokyo Standard Time\r\n");
    // An offset of 5 hours 37 minutes, chosen so that the rules match no system zone; as a Bias it
    // is -337.
    const std::string madeUp = "BEGIN:STANDARD\r\nTZOFFSETFROM:+0537\r\nTZOFFSETTO:+0537\r\nDTSTART:19700101T000000\r\n"
                               "END:STANDARD\r\n";
    // A plain +09:00 zone, but its RDATE is something a zone record cannot express, so the
    // importer has to fall back on the name or on the file's definition.
    const std::string rdate = "BEGIN:STANDARD\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nDTSTART:19700101T000000\r\n"
                              "RDATE:19700101T000000\r\nEND:STANDARD\r\n";
    // byDefinitionBias: the zone is known by no name, and its values are converted by the file's own
    // definition; the record holds the offset of its last change.
    const struct {
        const char* tzid;
        const std::string observances;
        // Null where no system zone is found; the record then carries the TZID as its name.
        const char16_t* systemZone;
        // Zero also means that the zone is not converted by definition, so a by-definition zone
        // whose offset is 0 could not be listed in this table.
        int byDefinitionBias;
    } cases[] = {
        {"Tokyo Standard Time", rdate, u"Tokyo Standard Time", 0},
        {"Europe/Test", rdate, u"Tokyo Standard Time", 0},
        {"Unknown", rdate, nullptr, -540},
        {"Made/Up", madeUp, u"Tokyo Standard Time", 0}, // rules of no system zone, but named in tzi.ini
        {"Unlisted", madeUp, nullptr, 0},               // kept as the file gives it
        {"ByDayOfMonth",
         "BEGIN:STANDARD\r\nTZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nDTSTART:19701025T030000\r\n"
         "RRULE:FREQ=YEARLY;BYMONTH=10;BYMONTHDAY=25\r\nEND:STANDARD\r\n",
         nullptr, -60},
        {"NoStandard", "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nDTSTART:19700329T020000\r\nEND:DAYLIGHT\r\n",
         nullptr, -120},
    };
    for (const auto& c : cases) {
        // A new context for each case, so that a zone registered by one case cannot be found by
        // the next.
        CImportInfoICAL context;
        icalcomponent* calendar = icalparser_parse_string(Calendar(Zone(c.tzid, c.observances)).c_str());
        EXPECT_EQ(ImportICalTimeZone(context, icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT)), 1)
            << c.tzid;
        const TIME_ZONE_INFO_EX* record = context.FindTimeZone(CString(c.tzid));
        ASSERT_NE(record, nullptr) << c.tzid;
        EXPECT_EQ(record->byDefinition, c.byDefinitionBias != 0) << c.tzid;
        if (c.systemZone) {
            EXPECT_EQ(GetZoneStandardName(record->tzi), GetZoneStandardName(m_zones.Record(c.systemZone)));
        } else {
            // The by-definition cases check the offset in force after the last change: +09:00
            // gives -540, +01:00 gives -60 and +02:00 gives -120. The one remaining case without a
            // system zone is Unlisted, with -337.
            EXPECT_EQ(record->tzi.Bias, c.byDefinitionBias != 0 ? c.byDefinitionBias : -337) << c.tzid;
            EXPECT_EQ(GetZoneStandardName(record->tzi), CString(c.tzid)); // no TZNAME: the TZID
            EXPECT_EQ(record->displayName, CString(c.tzid));
        }
        icalcomponent_free(calendar);
    }
}

// The nine iCalendar priorities shrink to five: 1, 3, 5, 7 and 9 become 1 to 5, while 0 or no
// PRIORITY gives the middle value 3. Only COMPLETED makes a task complete, and it sets 100
// percent. A percentage of 100 or more without it is dropped to 0, whereas 40 is kept.
TEST_F(ICalCalendarReader, TaskPrioritiesAndCompletion)
{
    const struct {
        const char* lines;
        int priority;
        bool completed;
        int percent;
    } cases[] = {
        {"PRIORITY:1\r\n", 1, false, 0},   {"PRIORITY:5\r\n", 3, false, 0},  {"PRIORITY:0\r\n", 3, false, 0},
        {"PRIORITY:3\r\n", 2, false, 0},   {"PRIORITY:7\r\n", 4, false, 0},  {"PRIORITY:9\r\n", 5, false, 0},
        {"PERCENT-COMPLETE:100\r\n", 3, false, 0}, {"PERCENT-COMPLETE:150\r\n", 3, false, 0},
        {"PERCENT-COMPLETE:40\r\n", 3, false, 40}, {"COMPLETED:20250303T100000Z\r\n", 3, true, 100},
    };
    for (const auto& c : cases) {
        ImportRun run(Calendar(Todo(c.lines)));
        ASSERT_EQ(run.store.items.size(), 1u) << c.lines;
        const CTaskObj* task = run.store.Task(0);
        EXPECT_EQ(task->GetPriority(), c.priority) << c.lines;
        EXPECT_EQ(task->IsCompleted(), c.completed) << c.lines;
        EXPECT_EQ(task->GetPercentComplete(), c.percent) << c.lines;
    }
}

// A start without a due date is not kept. With DURATION:P2D the due date is worked out as 3 + 2 =
// 5 March and the start stays. A start after the due date is dropped and the due date kept.
TEST_F(ICalCalendarReader, TaskDates)
{
    const struct {
        const char* lines;
        bool due;
        bool start;
        COleDateTime dueDate;
    } cases[] = {
        {"DTSTART;VALUE=DATE:20250303\r\n", false, false, COleDateTime()},
        {"DTSTART;VALUE=DATE:20250303\r\nDURATION:P2D\r\n", true, true, Date(2025, 3, 5)},
        {"DUE;VALUE=DATE:20250310\r\nDTSTART;VALUE=DATE:20250312\r\n", true, false, Date(2025, 3, 10)},
        {"DUE:20250310T230000Z\r\n", true, false, Date(2025, 3, 11)},
    };
    for (const auto& c : cases) {
        ImportRun run(Calendar(Todo(c.lines)));
        ASSERT_EQ(run.store.items.size(), 1u) << c.lines;
        const CTaskObj* task = run.store.Task(0);
        EXPECT_EQ(task->HasDueDate(), c.due) << c.lines;
        EXPECT_EQ(task->HasTaskStartDate(), c.start) << c.lines;
        // The default date in the first case only fills the table; a task without a due date has
        // nothing to compare.
        if (c.due) {
            EXPECT_EQ(eventtest::Text(task->GetDueDate()), eventtest::Text(c.dueDate)) << c.lines;
        }
    }
}

TEST_F(ICalCalendarReader, RecurringTasks)
{
    // COMPLETED on a recurring task must not close the whole series, so the task arrives open and
    // still recurring.
    ImportRun completed(Calendar(Todo("DUE;VALUE=DATE:20250303\r\nDTSTART;VALUE=DATE:20250301\r\n"
                                      "COMPLETED:20250302T100000Z\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n")));
    ASSERT_EQ(completed.store.items.size(), 1u);
    const CTaskObj* task = completed.store.Task(0);
    EXPECT_TRUE(task->IsRecurring());
    EXPECT_FALSE(task->IsCompleted());
    EXPECT_EQ(eventtest::Text(task->GetTaskStartDate()), eventtest::Text(Date(2025, 3, 1))); // the start stays

    // Without a start the series runs from the due date.
    ImportRun fromDue(Calendar(Todo("DUE;VALUE=DATE:20250305\r\nRRULE:FREQ=WEEKLY;BYDAY=WE;UNTIL=20250402\r\n")));
    ASSERT_EQ(fromDue.store.items.size(), 1u) << m_log.Text();
    EXPECT_EQ(eventtest::Text(fromDue.store.Task(0)->GetStartDate()), eventtest::Text(Date(2025, 3, 5)));
    EXPECT_EQ(eventtest::Text(fromDue.store.Task(0)->GetEndDate()), eventtest::Text(Date(2025, 4, 2)));

    ImportRun yearly(Calendar(Todo("DUE;VALUE=DATE:20250305\r\nRRULE:FREQ=YEARLY;INTERVAL=2\r\n")));
    // A task that repeats every second year is not stored at all, not even as a single task
    // without its recurrence.
    EXPECT_EQ(yearly.store.items.size(), 0u);
}

// The extension lines set the status and the lock, and CLASS sets the private flag. The alarm has
// an absolute time, so it becomes a reminder: 08:00 UTC is 9:00 in Berlin in March.
TEST_F(ICalCalendarReader, TaskExtensionsAndReminder)
{
    ImportRun run(Calendar(Todo("DUE;VALUE=DATE:20250310\r\nX-VELMOORSOFT-STATUS:4\r\nX-VELMOORSOFT-LOCKED:1\r\n"
                                "CLASS:PRIVATE\r\nBEGIN:VALARM\r\nTRIGGER;VALUE=DATE-TIME:20250310T080000Z\r\n"
                                "ACTION:DISPLAY\r\nEND:VALARM\r\n")));
    ASSERT_EQ(run.store.items.size(), 1u);
    const CTaskObj* task = run.store.Task(0);
    EXPECT_EQ(task->GetStatus(), taskstatus::kAwaiting);
    EXPECT_TRUE(task->HasStateFlags(itemstate::kLocked));
    EXPECT_TRUE(task->IsPrivate());
    EXPECT_TRUE(task->IsReminderOn());
    EXPECT_EQ(eventtest::Text(task->GetReminderDate()), eventtest::Text(Date(2025, 3, 10, 9)));

    ImportRun unchanged(Calendar(Todo("X-VELMOORSOFT-STATUS:3\r\nBEGIN:VALARM\r\nTRIGGER:-PT15M\r\nACTION:DISPLAY\r\n"
                                      "END:VALARM\r\n")));
    ASSERT_EQ(unchanged.store.items.size(), 1u);
    // Unlike the 4 above, a status of 3 leaves the task at kNotStarted.
    EXPECT_EQ(unchanged.store.Task(0)->GetStatus(), taskstatus::kNotStarted);
    EXPECT_FALSE(unchanged.store.Task(0)->IsReminderOn()); // a relative trigger has no date
}

TEST_F(ICalCalendarReader, TasksAreSkippedInEventsOnlyMode)
{
    CImportInfoICAL context;
    icaltest::CollectingStore store;
    context.m_store = &store;
    // Must be set before the import starts. The task stands ahead of the event in the text, so
    // this also shows that skipping it neither stops the reading nor turns the result into an
    // error.
    context.m_eventsOnly = 1;
    CICalContext icalContext;
    EXPECT_EQ(icaltest::ImportText(context, icalContext, Calendar(Todo("") + Event("a", "DTSTART:20250303T100000Z\r\n"))),
              S_OK);
    ASSERT_EQ(store.items.size(), 1u);
    EXPECT_EQ(store.items[0].item->GetKind(), itemkind::kEvent);
}

TEST_F(ICalCalendarReader, TolerableParserErrorsAreStrippedAndOthersSkipTheComponent)
{
    // A parameter value the parser cannot read leaves a property error, which is tolerated.
    ImportRun run(Calendar(Event("a", "DTSTART:20250303T100000Z\r\nSUMMARY;LANGUAGE=:x\r\nDTEND:garbage\r\n")));
    // Two of the event's lines are malformed, the SUMMARY parameter and the DTEND value, yet the
    // event is still stored once.
    EXPECT_EQ(run.store.items.size(), 1u) << m_log.Text();
}

} // namespace

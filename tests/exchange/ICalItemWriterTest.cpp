/*
 * Turns hand-built events and tasks into iCalendar components with FillEventComponent and
 * FillTaskComponent and compares the text with the expected content lines. WriteEvent and
 * WriteTask do this for nearly every test: they fill a fresh component, keep the result code and
 * the text, and have libical parse the text again if the writer reported success. The fixture's
 * CICalContext carries state from one call to the next within a test. Zones added to it decide
 * whether times get a TZID or are written in UTC, and m_icru decides how a series end is
 * expressed, so both must be set before the item is written.
 */
#include "exchange/ICalTestSupport.h"
#include "core/dates/RecurrenceFlags.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalItemWriter.h"
#include "items/CCategoryMan.h"
#include "items/ItemFlags.h"
#include "support/CapturedAppLog.h"

namespace {

using testsupport::Date;

// Result code and text of one writer call. The result starts as a failure, so an object that was
// not filled in cannot pass for a success.
struct Written {
    HRESULT result = E_FAIL;
    std::string text;

    // Finds a whole content line. The leading break lets the first line match too, and the closing
    // one keeps "SEQUENCE:0" from matching "SEQUENCE:01". libical folds lines longer than 75
    // octets, so an expected line beyond that length would not be found in one piece.
    bool Has(const std::string& line) const { return ("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos; }
    // Matches anywhere, even inside a longer property name, which suits checks for absence:
    // "IMPORTANCE" covers the Microsoft property and the program's own one together.
    bool Mentions(const std::string& part) const { return text.find(part) != std::string::npos; }
};

// A component the writer completed must read back in libical without error markers.
void ExpectReadable(const Written& written)
{
    // A component the writer gave up on may be half filled, so only completed ones are held to
    // this.
    if (written.result == S_OK) {
        EXPECT_EQ(icaltest::CountParserErrors(icaltest::Calendar(written.text)), 0) << written.text;
    }
}

// Without an exception the event or series itself is written, otherwise the single changed
// occurrence. No category list is passed, so a test of categories has to call the writer directly.
Written WriteEvent(CICalContext& context, const CEventObj& event, const CEventInstance* exception = nullptr)
{
    icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    Written written;
    written.result = FillEventComponent(context, nullptr, vevent, event, exception);
    // The text is taken whatever the result, so that tests can look at a rejected component as
    // well. libical owns the returned buffer; the assignment makes a copy that outlives it.
    written.text = icalcomponent_as_ical_string(vevent);
    icalcomponent_free(vevent);
    ExpectReadable(written);
    return written;
}

Written WriteTask(CICalContext& context, const CTaskObj& task)
{
    icalcomponent* vtodo = icalcomponent_new(ICAL_VTODO_COMPONENT);
    Written written;
    written.result = FillTaskComponent(context, nullptr, vtodo, task);
    written.text = icalcomponent_as_ical_string(vtodo);
    icalcomponent_free(vtodo);
    ExpectReadable(written);
    return written;
}

class ICalItemWriter : public ::testing::Test {
protected:
    // Must stay the first member: the two zone records below are obtained through it, and members
    // are initialised in the order of their declaration.
    icaltest::ScopedZones m_zones{"Europe/Berlin"};
    TIME_ZONE_INFORMATION m_berlin = m_zones.Record(u"W. Europe Standard Time");
    TIME_ZONE_INFORMATION m_tokyo = m_zones.Record(u"Tokyo Standard Time");
    CICalContext m_context;

    // The hours are wall time of the computer's zone, Berlin, whichever zone is passed. With Tokyo
    // the start still comes out as 14:00 UTC, whereas 15:00 in Tokyo would be 06:00 UTC.
    CEventObj TimedEvent(const TIME_ZONE_INFORMATION& zone)
    {
        CEventObj event;
        event.SetGuid(u"guid-1");
        event.SetName(u"Meeting");
        eventtest::SetTimed(event, Date(2025, 3, 3, 15), Date(2025, 3, 3, 16), zone);
        return event;
    }
    void WriteZone(const TIME_ZONE_INFORMATION& zone)
    {
        // The VTIMEZONE text is not needed here, only the context's knowledge that the zone has
        // one. A failed assertion leaves just this helper, and the calling test runs on.
        CStringA text;
        ASSERT_EQ(m_context.AddTimeZone(zone, text), 1);
    }
};

TEST_F(ICalItemWriter, AnEventWithoutGuidIsNotWritten)
{
    CEventObj event = TimedEvent(m_berlin);
    event.SetGuid(CString());
    const Written w = WriteEvent(m_context, event);
    // The code 1 is no failure in HRESULT terms; it says that the item was left out. The DTSTAMP
    // shows that the component had already been partly filled, so a caller has to look at the
    // result before using it.
    EXPECT_EQ(w.result, 1);
    EXPECT_TRUE(w.Mentions("DTSTAMP:"));
}

TEST_F(ICalItemWriter, TimedValuesTakeTheZoneOfTheirVTimeZoneElseUtc)
{
    WriteZone(m_berlin);
    const Written zoned = WriteEvent(m_context, TimedEvent(m_berlin));
    EXPECT_EQ(zoned.result, S_OK);
    EXPECT_TRUE(zoned.Has("DTSTART;TZID=W. Europe Standard Time:20250303T150000")) << zoned.text;
    EXPECT_TRUE(zoned.Has("DTEND;TZID=W. Europe Standard Time:20250303T160000")) << zoned.text;
    // Tokyo has no VTIMEZONE in this document: UTC.
    const Written utc = WriteEvent(m_context, TimedEvent(m_tokyo));
    // Berlin is one hour ahead of UTC on 3 March, so 15:00 becomes 14:00.
    EXPECT_TRUE(utc.Has("DTSTART:20250303T140000Z")) << utc.text;
    EXPECT_TRUE(utc.Has("DTEND:20250303T150000Z")) << utc.text;
}

TEST_F(ICalItemWriter, AZoneWithoutVTimeZoneWritesItsTimesInUtc)
{
    testsupport::CapturedAppLog log;
    TIME_ZONE_INFORMATION odd = m_berlin; // Berlin's rules with a second extra bias
    odd.StandardBias = -30;
    const char16_t name[] = u"Odd Standard Time";
    // The range ends after the terminating null, so the rest of the longer former name is cut off.
    std::copy(std::begin(name), std::end(name), odd.StandardName);
    CStringA text;
    // A return of 0 means that the zone was not taken into the context, and the refusal is logged.
    // The event below therefore falls back to UTC, just like one whose zone was never added.
    EXPECT_EQ(m_context.AddTimeZone(odd, text), 0);
    EXPECT_TRUE(log.Contains("0x20000000"));
    CEventObj event;
    event.SetGuid(u"g");
    eventtest::SetTimed(event, Date(2025, 3, 3, 15), Date(2025, 3, 3, 16), odd);
    const Written w = WriteEvent(m_context, event);
    EXPECT_TRUE(w.Has("DTSTART:20250303T140000Z")) << w.text;
    EXPECT_FALSE(w.Mentions("TZID"));
}

TEST_F(ICalItemWriter, AnAllDayEventIsWrittenInDates)
{
    CEventObj event;
    event.SetGuid(u"g");
    // The end is the day after the last one, and it is written unchanged because DTEND is
    // exclusive: 3 to 4 March is a single day.
    eventtest::SetAllDay(event, Date(2025, 3, 3), Date(2025, 3, 4), m_berlin);
    const Written w = WriteEvent(m_context, event);
    EXPECT_TRUE(w.Has("DTSTART;VALUE=DATE:20250303")) << w.text;
    EXPECT_TRUE(w.Has("DTEND;VALUE=DATE:20250304")) << w.text;
    EXPECT_FALSE(w.Mentions("TZID"));
}

TEST_F(ICalItemWriter, PropertiesFollowTheItemsValues)
{
    CEventObj event = TimedEvent(m_berlin);
    // The tab survives in the output, while the control characters 0x01 here and 0x02 in the notes
    // are dropped.
    event.SetLocation(u"Room\t1\x01");
    event.SetNotesText(u"one\r\ntwo\x02", 100);
    event.SetAccess(itemaccess::kPrivate);
    event.SetShowTimeAs(showtimeas::kFree);
    event.SetPriority(2);
    event.SetStateFlags(itemstate::kLocked);
    const Written w = WriteEvent(m_context, event);
    EXPECT_TRUE(w.Has("SUMMARY:Meeting"));
    EXPECT_TRUE(w.Has("LOCATION:Room\t1")) << w.text;
    EXPECT_TRUE(w.Has("DESCRIPTION:one\\ntwo")) << w.text; // one break per line, not two
    EXPECT_TRUE(w.Has("CLASS:PRIVATE"));
    EXPECT_TRUE(w.Has("TRANSP:TRANSPARENT"));
    EXPECT_TRUE(w.Has("SEQUENCE:0"));
    EXPECT_TRUE(w.Has("X-MICROSOFT-CDO-BUSYSTATUS:FREE"));
    EXPECT_TRUE(w.Has("X-MICROSOFT-CDO-IMPORTANCE:2"));
    EXPECT_TRUE(w.Has("X-VELMOORSOFT-LOCKED:1"));
    EXPECT_FALSE(w.Mentions("PRIORITY:"));
    // The Microsoft property knows three steps, 0 to 2. Priorities 2 and 4 map to its 2 and 0, the
    // outer ones 1 and 5 need the program's own property to survive a round trip, and 3, the
    // middle, is expressed by writing neither.
    const struct {
        int priority;
        const char* line;
    } importance[] = {{1, "X-VELMOORSOFT-IMPORTANCE:1"}, {4, "X-MICROSOFT-CDO-IMPORTANCE:0"},
                      {5, "X-VELMOORSOFT-IMPORTANCE:5"}, {3, nullptr}};
    for (const auto& c : importance) {
        event.SetPriority(c.priority);
        const Written p = WriteEvent(m_context, event);
        if (c.line)
            EXPECT_TRUE(p.Has(c.line)) << c.priority;
        else
            EXPECT_FALSE(p.Mentions("IMPORTANCE")) << c.priority;
    }
}

TEST_F(ICalItemWriter, CategoriesAreOnePropertyOfTheirNames)
{
    CCategoryMan categories;
    for (UINT uid : {1u, 2u}) {
        CCategoryObj category;
        category.m_uid = uid;
        category.SetName(uid == 1 ? u"Work" : u"Home");
        categories.AddOrUpdate(category);
    }
    CEventObj event = TimedEvent(m_berlin);
    // Home (2) goes in before Work (1), and the expected line keeps Home first, so the names do
    // not follow the order of the uids or of the category list.
    event.GetCategories().Add(2);
    event.GetCategories().Add(1);
    icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    // Called directly because WriteEvent passes no category list, and without one the ids could
    // not be turned into names.
    ASSERT_EQ(FillEventComponent(m_context, &categories, vevent, event, nullptr), S_OK);
    const std::string text = icalcomponent_as_ical_string(vevent);
    icalcomponent_free(vevent);
    EXPECT_NE(text.find("\r\nCATEGORIES:Home,Work\r\n"), std::string::npos) << text;
}

TEST_F(ICalItemWriter, EveryPatternFormHasItsRule)
{
    // The start matters as much as the flags: a yearly rule takes its month from it, and in the
    // interval form also its day, so 3 March with dayOfMonth 0 gives BYMONTHDAY=3;BYMONTH=3. An
    // interval of 1 is not written, and the daily weekday form ignores its interval of 3. Weekdays
    // are listed from Monday to Sunday even though WKST is SU. The last day of a month becomes
    // BYMONTHDAY=-1 rather than seven weekdays with a BYSETPOS.
    const struct {
        DWORD flags;
        int interval;
        int dayOfMonth;
        COleDateTime start;
        const char* rule;
    } cases[] = {
        {recur::kDaily | recur::kIntervalForm, 2, 0, Date(2025, 3, 3, 15), "RRULE:FREQ=DAILY;INTERVAL=2;WKST=SU"},
        {recur::kDaily | recur::kSecondForm, 3, 0, Date(2025, 3, 3, 15), "RRULE:FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR;WKST=SU"},
        {recur::kWeekly | recur::kIntervalForm | recur::kSunday | recur::kMonday | recur::kWednesday, 1, 0,
         Date(2025, 3, 3, 15), "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,SU;WKST=SU"},
        {recur::kMonthly | recur::kIntervalForm, 1, 15, Date(2025, 3, 15, 15), "RRULE:FREQ=MONTHLY;BYMONTHDAY=15;WKST=SU"},
        {recur::kMonthly | recur::kSecondForm | recur::kTuesday | recur::kSecond, 1, 0, Date(2025, 3, 11, 15),
         "RRULE:FREQ=MONTHLY;BYDAY=TU;BYSETPOS=2;WKST=SU"},
        {recur::kMonthly | recur::kSecondForm | recur::kAnyDay | recur::kLast, 1, 0, Date(2025, 3, 31, 15),
         "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1;WKST=SU"},
        {recur::kMonthly | recur::kSecondForm | recur::kWorkWeekday | recur::kFirst, 1, 0, Date(2025, 3, 3, 15),
         "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1;WKST=SU"},
        {recur::kMonthly | recur::kSecondForm | recur::kWeekendDay | recur::kLast, 1, 0, Date(2025, 3, 30, 15),
         "RRULE:FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=-1;WKST=SU"},
        {recur::kYearly | recur::kIntervalForm, 1, 0, Date(2025, 3, 3, 15), "RRULE:FREQ=YEARLY;BYMONTHDAY=3;BYMONTH=3;WKST=SU"},
        {recur::kYearly | recur::kSecondForm | recur::kThursday | recur::kFourth, 1, 0, Date(2025, 11, 27, 15),
         "RRULE:FREQ=YEARLY;BYDAY=TH;BYMONTH=11;BYSETPOS=4;WKST=SU"},
        {recur::kYearly | recur::kSecondForm | recur::kFriday | recur::kSecondToLast, 2, 0, Date(2025, 3, 21, 15),
         "RRULE:FREQ=YEARLY;INTERVAL=2;BYDAY=FR;BYMONTH=3;BYSETPOS=-2;WKST=SU"},
    };
    for (const auto& c : cases) {
        CEventObj event = TimedEvent(m_berlin);
        // Without kHasEnd the count of 0 and the empty end date play no part, so the expected
        // rules carry neither COUNT nor UNTIL.
        event.SetRecurrence(c.flags, 1, WORD(c.interval), BYTE(c.dayOfMonth), 0, c.start, COleDateTime());
        const Written w = WriteEvent(m_context, event);
        EXPECT_EQ(w.result, S_OK) << c.rule;
        EXPECT_TRUE(w.Has(c.rule)) << w.text;
    }
}

TEST_F(ICalItemWriter, PatternsARuleCannotHoldDropTheEvent)
{
    // Two kinds of refusal: 1 leaves the event out quietly, while the error code goes with exactly
    // one log line. The monthly form needs one ordinal and either weekdays or a single kind of
    // day; two kinds at once are refused as well.
    const struct {
        DWORD flags;
        HRESULT result;
    } cases[] = {
        {recur::kWeekly | recur::kIntervalForm, 1},                                  // no weekday
        {recur::kDaily | recur::kAfterCompletion, 1},
        {recur::kMonthly | recur::kSecondForm | recur::kFirst, HRESULT(0x80040503)}, // no weekday, no kind
        {recur::kMonthly | recur::kSecondForm | recur::kMonday, HRESULT(0x80040503)}, // no ordinal
        {recur::kMonthly | recur::kSecondForm | recur::kAnyDay | recur::kWorkWeekday | recur::kFirst,
         HRESULT(0x80040503)},
    };
    for (const auto& c : cases) {
        // A fresh capture for each pattern, so that the line count below belongs to this pattern
        // alone.
        testsupport::CapturedAppLog log;
        CEventObj event = TimedEvent(m_berlin);
        event.SetRecurrence(c.flags, 1, 1, 0, 0, Date(2025, 3, 3, 15), COleDateTime());
        EXPECT_EQ(WriteEvent(m_context, event).result, c.result) << std::hex << c.flags;
        EXPECT_EQ(log.Lines(), c.result == 1 ? 0 : 1) << log.Text();
    }
}

TEST_F(ICalItemWriter, TheEndOfASeriesFollowsIcru)
{
    CEventObj event = TimedEvent(m_berlin);
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | recur::kHasEnd | recur::kEndsAfterCount, 1, 1, 0, 5,
                        Date(2025, 3, 3, 15), Date(2025, 3, 7, 23, 59));
    EXPECT_TRUE(WriteEvent(m_context, event).Has("RRULE:FREQ=DAILY;COUNT=5;WKST=SU"));

    // The stored end, 12 March 23:59, is not itself an occurrence. Every second day from 3 March
    // ends on 11 March, and that start is what COUNT and UNTIL are worked out from.
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | recur::kHasEnd, 1, 2, 0, 0, Date(2025, 3, 3, 15),
                        Date(2025, 3, 12, 23, 59));
    const struct {
        int icru;
        const char* rule;
    } cases[] = {
        {1, "RRULE:FREQ=DAILY;COUNT=5;INTERVAL=2;WKST=SU"},           // 3, 5, 7, 9, 11 March
        {0, "RRULE:FREQ=DAILY;UNTIL=20250311T140000Z;INTERVAL=2;WKST=SU"}, // the last one in UTC
        {2, "RRULE:FREQ=DAILY;UNTIL=20250311T150000Z;INTERVAL=2;WKST=SU"}, // its local time marked UTC
    };
    for (const auto& c : cases) {
        m_context.m_icru = c.icru;
        const Written w = WriteEvent(m_context, event);
        EXPECT_TRUE(w.Has(c.rule)) << c.icru << "\n" << w.text;
    }
}

TEST_F(ICalItemWriter, ASeriesTooLongToCountEndsWithUntil)
{
    CEventObj event = TimedEvent(m_berlin);
    // From 3 March 2025 to the end of 2028 there are 304 + 365 + 365 + 366 = 1400 days, too many
    // for a COUNT. The next series has 304 + 365 + 331 = 1000 and still gets one, so the limit is
    // inclusive.
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | recur::kHasEnd, 1, 1, 0, 0, Date(2025, 3, 3, 15),
                        Date(2028, 12, 31, 23, 59));
    const Written w = WriteEvent(m_context, event);
    EXPECT_TRUE(w.Has("RRULE:FREQ=DAILY;UNTIL=20281231T140000Z;WKST=SU")) << w.text;

    event.SetRecurrence(recur::kDaily | recur::kIntervalForm | recur::kHasEnd, 1, 1, 0, 0, Date(2025, 3, 3, 15),
                        Date(2027, 11, 27, 23, 59)); // exactly 1000 occurrences
    EXPECT_TRUE(WriteEvent(m_context, event).Has("RRULE:FREQ=DAILY;COUNT=1000;WKST=SU"));
}

TEST_F(ICalItemWriter, DeletedOccurrencesAreExdatesAndChangedOnesHaveTheirOwnComponent)
{
    WriteZone(m_berlin);
    CEventObj event = TimedEvent(m_berlin);
    event.SetRecurrence(recur::kDaily | recur::kIntervalForm, 1, 1, 0, 0, Date(2025, 3, 3, 15), COleDateTime());
    ASSERT_EQ(event.DeleteOccurrence(Date(2025, 3, 4, 15)), 1);
    // This day had no exception yet; passing TRUE yields one that can be changed.
    CEventInstance* changed = event.GetException(Date(2025, 3, 5, 15), TRUE);
    ASSERT_NE(changed, nullptr);
    changed->SetName(TRUE, u"Moved");
    const Written series = WriteEvent(m_context, event);
    EXPECT_TRUE(series.Has("EXDATE;TZID=W. Europe Standard Time:20250304T150000")) << series.text;
    // First and last match coincide, so there is a single EXDATE: the changed day, 5 March, must
    // not be excluded, or readers would lose it.
    EXPECT_EQ(series.text.find("EXDATE"), series.text.rfind("EXDATE"));
    const Written occurrence = WriteEvent(m_context, event, changed);
    // RECURRENCE-ID names the original time of the occurrence, and the shared UID ties it to its
    // series. An RRULE here would make it look like a series of its own.
    EXPECT_TRUE(occurrence.Has("RECURRENCE-ID;TZID=W. Europe Standard Time:20250305T150000")) << occurrence.text;
    EXPECT_TRUE(occurrence.Has("SUMMARY:Moved"));
    EXPECT_TRUE(occurrence.Has("UID:guid-1"));
    EXPECT_FALSE(occurrence.Mentions("RRULE"));
    // An emptied text is left out (libical would read "SUMMARY:" as an error).
    changed->SetName(TRUE, CString());
    const Written emptied = WriteEvent(m_context, event, changed);
    EXPECT_FALSE(emptied.Mentions("SUMMARY")) << emptied.text;
}

TEST_F(ICalItemWriter, RemindersBecomeAlarmsBeforeTheStart)
{
    CEventObj event = TimedEvent(m_berlin);
    CReminderSpanArray spans;
    // A span of zero, a reminder at the start itself, is written as one minute before it.
    spans.Add(COleDateTimeSpan(0.0));
    spans.Add(eventtest::Minutes(15));
    event.SetReminder(TRUE, &spans);
    m_context.m_ic01 = 1;
    const Written w = WriteEvent(m_context, event);
    EXPECT_TRUE(w.Has("TRIGGER:-PT1M")) << w.text;
    EXPECT_TRUE(w.Has("TRIGGER:-PT15M")) << w.text;
    EXPECT_TRUE(w.Has("ACTION:DISPLAY"));
    EXPECT_TRUE(w.Has("DESCRIPTION:Reminder"));
    // Switching the reminder off must remove the whole alarm, not just its trigger.
    event.SetReminder(FALSE, nullptr);
    EXPECT_FALSE(WriteEvent(m_context, event).Mentions("VALARM"));
}

TEST_F(ICalItemWriter, TaskDatesPriorityAndStatus)
{
    CTaskObj task;
    task.SetGuid(u"task-1");
    task.SetName(u"Task");
    task.SetPriority(4);
    task.SetStatus(taskstatus::kInProgress);
    task.SetPercentComplete(40);
    Written w = WriteTask(m_context, task);
    EXPECT_EQ(w.result, S_OK);
    EXPECT_FALSE(w.Mentions("DUE"));
    EXPECT_FALSE(w.Mentions("DTSTART"));
    EXPECT_TRUE(w.Has("PRIORITY:7"));
    EXPECT_TRUE(w.Has("PERCENT-COMPLETE:40"));
    EXPECT_TRUE(w.Has("X-VELMOORSOFT-STATUS:2"));

    task.SetDueDate(Date(2025, 3, 10));
    ASSERT_TRUE(task.SetStartDate(Date(2025, 3, 8)));
    // Completion overrides the 40 percent set above and also removes the program's own status
    // property.
    task.MarkCompleted(Date(2025, 3, 9));
    w = WriteTask(m_context, task);
    EXPECT_TRUE(w.Has("DUE;VALUE=DATE:20250310")) << w.text;
    EXPECT_TRUE(w.Has("DTSTART;VALUE=DATE:20250308"));
    EXPECT_TRUE(w.Has("COMPLETED;VALUE=DATE:20250309"));
    EXPECT_TRUE(w.Has("PERCENT-COMPLETE:100"));
    EXPECT_FALSE(w.Mentions("X-VELMOORSOFT-STATUS"));
}

TEST_F(ICalItemWriter, TaskPrioritiesMapToTheStandardScale)
{
    // Indexed by priority, with entry 0 as a filler. The iCalendar scale runs from 1, the highest,
    // to 9, so priority p becomes 2p - 1.
    const int expected[] = {0, 1, 3, 5, 7, 9};
    for (int priority = 1; priority <= 5; ++priority) {
        CTaskObj task;
        task.SetGuid(u"t");
        task.SetPriority(priority);
        EXPECT_TRUE(WriteTask(m_context, task).Has("PRIORITY:" + std::to_string(expected[priority])));
    }
}

TEST_F(ICalItemWriter, ARecurringTaskEndsOnADate)
{
    CTaskObj task;
    task.SetGuid(u"t");
    task.SetDueDate(Date(2025, 3, 3));
    task.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kHasEnd, 1, 1, 0, 0,
                       Date(2025, 3, 3), Date(2025, 3, 20));
    // The Mondays up to 20 March are 3, 10 and 17, so UNTIL is the 17th, written as a date like
    // the due date. Unlike for events, m_icru makes no difference.
    for (int icru : {0, 1, 2}) {
        m_context.m_icru = icru;
        const Written w = WriteTask(m_context, task);
        EXPECT_TRUE(w.Has("RRULE:FREQ=WEEKLY;UNTIL=20250317;BYDAY=MO;WKST=SU")) << icru << "\n" << w.text;
    }
    CReminderSpanArray none;
    // A task's reminder is a point in time, not a span before the start, so the trigger is
    // absolute: 9:00 in Berlin is 08:00 UTC.
    task.SetReminderDate(TRUE, Date(2025, 3, 3, 9));
    const Written w = WriteTask(m_context, task);
    EXPECT_TRUE(w.Has("TRIGGER;VALUE=DATE-TIME:20250303T080000Z")) << w.text;
}

} // namespace

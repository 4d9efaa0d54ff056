// Events and tasks written into one document, checked by libical and python3-icalendar, read back by
// the readers and compared field by field, with the computer in two zones on either side of UTC.
#include "exchange/ICalTestSupport.h"
#include "exchange/ImportSession.h"
#include "core/dates/RecurrenceFlags.h"
#include "core/dates/DateTimeUtils.h"
#include "core/dates/FileTimes.h"
#include "core/dates/SupportTimeZone.h"
#include "exchange/ICalDocument.h"
#include "exchange/ICalItemWriter.h"
#include "items/ItemFlags.h"
#include "richtext/RichTextConversion.h"

#include <map>

namespace {

using testsupport::Date;

// One recurrence rule as the tests write it. The day of the month carries a value just for the
// monthly interval form; the other rows leave it 0. The start is wall time in the zone of the
// event that gets the rule.
struct Pattern {
    DWORD flags;
    int interval;
    int dayOfMonth;
    COleDateTime start;
};

class ICalRoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    // Must stay ahead of the three zone records: members initialize in declaration order, and the
    // records are looked up in the zone list that this object loads for the computer zone under
    // test.
    icaltest::ScopedZones m_zones{GetParam()};
    TIME_ZONE_INFORMATION m_newYork = m_zones.Record(u"Eastern Standard Time");
    TIME_ZONE_INFORMATION m_berlin = m_zones.Record(u"W. Europe Standard Time");
    TIME_ZONE_INFORMATION m_tokyo = m_zones.Record(u"Tokyo Standard Time");
    std::vector<std::unique_ptr<CEventObj>> m_events;
    std::vector<std::unique_ptr<CTaskObj>> m_tasks;
    // A copy taken in MakeEvents, so the readers' result can be checked without searching the
    // series for its exception again.
    CEventInstance m_moved; // the changed occurrence of the series "exceptions"

    void ReadBackAndCompare(int icru);
    // Every form of event the writer knows, into m_events (the changed occurrence into m_moved).
    void MakeEvents();
    // Every kind of task, into m_tasks.
    void MakeTasks();

    // A timed event at the wall time of its zone.
    CEventObj& Timed(const char16_t* guid, const TIME_ZONE_INFORMATION& zone, COleDateTime start, COleDateTime end)
    {
        // The caller gives wall time in the event's zone, while SetTimes is handed the computer's
        // local time. For example, 09:00 in New York on 3 March 2025 becomes 15:00 with the
        // computer in Berlin, and 01:00 on 4 March with it in Sydney.
        EXPECT_TRUE(ZoneTimeToLocalTime(&zone, &start));
        EXPECT_TRUE(ZoneTimeToLocalTime(&zone, &end));
        auto event = std::make_unique<CEventObj>();
        event->SetGuid(guid);
        // The name equals the guid, which is what lets the database tests find the stored row by
        // name.
        event->SetName(CString(guid));
        // Fixed stamps keep the written document repeatable, and the creation time is compared
        // after reading.
        event->SetCreated(DateTimeToFileTime(Date(2025, 1, 2, 3, 4, 5)));
        event->SetModified(DateTimeToFileTime(Date(2025, 1, 3, 3, 4, 5)));
        EXPECT_TRUE(event->SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"", u""));
        m_events.push_back(std::move(event));
        // The reference stays good while more events are added: the vector may move its pointers,
        // but the event they own stays where it is.
        return *m_events.back();
    }
    CEventObj& AllDay(const char16_t* guid, const COleDateTime& start, int days)
    {
        auto event = std::make_unique<CEventObj>();
        event->SetGuid(guid);
        event->SetName(CString(guid));
        // An all-day event gets the zone of the computer, looked up by its standard name so that
        // the event carries the record from the published list.
        TIME_ZONE_INFORMATION local{};
        GetTimeZoneInformation(&local);
        const CTimeZoneInfoItem* item = m_zones.Zones().FindByName(GetZoneStandardName(local));
        EXPECT_NE(item, nullptr);
        // The end is the midnight after the last day: one day from 10 March ends at 11 March
        // 00:00, three days end at 13 March 00:00.
        EXPECT_TRUE(event->SetTimes(TRUE, start, start + eventtest::Days(days), &item->m_tzi, &item->m_tzi, u"", u"",
                                    u"", u""));
        m_events.push_back(std::move(event));
        return *m_events.back();
    }
    // Pattern dates are the start zone's wall time.
    static void Recur(CEventObj& event, const Pattern& p, WORD count = 0, COleDateTime end = COleDateTime())
    {
        DWORD flags = p.flags;
        // A counted series needs its end date too, and that follows from the pattern. The rule is
        // therefore set once without end flags so that GetNthOccurrence can work it out, then set
        // again below with the count, the flags and 23:59 on the day found.
        if (count) {
            event.SetRecurrence(flags, 1, WORD(p.interval), BYTE(p.dayOfMonth), 0, p.start, end);
            end = GetDatePart(event.GetNthOccurrence(p.start, count)) + COleDateTimeSpan(0, 23, 59, 0);
            // A default COleDateTime is valid but has the value 0, so the status alone would turn
            // an omitted end into an end in 1899. Testing for 0 as well keeps such a series
            // endless.
            flags |= recur::kHasEnd | recur::kEndsAfterCount;
        } else if (end.GetStatus() == COleDateTime::valid && double(end) != 0) {
            flags |= recur::kHasEnd;
        }
        event.SetRecurrence(flags, 1, WORD(p.interval), BYTE(p.dayOfMonth), count, p.start, end);
    }

    // Builds the whole calendar text: header, time zones, events, tasks, footer. The same context
    // goes through the calls, and icru in it selects how the end of a series is written. The zones
    // of the events are written in a pass of their own, so they stand ahead of the components that
    // refer to them.
    std::string WriteDocument(int icru = 1)
    {
        CICalContext context;
        context.m_icru = icru;
        std::string text = BuildCalendarHeader().GetString();
        for (const auto& event : m_events) {
            CStringA zones;
            WriteEventTimeZones(context, *event, nullptr, zones);
            text += zones.GetString();
        }
        auto append = [&](icalcomponent* component) {
            // The string belongs to libical's own temporary buffers, so it is copied into the text
            // at once and not freed here; the component is ours and is freed.
            text += icalcomponent_as_ical_string(component);
            icalcomponent_free(component);
        };
        for (const auto& event : m_events) {
            icalcomponent* vevent = icalcomponent_new(ICAL_VEVENT_COMPONENT);
            EXPECT_EQ(FillEventComponent(context, nullptr, vevent, *event, nullptr), S_OK) << CStringA(event->GetGuid()).GetString();
            append(vevent);
            for (int i = 0; i < event->GetExceptionCount(); ++i) {
                // A deleted occurrence gets no component of its own. ExpectSameSeries looks for it
                // among the exceptions of the series that was read, while a changed occurrence
                // follows its series as a second VEVENT.
                if (event->GetExceptionAt(i)->IsDeleted())
                    continue;
                icalcomponent* occurrence = icalcomponent_new(ICAL_VEVENT_COMPONENT);
                EXPECT_EQ(FillEventComponent(context, nullptr, occurrence, *event, event->GetExceptionAt(i)), S_OK);
                append(occurrence);
            }
        }
        for (const auto& task : m_tasks) {
            icalcomponent* vtodo = icalcomponent_new(ICAL_VTODO_COMPONENT);
            EXPECT_EQ(FillTaskComponent(context, nullptr, vtodo, *task), S_OK) << CStringA(task->GetGuid()).GetString();
            append(vtodo);
        }
        return text + BuildCalendarFooter().GetString();
    }
};

std::string NotesOf(const CBaseObj& item)
{
    CStringA plain;
    // An item without notes gives an empty string and skips the RTF conversion, which is expected
    // to succeed when it does run.
    if (item.GetNotesRtf().IsEmpty())
        return std::string();
    EXPECT_TRUE(RtfToPlainText(item.GetNotesRtf().GetString(), plain, false));
    return plain.GetString();
}

void ExpectSameZone(const TIME_ZONE_INFORMATION& read, const TIME_ZONE_INFORMATION& written, const CString& guid)
{
    // Name and rules are compared instead of the raw structures, so a difference in other fields
    // of the record does not fail the test.
    EXPECT_EQ(GetZoneStandardName(read), GetZoneStandardName(written)) << CStringA(guid).GetString();
    EXPECT_TRUE(platform::SameZoneRules(read, written)) << CStringA(guid).GetString();
}

// icru: how the document wrote a series' end date (1 as a COUNT, which reads back as a counted series).
// fromDatabase: the series was imported into a database and read back: the changed occurrences are part
// of it (the import merges them), and it was created when it was stored.
void ExpectSameSeries(const CEventObj& read, const CEventObj& written, int icru, bool fromDatabase = false)
{
    const std::string guid = CStringA(written.GetGuid()).GetString();
    EXPECT_EQ(read.GetStoredName(), written.GetStoredName()) << guid;
    EXPECT_EQ(read.GetLocation(), written.GetLocation()) << guid;
    EXPECT_EQ(read.IsAllDay(), written.IsAllDay()) << guid;
    EXPECT_EQ(eventtest::Text(read.GetStart()), eventtest::Text(written.GetStart())) << guid;
    EXPECT_EQ(read.GetDuration(), written.GetDuration()) << guid;
    ExpectSameZone(read.GetStartZone(), written.GetStartZone(), written.GetGuid());
    ExpectSameZone(read.GetEndZone(), written.GetEndZone(), written.GetGuid());
    EXPECT_EQ(read.GetPriority(), written.GetPriority()) << guid;
    EXPECT_EQ(read.GetShowTimeAs(), written.GetShowTimeAs()) << guid;
    EXPECT_EQ(read.IsPrivate(), written.IsPrivate()) << guid;
    EXPECT_EQ(read.HasStateFlags(itemstate::kLocked), written.HasStateFlags(itemstate::kLocked)) << guid;
    if (!fromDatabase) {
        EXPECT_EQ(eventtest::Text(FileTimeToDateTime(read.GetCreated())),
                  eventtest::Text(FileTimeToDateTime(written.GetCreated())))
            << guid;
    }
    EXPECT_EQ(read.IsRecurring(), written.IsRecurring()) << guid;
    if (written.IsRecurring()) {
        // With icru 1 an end date goes out as a COUNT. The "-until" series, written with an end
        // and a count of 0, must then come back with kEndsAfterCount added, and its occurrence
        // count is left out of the comparison because the written side has none. With 0 or 2 both
        // flags and count must match as they are.
        const bool counted = icru == 1 && written.HasEnd() && !written.EndsAfterCount();
        EXPECT_EQ(read.GetRecurrenceFlags(), written.GetRecurrenceFlags() | (counted ? recur::kEndsAfterCount : 0))
            << guid << std::hex << " " << read.GetRecurrenceFlags();
        EXPECT_EQ(read.GetInterval(), written.GetInterval()) << guid;
        if (!counted) {
            EXPECT_EQ(read.GetOccurrenceCount(), written.GetOccurrenceCount()) << guid;
        }
        EXPECT_EQ(eventtest::Text(read.GetStartDate()), eventtest::Text(written.GetStartDate())) << guid;
        if (written.HasEnd()) {
            EXPECT_EQ(eventtest::Text(read.GetEndDate()), eventtest::Text(written.GetEndDate())) << guid;
        }
        // The day of the month is compared just for the monthly interval form, such as the one on
        // day 15; the other patterns here are set up with day 0.
        if ((written.GetRecurrenceFlags() & (recur::kKindMask | recur::kFormMask)) == (recur::kMonthly | recur::kIntervalForm)) {
            EXPECT_EQ(read.GetDayOfMonth(), written.GetDayOfMonth()) << guid;
        }
        // Counts the exceptions the read series should hold. Straight from the readers, a changed
        // occurrence arrives as a separate item, so just the deleted ones count. The series
        // "exceptions" has two deleted and one changed: 2 are expected from the readers, 3 from
        // the database.
        int expected = 0;
        for (int i = 0; i < written.GetExceptionCount(); ++i) {
            const CEventInstance* exception = written.GetExceptionAt(i);
            if (!exception->IsDeleted() && !fromDatabase)
                continue;
            ++expected;
            const CEventInstance* found = read.FindException(exception->GetInstanceDate());
            // Stops before a null pointer is used. The ASSERT leaves this function alone, so the
            // caller goes on with its next event.
            ASSERT_NE(found, nullptr) << guid << " " << eventtest::Text(exception->GetInstanceDate());
            EXPECT_EQ(found->IsDeleted(), exception->IsDeleted());
            if (!exception->IsDeleted()) {
                EXPECT_EQ(read.GetOccurrenceName(found), written.GetOccurrenceName(exception)) << guid;
                EXPECT_EQ(found->GetLocation(), exception->GetLocation()) << guid;
                EXPECT_EQ(eventtest::Text(found->GetStart()), eventtest::Text(exception->GetStart())) << guid;
                EXPECT_EQ(found->GetDuration(), exception->GetDuration()) << guid;
            }
        }
        // The loop finds what is lacking; this total also catches exceptions the reader added on
        // its own.
        EXPECT_EQ(read.GetExceptionCount(), expected) << guid;
    }
    EXPECT_EQ(read.IsReminderOn(), written.IsReminderOn()) << guid;
    if (written.IsReminderOn()) {
        EXPECT_EQ(read.GetReminderFlags(), written.GetReminderFlags()) << guid;
        // Sizes must agree before the spans are compared by index, which also makes their order
        // part of the check.
        ASSERT_EQ(read.GetReminderSpans().GetSize(), written.GetReminderSpans().GetSize()) << guid;
        for (int i = 0; i < written.GetReminderSpans().GetSize(); ++i)
            EXPECT_EQ(read.GetReminderSpans()[i], written.GetReminderSpans()[i]) << guid;
    }
}

// Fills m_events with 36 events: four single ones, three series for each of the ten patterns, the
// series with exceptions and the birthday. Guids must stay unique, since the checks find the
// events by guid or by the equal name.
void ICalRoundTrip::MakeEvents()
{
    CEventObj& single = Timed(u"single", m_newYork, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10, 30));
    // Commas and semicolons must be escaped in iCalendar text, and the quotes, dash and accented
    // letter check that other characters survive as well.
    single.SetLocation(u"Room 1, Floor \"2\"; East \u2014 Caf\u00E9");
    single.SetNotesText(u"first line\r\nsecond line, with comma", 1000);
    single.SetAccess(itemaccess::kPrivate);
    single.SetPriority(1);
    single.SetShowTimeAs(showtimeas::kTentative);
    CReminderSpanArray spans;
    spans.Add(eventtest::Minutes(15));
    spans.Add(eventtest::Hours(2));
    single.SetReminder(TRUE, &spans);

    AllDay(u"allday", Date(2025, 3, 10), 1);
    AllDay(u"multiday", Date(2025, 3, 10), 3).SetShowTimeAs(showtimeas::kFree);
    // Lasts 27 hours and crosses two midnights in Tokyo, so neither a same-day end nor a whole
    // number of days would describe it.
    Timed(u"overnight", m_tokyo, Date(2025, 3, 3, 22), Date(2025, 3, 5, 1)).SetPriority(4);

    // The start of each row is itself an occurrence of its pattern: 11 March 2025 is the second
    // Tuesday, 3 March the first working day, 30 March the last weekend day and 27 November the
    // fourth Thursday. A new row needs a start that fits in the same way.
    const Pattern forms[] = {
        {recur::kDaily | recur::kIntervalForm, 3, 0, Date(2025, 3, 3, 8)},
        {recur::kDaily | recur::kSecondForm, 1, 0, Date(2025, 3, 3, 8)},
        {recur::kWeekly | recur::kIntervalForm | recur::kMonday | recur::kThursday, 2, 0, Date(2025, 3, 3, 8)},
        {recur::kMonthly | recur::kIntervalForm, 1, 15, Date(2025, 3, 15, 8)},
        {recur::kMonthly | recur::kSecondForm | recur::kTuesday | recur::kSecond, 1, 0, Date(2025, 3, 11, 8)},
        {recur::kMonthly | recur::kSecondForm | recur::kAnyDay | recur::kLast, 1, 0, Date(2025, 3, 31, 8)},
        {recur::kMonthly | recur::kSecondForm | recur::kWorkWeekday | recur::kFirst, 2, 0, Date(2025, 3, 3, 8)},
        {recur::kMonthly | recur::kSecondForm | recur::kWeekendDay | recur::kLast, 1, 0, Date(2025, 3, 30, 8)},
        {recur::kYearly | recur::kIntervalForm, 1, 0, Date(2025, 3, 5, 8)},
        {recur::kYearly | recur::kSecondForm | recur::kThursday | recur::kFourth, 1, 0, Date(2025, 11, 27, 8)},
    };
    int n = 0;
    for (const Pattern& form : forms) {
        // Gives "forma" to "formj" in table order, so a failure message leads back to its row.
        // Every pattern is tried without end, with a count of 4 and with an end date.
        const std::u16string id = u"form" + std::u16string(1, char16_t(u'a' + n++));
        CEventObj& event = Timed(id.c_str(), m_berlin, form.start, form.start + eventtest::Hours(1));
        Recur(event, form);
        CEventObj& counted = Timed((id + u"-count").c_str(), m_berlin, form.start, form.start + eventtest::Hours(1));
        Recur(counted, form, 4);
        CEventObj& dated = Timed((id + u"-until").c_str(), m_berlin, form.start, form.start + eventtest::Hours(1));
        // The series is first set without end so that its occurrences can be computed, then set
        // again to end at 23:59 on the day found, which keeps the 08:00 occurrence of that day
        // inside.
        Recur(dated, form);
        const COleDateTime last = dated.GetNthOccurrence(form.start, 3);
        Recur(dated, form, 0, GetDatePart(last) + COleDateTimeSpan(0, 23, 59, 0));
    }

    CEventObj& changed = Timed(u"exceptions", m_newYork, Date(2025, 3, 3, 18), Date(2025, 3, 3, 19));
    // Ten daily occurrences, 3 to 12 March at 18:00 New York time. Summer time starts there on 9
    // March, so the two deletions fall on both sides of the change: 18:00 is 23:00 UTC on the 5th
    // but 22:00 UTC on the 9th.
    Recur(changed, {recur::kDaily | recur::kIntervalForm, 1, 0, Date(2025, 3, 3, 18)}, 10);
    EXPECT_EQ(changed.DeleteOccurrence(Date(2025, 3, 5, 18)), 1);
    EXPECT_EQ(changed.DeleteOccurrence(Date(2025, 3, 9, 18)), 1);
    CEventInstance* moved = changed.GetException(Date(2025, 3, 6, 18), TRUE);
    ASSERT_NE(moved, nullptr);
    moved->SetName(TRUE, u"Moved");
    moved->SetLocation(TRUE, u"Elsewhere");
    // Copied after both overrides are set, so the copy holds them. The time is left alone, which
    // is why the import must report just a name and a location override.
    m_moved.Copy(*moved);
    changed.SetStateFlags(itemstate::kLocked);

    CEventObj& birthday = AllDay(u"birthday", Date(2025, 5, 17), 1);
    Recur(birthday, {recur::kYearly | recur::kIntervalForm | recur::kCountsAge, 1, 0, Date(2025, 5, 17)});
    EXPECT_EQ(birthday.DeleteOccurrence(Date(2027, 5, 17)), 1);
    CReminderSpanArray dayBefore;
    dayBefore.Add(eventtest::Days(1));
    birthday.SetReminder(TRUE, &dayBefore);
    birthday.SetDontShowIfOver(TRUE);

}

// fromDatabase: read back from a database, which holds a task's reminder time as its real reminder time.
void ExpectSameTask(const CTaskObj& read, const CTaskObj& written, bool fromDatabase = false)
{
    const std::string guid = CStringA(written.GetGuid()).GetString();
    EXPECT_EQ(read.GetStoredName(), written.GetStoredName()) << guid;
    EXPECT_EQ(read.HasDueDate(), written.HasDueDate()) << guid;
    EXPECT_EQ(eventtest::Text(read.GetDueDate()), eventtest::Text(written.GetDueDate())) << guid;
    EXPECT_EQ(read.HasTaskStartDate(), written.HasTaskStartDate()) << guid;
    EXPECT_EQ(read.IsCompleted(), written.IsCompleted()) << guid;
    EXPECT_EQ(eventtest::Text(read.GetCompletedDate()), eventtest::Text(written.GetCompletedDate())) << guid;
    EXPECT_EQ(read.GetPriority(), written.GetPriority()) << guid;
    EXPECT_EQ(read.GetStatus(), written.GetStatus()) << guid;
    EXPECT_EQ(read.GetPercentComplete(), written.GetPercentComplete()) << guid;
    EXPECT_EQ(read.IsPrivate(), written.IsPrivate()) << guid;
    EXPECT_EQ(read.IsRecurring(), written.IsRecurring()) << guid;
    // Tasks get no allowance for icru: "recurring" has an end date without a count, and its flags
    // must come back unchanged although the document is written with the default of 1.
    EXPECT_EQ(read.GetRecurrenceFlags(), written.GetRecurrenceFlags()) << guid << std::hex << " "
                                                                       << read.GetRecurrenceFlags();
    if (written.IsRecurring()) {
        EXPECT_EQ(read.GetOccurrenceCount(), written.GetOccurrenceCount()) << guid;
        EXPECT_EQ(eventtest::Text(read.GetStartDate()), eventtest::Text(written.GetStartDate())) << guid;
        EXPECT_EQ(eventtest::Text(read.GetEndDate()), eventtest::Text(written.GetEndDate())) << guid;
    }
    EXPECT_EQ(read.IsReminderOn(), written.IsReminderOn()) << guid;
    const COleDateTime reminder = fromDatabase ? read.GetRealReminderTime() : read.GetReminderDate();
    EXPECT_EQ(eventtest::Text(reminder), eventtest::Text(written.GetReminderDate())) << guid;
}

TEST_P(ICalRoundTrip, EventsComeBackAsTheyWereWritten)
{
    MakeEvents();
    // The same events are written three times, so writing must not change them, or a later pass
    // would compare against altered data.
    for (int icru : {1, 0, 2})
        ReadBackAndCompare(icru);
    // An ASSERT in MakeEvents leaves just that function. This check makes the test fail when it
    // stopped before the changed occurrence was copied.
    EXPECT_EQ(m_moved.GetName(), CString(u"Moved"));
}

void ICalRoundTrip::ReadBackAndCompare(int icru)
{
    SCOPED_TRACE("ICRU " + std::to_string(icru));
    const std::string text = WriteDocument(icru);
    EXPECT_EQ(icaltest::CountParserErrors(text), 0) << text;
    // The first 12 characters are "ok " and the name of the outermost component. The names of the
    // inner components follow and are not compared; an error text fails the check.
    EXPECT_EQ(icaltest::ReadWithPythonICalendar(text).substr(0, 12), "ok VCALENDAR") << text;

    icaltest::CollectingStore store;
    CImportInfoICAL context;
    context.m_store = &store;
    context.m_showAge = 0;
    CICalContext icalContext;
    ASSERT_EQ(icaltest::ImportText(context, icalContext, text), S_OK);

    // Both containers point into store.items, which no longer grows once the import has returned.
    // The changed occurrence has the same guid as its series, so it is kept apart; in the map one
    // would replace the other.
    std::map<std::u16string, const icaltest::CollectingStore::Stored*> series;
    std::vector<const icaltest::CollectingStore::Stored*> exceptions;
    for (const auto& stored : store.items)
        (stored.isException ? exceptions.push_back(&stored)
                            : void(series[stored.item->GetGuid().GetString()] = &stored));
    ASSERT_EQ(series.size(), m_events.size()) << text;
    for (const auto& event : m_events) {
        const auto found = series.find(event->GetGuid().GetString());
        ASSERT_NE(found, series.end()) << CStringA(event->GetGuid()).GetString();
        ExpectSameSeries(*found->second->item->AsEvent(), *event, icru);
    }
    // The loop above has already stopped the test if an event was absent, so the index operator
    // finds an entry here and does not insert a null one.
    EXPECT_EQ(NotesOf(*series[u"single"]->item), "first line\r\nsecond line, with comma");

    ASSERT_EQ(exceptions.size(), 1u);
    const auto& exception = *exceptions[0];
    EXPECT_EQ(exception.item->GetGuid(), CString(u"exceptions"));
    EXPECT_EQ(exception.isException, importexception::kByTime);
    // The occurrence is identified by its original start, kept in New York time but reported by
    // the reader in UTC: 6 March 18:00 becomes 6 March 23:00.
    COleDateTime instanceUtc = m_moved.GetInstanceDate();
    ASSERT_TRUE(ZoneTimeToUtc(&m_newYork, &instanceUtc));
    EXPECT_EQ(eventtest::Text(exception.instanceDate), eventtest::Text(instanceUtc));
    // An exact match, so an extra override, for instance of the time, fails as well.
    EXPECT_EQ(exception.overrideFlags, DWORD(occurrenceoverride::kName | occurrenceoverride::kLocation));
    EXPECT_EQ(exception.item->GetStoredName(), CString(u"Moved"));
    EXPECT_EQ(exception.item->AsEvent()->GetLocation(), CString(u"Elsewhere"));
}

void ICalRoundTrip::MakeTasks()
{
    // Tasks are compared by position in the reader test, so the order of creation here is the
    // order expected from the import.
    auto make = [&](const char16_t* guid) -> CTaskObj& {
        m_tasks.push_back(std::make_unique<CTaskObj>());
        CTaskObj& task = *m_tasks.back();
        task.SetGuid(guid);
        task.SetName(guid);
        return task;
    };
    CTaskObj& recurring = make(u"recurring");
    recurring.SetDueDate(Date(2025, 3, 5));
    ASSERT_TRUE(recurring.SetStartDate(Date(2025, 3, 5)));
    // Wednesdays from 5 March to 2 April, which are five dates (5, 12, 19, 26 March and 2 April),
    // but the count stays 0 because the series ends by date.
    recurring.SetRecurrence(recur::kWeekly | recur::kIntervalForm | recur::kWednesday | recur::kHasEnd, 1, 1, 5, 0,
                            Date(2025, 3, 5), Date(2025, 4, 2));
    recurring.SetPriority(5);
    recurring.SetStatus(taskstatus::kInProgress);
    recurring.SetPercentComplete(30);

    CTaskObj& counted = make(u"counted");
    counted.SetDueDate(Date(2025, 3, 31));
    // The last day of each month, six times: 31 March, 30 April, 31 May, 30 June, 31 July and 31
    // August. Count and end date have to agree, so change them together.
    counted.SetRecurrence(recur::kMonthly | recur::kSecondForm | recur::kAnyDay | recur::kLast | recur::kHasEnd |
                              recur::kEndsAfterCount,
                          1, 1, 31, 6, Date(2025, 3, 31), Date(2025, 8, 31));

    CTaskObj& completed = make(u"completed");
    completed.SetDueDate(Date(2025, 3, 10));
    completed.MarkCompleted(Date(2025, 3, 8));
    completed.SetPriority(1);

    CTaskObj& reminded = make(u"reminded");
    reminded.SetDueDate(Date(2025, 3, 20));
    ASSERT_TRUE(reminded.SetStartDate(Date(2025, 3, 18)));
    reminded.SetReminderDate(TRUE, Date(2025, 3, 19, 9, 30));
    reminded.SetAccess(itemaccess::kPrivate);
    reminded.SetStatus(taskstatus::kPostponed);

}

TEST_P(ICalRoundTrip, TasksComeBackAsTheyWereWritten)
{
    MakeTasks();
    const std::string text = WriteDocument();
    EXPECT_EQ(icaltest::CountParserErrors(text), 0) << text;
    EXPECT_EQ(icaltest::ReadWithPythonICalendar(text).substr(0, 12), "ok VCALENDAR") << text;
    icaltest::ImportRun run(text);
    ASSERT_EQ(run.result, S_OK);
    // Must hold before the loop, which reads the stored tasks by the index of the written ones.
    ASSERT_EQ(run.store.items.size(), m_tasks.size());
    for (size_t i = 0; i < m_tasks.size(); ++i) {
        EXPECT_EQ(run.store.Task(i)->GetGuid(), m_tasks[i]->GetGuid());
        ExpectSameTask(*run.store.Task(i), *m_tasks[i]);
    }
}

// The stored item of the name (names are unique in these documents); 0 when there is none.
int StoredUid(importtest::ImportSession& session, const char* table, const CString& name)
{
    // MAX over no rows is NULL, which COALESCE turns into the 0 that callers test for.
    return int(session.Query(std::string("SELECT COALESCE(MAX(UID), 0) FROM ") + table + " WHERE SZ_NAME = '" +
                             CStringA(name).GetString() + "'"));
}

TEST_P(ICalRoundTrip, EventsComeBackFromTheDatabaseAsTheyWereWritten)
{
    MakeEvents();
    for (int icru : {1, 0}) {
        SCOPED_TRACE("ICRU " + std::to_string(icru));
        // A session of its own for each pass, so the events of one document are not imported on
        // top of those of the other.
        importtest::ImportSession session;
        CImportInfoICAL context;
        context.m_showAge = 0;
        ASSERT_EQ(session.ImportText(WriteDocument(icru), context), S_OK) << session.Log();
        // The changed occurrence must not add a row: it is merged into its series, so the number
        // of rows equals the number of events made.
        EXPECT_EQ(session.Query("SELECT COUNT(*) FROM EVENTS"), static_cast<long long>(m_events.size()));
        for (const auto& event : m_events) {
            const int uid = StoredUid(session, "EVENTS", event->GetStoredName());
            ASSERT_NE(uid, 0) << CStringA(event->GetStoredName()).GetString();
            ExpectSameSeries(*session.LoadEvent(uid), *event, icru, true);
        }
    }
}

TEST_P(ICalRoundTrip, TasksComeBackFromTheDatabaseAsTheyWereWritten)
{
    MakeTasks();
    importtest::ImportSession session;
    CImportInfoICAL context;
    ASSERT_EQ(session.ImportText(WriteDocument(), context), S_OK) << session.Log();
    EXPECT_EQ(session.Query("SELECT COUNT(*) FROM TASKS"), static_cast<long long>(m_tasks.size()));
    for (const auto& task : m_tasks) {
        const int uid = StoredUid(session, "TASKS", task->GetStoredName());
        ASSERT_NE(uid, 0) << CStringA(task->GetStoredName()).GetString();
        ExpectSameTask(*session.LoadTask(uid), *task, true);
    }
}

// Test names may not contain a slash, so the first six letters serve: "Europe" and "Austra". A
// further zone must differ from these within six letters. In early March 2025 the two zones are at
// UTC+1 and UTC+11.
INSTANTIATE_TEST_SUITE_P(ComputerZones, ICalRoundTrip, ::testing::Values("Europe/Berlin", "Australia/Sydney"),
                         [](const auto& info) { return std::string(info.param).substr(0, 6); });

} // namespace

/*
 * Checks how an event keeps its times, zones, recurrence and exceptions, and how it is copied,
 * converted from other items and updated from a change record. Exceptions are the thread through
 * many of the tests: they hang on a series by the date of the occurrence they replace, override
 * single values, and have to follow or leave the series when it is copied, converted or given a
 * new pattern. Tests whose results depend on the computer's zone, the clock or the zone list set
 * these through scoped objects first, since the event reads them while it works.
 */
#include "items/CEventObj.h"

#include "items/CContactObj.h"
#include "items/CEventObjInstance.h"
#include "items/CItemChangeRecord.h"
#include "items/CNoteObj.h"
#include "items/CTaskObj.h"
#include "core/dates/CTimeZoneInfoStorage.h"
#include "core/log/CoreOptions.h"
#include "support/ScopedCoreOptions.h"
#include "support/items/EventTestSupport.h"

#include <gtest/gtest.h>

using namespace eventtest;

namespace {

// The zone list of the options, for the length of one test.
class ScopedZoneList {
public:
    // The list is filled before it is put into the options, so code reading the options never
    // meets a half-loaded list. The member m_options must live as long as this object, because the
    // change lasts as long as it does.
    explicit ScopedZoneList(const std::vector<platform::SystemTimeZone>& entries)
    {
        auto list = std::make_shared<CTimeZoneInfoStorage>();
        list->LoadEntries(entries);
        m_options.Change([&](CCoreOptions& options) { options.timeZones = std::move(list); });
    }

private:
    ScopedCoreOptions m_options;
};

// Builds one entry of the zone list from an IANA id. The key doubles as the standard name, so it
// equals the name in the zone made from the same id, and the rule bytes come from that zone too.
platform::SystemTimeZone ListEntry(const char* ianaId, const char16_t* key, const char16_t* display)
{
    TIME_ZONE_INFORMATION zone = Zone(ianaId, key);
    platform::SystemTimeZone entry;
    entry.keyName = key;
    entry.standardName = key;
    entry.displayName = display;
    entry.tzi = platform::MakeTziBytes(zone);
    entry.ianaId = ianaId;
    return entry;
}

// Makes an exception for the occurrence at instanceDate and moves it to start and end. The
// instance date stays the pattern's own date, since that is how the series finds the exception
// again.
CEventInstance MovedException(const COleDateTime& instanceDate, const COleDateTime& start,
                              const COleDateTime& end, const TIME_ZONE_INFORMATION& zone)
{
    CEventInstance exception;
    exception.SetInstanceDate(instanceDate);
    // EXPECT_TRUE is used because the function returns a value, and ASSERT_TRUE compiles only in
    // functions returning void.
    EXPECT_TRUE(exception.SetTimes(FALSE, start, end, &zone, &zone, u"", u"", u"", u""));
    return exception;
}

} // namespace

// The number given to the constructor is the uid. Priority 3 is also the value that priorities out
// of range fall back to, and show-as 3 is the one with the text "Busy".
TEST(CEventObj, NewEventHasTheDefaults)
{
    CEventObj event(42);
    EXPECT_EQ(event.GetKind(), 3);
    EXPECT_EQ(event.GetUid(), 42);
    EXPECT_EQ(event.GetPriority(), 3);
    EXPECT_EQ(event.GetStatus(), 0);
    EXPECT_EQ(event.GetShowTimeAs(), 3);
    EXPECT_FALSE(event.IsAllDay());
    EXPECT_FALSE(event.IsRecurring());
    EXPECT_FALSE(event.IsReminderSet());
    EXPECT_EQ(event.GetExceptionCount(), 0);
    EXPECT_EQ(event.GetInstanceDate().m_dt, 0.0);
    EXPECT_EQ(event.AsEvent(), &event);
    EXPECT_EQ(event.AsEventInstance(), nullptr);
}

// Each row is tried on a fresh event, so a refused row can be seen to leave the start at 0.0 and
// the zone id empty. An all-day event needs a midnight start and at least one whole day; a timed
// one only needs an end that is not before its start.
TEST(CEventObj, SetTimesKeepsAllDayEventsToWholeDays)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    const TIME_ZONE_INFORMATION unnamed{};
    COleDateTime invalid = Date(2025, 3, 1);
    // SetStatus leaves the date value in place, so the row is refused for its status and not for
    // an odd number.
    invalid.SetStatus(COleDateTime::invalid);
    const struct {
        BOOL allDay;
        COleDateTime start, end;
        const TIME_ZONE_INFORMATION* zone;
        bool accepted;
    } cases[] = {
        {TRUE, Date(2025, 3, 1), Date(2025, 3, 1), &zone, false},        // zero days
        {TRUE, Date(2025, 3, 1), Date(2025, 3, 3), &zone, true},         // two days
        {TRUE, Date(2025, 3, 1, 8), Date(2025, 3, 2, 8), &zone, false},  // a day, but not from midnight
        {TRUE, Date(2025, 3, 1), Date(2025, 3, 2, 12), &zone, false},    // a day and a half
        {FALSE, Date(2025, 3, 1, 8), Date(2025, 3, 1, 8), &zone, true},  // zero length is fine when timed
        {FALSE, Date(2025, 3, 1, 9), Date(2025, 3, 1, 8), &zone, false}, // reversed
        {FALSE, invalid, Date(2025, 3, 1, 8), &zone, false},
        {FALSE, Date(2025, 3, 1, 8), Date(2025, 3, 1, 9), &unnamed, false}, // zone without a name
        {FALSE, Date(2025, 3, 1, 8), Date(2025, 3, 1, 9), nullptr, false},
    };
    int row = 0;
    for (const auto& c : cases) {
        CEventObj event(7);
        // The same zone goes in for start and end, so the rows do not tell which of the two was
        // refused. The row number in the messages tells which case failed.
        const bool accepted = event.SetTimes(c.allDay, c.start, c.end, c.zone, c.zone, u"zid", u"zid", u"zn", u"zn");
        EXPECT_EQ(accepted, c.accepted) << row;
        if (accepted) {
            EXPECT_EQ(Text(event.GetStart()), Text(c.start)) << row;
            EXPECT_EQ(Text(event.GetEndTime()), Text(c.end)) << row;
            EXPECT_EQ(event.IsAllDay(), c.allDay) << row;
            EXPECT_EQ(event.GetStartZoneId(), CString(u"zid")) << row;
        } else {
            EXPECT_EQ(event.GetStart().m_dt, 0.0) << row;
            EXPECT_EQ(event.GetStartZoneId(), CString()) << row;
        }
        ++row;
    }
}

// An occurrence object shares the zone of its series. SetTimes therefore turns round the rule for
// plain events: a zone is refused, and null for both is required.
TEST(CEventObj, AnOccurrenceObjectTakesNoZoneOfItsOwn)
{
    const TIME_ZONE_INFORMATION berlin = Zone("Europe/Berlin", u"W. Europe Standard Time");
    CEventObj series;
    SetTimed(series, Date(2025, 3, 1, 9), Date(2025, 3, 1, 10), berlin);
    CEventObjInstance occurrence;
    occurrence.InitFromSeries(series, Date(2025, 3, 1, 9));

    // Even the series' own zone is refused, and a refusal leaves the old times untouched. One zone
    // is enough for that, as the end zone here is null.
    EXPECT_FALSE(occurrence.SetTimes(FALSE, Date(2025, 3, 1, 11), Date(2025, 3, 1, 12), &berlin, nullptr, u"", u"",
                                     u"", u""));
    EXPECT_EQ(Text(occurrence.GetStart()), "2025-03-01 09:00:00");
    EXPECT_TRUE(occurrence.SetTimes(FALSE, Date(2025, 3, 1, 11), Date(2025, 3, 1, 12), nullptr, nullptr, u"", u"",
                                    u"", u""));
    EXPECT_EQ(Text(occurrence.GetStart()), "2025-03-01 11:00:00");
    EXPECT_EQ(GetZoneStandardName(occurrence.GetStartZone()), CString(u"W. Europe Standard Time"));
}

TEST(CEventObj, PriorityOutsideOneToFiveBecomesNormalAndTextsAreCut)
{
    // Values out of range are not clamped to the nearest end: 6 becomes 3, not 5, and 0 becomes 3,
    // not 1.
    const struct { int given, stored; } cases[] = {{0, 3}, {6, 3}, {-1, 3}, {1, 1}, {5, 5}, {2, 2}};
    for (const auto& c : cases) {
        CEventObj event;
        event.SetPriority(c.given);
        EXPECT_EQ(event.GetPriority(), c.stored) << c.given;
    }
    CEventObj event;
    event.SetLocation(CString(std::u16string(260, u'x').c_str()));
    EXPECT_EQ(event.GetLocation().GetLength(), 250);
}

// Values outside 1 to 4 give an empty text, so a caller can show the result without checking the
// value first.
TEST(CEventObj, ShowTimeAsTexts)
{
    const struct { int value; const char16_t* text; } cases[] = {
        {1, u"Free"}, {2, u"Tentative"}, {3, u"Busy"}, {4, u"Out of Office"}, {0, u""}, {5, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetShowTimeAsText(c.value), CString(c.text)) << c.value;
}

// Exceptions are tied to dates of the old pattern. With every second day from 3 March the series
// falls on 3, 5 and 7 March, so an exception kept for 4 March would belong to no occurrence.
TEST(CEventObj, SetRecurrenceDropsTheStoredExceptions)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj event;
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);
    SetDaily(event, Date(2025, 3, 3, 9));
    // TRUE makes GetException create the missing exception. Deleting an occurrence stores one as
    // well, which is why the count below is 2 and not 1.
    ASSERT_NE(event.GetException(Date(2025, 3, 4, 9), TRUE), nullptr);
    ASSERT_EQ(event.DeleteOccurrence(Date(2025, 3, 5, 9)), 1);
    ASSERT_EQ(event.GetExceptionCount(), 2);

    SetDaily(event, Date(2025, 3, 3, 9), 2);
    EXPECT_EQ(event.GetExceptionCount(), 0);
    EXPECT_TRUE(event.IsRecurring());
    EXPECT_EQ(event.GetInterval(), 2);
}

// Ending the series clears the flags and the exceptions, and no snooze is left, but the reminder
// stays on. The end date keeps its old value of 30 March, so it means something only while the
// event recurs.
TEST(CEventObj, ClearRecurrenceEndsTheSeriesAndItsSnooze)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj event;
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);
    SetDaily(event, Date(2025, 3, 3, 9), 1, recur::kHasEnd, Date(2025, 3, 30));
    event.GetException(Date(2025, 3, 4, 9), TRUE);
    event.SetReminderOn(TRUE);

    EXPECT_EQ(event.ClearRecurrence(), S_OK);
    EXPECT_FALSE(event.IsRecurring());
    EXPECT_FALSE(event.IsSnoozed());
    EXPECT_TRUE(event.IsReminderOn());
    EXPECT_EQ(event.GetRecurrenceFlags(), 0u);
    EXPECT_EQ(event.GetExceptionCount(), 0);
    EXPECT_EQ(Text(event.GetEndDate()), "2025-03-30 00:00:00");
}

TEST(CEventObj, ZoneNamesFallBackToTheStandardName)
{
    const TIME_ZONE_INFORMATION zone = Zone("Europe/Berlin", u"W. Europe Standard Time");
    CEventObj event;
    // Only the end zone gets a display name, so one event shows both paths: the start has to fall
    // back, the end does not.
    ASSERT_TRUE(event.SetTimes(FALSE, Date(2025, 3, 1, 9), Date(2025, 3, 1, 10), &zone, &zone, u"", u"", u"",
                               u"(UTC+01:00) Berlin"));
    // FALSE returns just what is stored, here nothing. TRUE allows the fallback to the standard
    // name inside the zone.
    EXPECT_EQ(event.GetStartZoneName(FALSE), CString());
    EXPECT_EQ(event.GetStartZoneName(TRUE), CString(u"W. Europe Standard Time"));
    EXPECT_EQ(event.GetEndZoneName(TRUE), CString(u"(UTC+01:00) Berlin"));
}

// The first argument of the exception's setters says whether the value overrides the series. The
// values passed with FALSE differ from the series' own, so reading them by mistake would show:
// "Room 9" must not win over "Room 1".
TEST(CEventObj, OccurrenceValuesComeFromTheExceptionOnlyWhereItOverrides)
{
    CEventObj event;
    event.SetName(u"Series");
    event.SetLocation(u"Room 1");
    event.SetPriority(2);
    event.SetShowTimeAs(showtimeas::kBusy);
    event.SetNotesRtf("{series}");

    CEventInstance exception;
    exception.SetName(TRUE, u"Moved");
    exception.SetLocation(FALSE, u"Room 9");
    exception.SetPriority(TRUE, 5);
    exception.SetShowTimeAs(FALSE, showtimeas::kFree);
    exception.SetNotesRtf(TRUE, "{moved}");

    EXPECT_EQ(event.GetOccurrenceName(&exception), CString(u"Moved"));
    EXPECT_EQ(event.GetOccurrenceLocation(&exception), CString(u"Room 1"));
    EXPECT_EQ(event.GetOccurrencePriority(&exception), 5);
    EXPECT_EQ(event.GetOccurrenceShowTimeAs(&exception), showtimeas::kBusy);
    EXPECT_EQ(event.GetOccurrenceNotesRtf(&exception), CStringA("{moved}"));
    // With no exception the series' value is used, so callers need not tell ordinary occurrences
    // from changed ones.
    EXPECT_EQ(event.GetOccurrenceName(nullptr), CString(u"Series"));
}

TEST(CEventObj, CopyAndCloneTakeTheExceptionsAsTheirOwn)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj event(5);
    SetTimed(event, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);
    SetDaily(event, Date(2025, 3, 3, 9));
    event.GetException(Date(2025, 3, 4, 9), TRUE)->SetName(TRUE, u"own");
    event.SetLocation(u"Hall");

    // Clone hands over a new object that the caller must delete, so a unique_ptr takes it. The
    // pointer from AsEvent points to that same object and must not outlive it.
    std::unique_ptr<CBaseObj> clone(event.Clone());
    CEventObj* copy = clone->AsEvent();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetKind(), 3);
    EXPECT_EQ(copy->GetUid(), 5);
    EXPECT_EQ(copy->GetLocation(), CString(u"Hall"));
    ASSERT_EQ(copy->GetExceptionCount(), 1);
    // The exceptions must be separate objects with equal contents. If both events pointed to the
    // same one, an edit to an occurrence of the clone would also change the original.
    EXPECT_NE(copy->GetExceptionAt(0), event.GetExceptionAt(0));
    EXPECT_EQ(copy->GetExceptionAt(0)->GetName(), CString(u"own"));

    // CopyFrom takes only an item of its own kind and reports anything else by returning false.
    CNoteObj note;
    EXPECT_FALSE(copy->CopyFrom(note));
}

// The age is the difference in years, 2025 - 1990 = 35. It is -1 when the pattern does not count
// ages, and also when an exception has moved the birthday to another day, here from 15 to 16 June.
TEST(CEventObj, AgeCountsOnlyForBirthdaysOnTheirDay)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj birthday;
    SetAllDay(birthday, Date(1990, 6, 15), Date(1990, 6, 16), zone);
    birthday.SetRecurrence(recur::kYearly | recur::kIntervalForm | recur::kCountsAge, 1, 1, 0, 0, Date(1990, 6, 15),
                           COleDateTime());
    EXPECT_EQ(birthday.GetAge(Date(2025, 6, 15), nullptr), 35);

    CEventInstance moved;
    moved.SetInstanceDate(Date(2025, 6, 15));
    ASSERT_TRUE(moved.SetTimes(TRUE, Date(2025, 6, 16), Date(2025, 6, 17), &zone, &zone, u"", u"", u"", u""));
    EXPECT_EQ(birthday.GetAge(Date(2025, 6, 15), &moved), -1);

    CEventObj meeting;
    SetDaily(meeting, Date(2025, 1, 1, 9));
    EXPECT_EQ(meeting.GetAge(Date(2025, 6, 15), nullptr), -1);
}

// The event has two stored attachments and a removed one that does not count, which gives 2. The
// exception adds one new attachment, hides one of the series' and has a removed one that counts
// for nothing: 2 + 1 - 1 = 2.
TEST(CEventObj, AttachmentCountOfAnOccurrence)
{
    CEventObj event;
    CAttachmentInfo record;
    for (int state : {attachstate::kStored, attachstate::kStored, attachstate::kRemoved}) {
        record.m_state = state;
        event.GetAttachments().Add(record);
    }
    CEventInstance exception;
    for (int state : {attachstate::kNew, attachstate::kHiddenInOccurrence, attachstate::kRemoved}) {
        record.m_state = state;
        exception.GetAttachments().Add(record);
    }
    EXPECT_EQ(event.GetAttachmentCountWith(nullptr), 2);
    EXPECT_EQ(event.GetAttachmentCountWith(&exception), 2 + 1 - 1);
}

// The event's times are in the computer's zone, while the text shows them in the event's own zone.
// On 3 March Berlin is at UTC+1 and New York at UTC-5, so 15:00 to 16:00 becomes 9:00 to 10:00 AM.
// A date later in March could fall after the American clock change, when the gap is only five
// hours.
TEST(CEventObj, TimeZoneTextNamesTheZoneWhenItIsNotTheComputers)
{
    ScopedZone computer("Europe/Berlin");
    // The expected texts hold English words and dates such as 3/3/2025, so the language has to be
    // fixed for the test.
    ScopedUsEnglish texts;
    const TIME_ZONE_INFORMATION newYork = Zone("America/New_York", u"Eastern Standard Time");
    CEventObj event;
    ASSERT_TRUE(event.SetTimes(FALSE, Date(2025, 3, 3, 15), Date(2025, 3, 3, 16), &newYork, &newYork, u"", u"",
                               u"(UTC-05:00) New York", u""));
    EXPECT_EQ(event.GetTimeZoneText(TRUE), CString()); // a single event has no pattern to describe

    SetDaily(event, Date(2025, 3, 3, 9));
    // The first argument asks for a pattern text that can be continued: it ends in a space instead
    // of a full stop, so that the time clause can follow directly.
    const CString pattern = event.FormatDescription(TRUE, FALSE);
    EXPECT_EQ(event.GetTimeZoneText(FALSE), event.FormatDescription(FALSE, FALSE));

    // 15:00 in Berlin is 09:00 in New York.
    EXPECT_EQ(event.GetTimeZoneText(TRUE),
              pattern + u"from 9:00 AM to 10:00 AM (UTC-05:00) New York.");
    EXPECT_EQ(pattern, CString(u"Starts every day effective 3/3/2025 "));
}

TEST(CEventObj, TimeZoneTextLeavesOutTheComputersOwnZone)
{
    ScopedZone computer("Europe/Berlin");
    ScopedUsEnglish texts;
    TIME_ZONE_INFORMATION current{};
    // The zone is read after the computer's zone has been set, so the event gets the very zone it
    // is later compared with. The order of these lines matters.
    GetTimeZoneInformation(&current);
    CEventObj event;
    ASSERT_TRUE(event.SetTimes(TRUE, Date(2025, 3, 3), Date(2025, 3, 4), &current, &current, u"", u"", u"", u""));
    SetDaily(event, Date(2025, 3, 3));
    // Although the zone was asked for, no time clause follows, and the text ends with a full stop,
    // not with the open space seen in the test above.
    EXPECT_EQ(event.GetTimeZoneText(TRUE), CString(u"Starts every day effective 3/3/2025."));
}

// The end of an all-day event is the midnight after its last day. A task from 8 May to 10 May
// therefore ends on 11 May at 00:00, and the 14:00 of the due date is dropped. Without a start
// date the due day is the only day; without any date it is today by the test's clock.
TEST(CEventObj, TaskBecomesAnAllDayEventOverItsDates)
{
    ScopedZone computer("Europe/Berlin");
    ScopedClock now(2025, 5, 20, 10);
    ScopedZoneList list({ListEntry("Europe/Berlin", u"W. Europe Standard Time", u"(UTC+01:00) Berlin"),
                         ListEntry("America/New_York", u"Eastern Standard Time", u"(UTC-05:00) New York")});
    const struct {
        bool due, start;
        const char* first;
        const char* end;
    } cases[] = {
        {true, true, "2025-05-08 00:00:00", "2025-05-11 00:00:00"},
        {true, false, "2025-05-10 00:00:00", "2025-05-11 00:00:00"},
        {false, false, "2025-05-20 00:00:00", "2025-05-21 00:00:00"}, // today
    };
    for (const auto& c : cases) {
        CTaskObj task(9);
        task.SetName(u"File taxes");
        if (c.due)
            task.SetDueDate(Date(2025, 5, 10, 14));
        if (c.start) {
            ASSERT_TRUE(task.SetStartDate(Date(2025, 5, 8)));
        }
        CEventObj event;
        // The date and the flag matter when a series is converted, to pick an occurrence or the
        // whole. A task has no occurrences, so an empty date and FALSE are passed.
        ASSERT_TRUE(event.ConvertFrom(task, COleDateTime(), FALSE));
        EXPECT_TRUE(event.IsAllDay());
        EXPECT_EQ(Text(event.GetStart()), c.first);
        EXPECT_EQ(Text(event.GetEndTime()), c.end);
        EXPECT_EQ(event.GetStoredName(), CString(u"File taxes"));
        // The task's uid 9 is not carried over: the result is a new item, not the task under
        // another kind.
        EXPECT_EQ(event.GetUid(), 0);
        EXPECT_EQ(GetZoneStandardName(event.GetStartZone()), CString(u"W. Europe Standard Time"));
        // The id and the display name are looked up in the zone list. FALSE in the next check
        // rules out the fallback to the standard name, so that text can only be the list's.
        EXPECT_EQ(event.GetStartZoneId(), CString(u"W. Europe Standard Time"));
        EXPECT_EQ(event.GetEndZoneName(FALSE), CString(u"(UTC+01:00) Berlin"));
    }
}

TEST(CEventObj, ContactAndNoteBecomeAnAllDayEventOfToday)
{
    ScopedZone computer("Etc/UTC");
    ScopedClock now(2025, 5, 20, 10);
    CContactObj contact;
    contact.SetFieldText(contactslot::kFileAs, u"Doe, Jane");
    CAttachmentInfo attachment;
    // A single attachment is enough to set the state flag on the event. The note further down has
    // none and shows that the flag is not set regardless.
    contact.GetAttachments().Add(attachment);
    CEventObj fromContact;
    ASSERT_TRUE(fromContact.ConvertFrom(contact, COleDateTime(), FALSE));
    EXPECT_EQ(fromContact.GetStoredName(), CString(u"Doe, Jane"));
    EXPECT_EQ(Text(fromContact.GetStart()), "2025-05-20 00:00:00");
    EXPECT_EQ(Text(fromContact.GetEndTime()), "2025-05-21 00:00:00");
    EXPECT_TRUE(fromContact.HasStateFlags(itemstate::kHasAttachments));
    EXPECT_FALSE(fromContact.HasStateFlags(itemstate::kHasLinkedItems));
    // Conversion also succeeds without a zone list; just the id stays empty. Code that reads the
    // id has to cope with that.
    EXPECT_EQ(fromContact.GetStartZoneId(), CString()); // no zone list loaded

    CNoteObj note;
    note.SetName(u"Idea");
    CEventObj fromNote;
    ASSERT_TRUE(fromNote.ConvertFrom(note, COleDateTime(), FALSE));
    EXPECT_EQ(fromNote.GetStoredName(), CString(u"Idea"));
    EXPECT_TRUE(fromNote.IsAllDay());
    EXPECT_FALSE(fromNote.HasStateFlags(itemstate::kHasAttachments));
}

// ConvertFrom can take one occurrence or the whole series. In both cases the uid becomes 0, so
// that the result does not pass for the item it came from.
TEST(CEventObj, OneOccurrenceBecomesASingleEventWithItsOwnValues)
{
    ScopedZone computer("Etc/UTC");
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj series(77);
    series.SetGuid(u"{guid}");
    series.SetName(u"Standup");
    SetTimed(series, Date(2025, 3, 3, 9), Date(2025, 3, 3, 9, 15), zone);
    SetDaily(series, Date(2025, 3, 3, 9));
    // This reminder state belongs to the series. It is set here so that the checks below can show
    // that a single event starts with no reminder time and no snooze.
    series.SetReminderState(Date(2025, 3, 4, 8, 50), Date(2025, 3, 4, 9), Minutes(5), COleDateTime(0.0), TRUE);
    CEventInstance moved = MovedException(Date(2025, 3, 5, 9), Date(2025, 3, 5, 14), Date(2025, 3, 5, 15), zone);
    moved.SetName(TRUE, u"Standup (afternoon)");
    moved.SetStatus(TRUE, 2);
    series.InsertException(moved);

    CEventObj single;
    // The date is that of the pattern, 09:00, although the occurrence was moved to 14:00. The new
    // event takes its name, status and times from the exception.
    ASSERT_TRUE(single.ConvertFrom(series, Date(2025, 3, 5, 9), FALSE));
    EXPECT_EQ(single.GetUid(), 0);
    EXPECT_EQ(single.GetGuid(), CString());
    EXPECT_FALSE(single.IsRecurring());
    EXPECT_EQ(single.GetExceptionCount(), 0);
    EXPECT_EQ(single.GetStoredName(), CString(u"Standup (afternoon)"));
    EXPECT_EQ(single.GetStatus(), 2);
    EXPECT_EQ(Text(single.GetStart()), "2025-03-05 14:00:00");
    EXPECT_EQ(Text(single.GetEndTime()), "2025-03-05 15:00:00");
    EXPECT_EQ(single.GetRealReminderTime().m_dt, 0.0);
    EXPECT_FALSE(single.IsSnoozed());

    // An occurrence without an exception gets one in the series, filled from the pattern.
    CEventObj plain;
    ASSERT_TRUE(plain.ConvertFrom(series, Date(2025, 3, 7, 9), FALSE));
    EXPECT_EQ(Text(plain.GetStart()), "2025-03-07 09:00:00");
    EXPECT_EQ(plain.GetStoredName(), CString(u"Standup"));
    // The count has gone from 1 to 2, so converting a single occurrence changes the source series
    // too. The copy of the whole series below therefore has two exceptions.
    EXPECT_EQ(series.GetExceptionCount(), 2);

    // The whole series stays a series.
    CEventObj whole;
    // TRUE takes precedence over the date, which is passed here but picks nothing out.
    ASSERT_TRUE(whole.ConvertFrom(series, Date(2025, 3, 5, 9), TRUE));
    EXPECT_TRUE(whole.IsRecurring());
    EXPECT_EQ(whole.GetExceptionCount(), 2);
    EXPECT_EQ(whole.GetUid(), 0);
}

TEST(CEventObj, ApplyUpdateTakesWhatTheChangeSaysWasEdited)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj mine;
    mine.SetName(u"Old");
    mine.SetShowTimeAs(showtimeas::kBusy);
    SetTimed(mine, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);

    CEventObj changed;
    // Starting from a copy makes the two events differ just in the values set below, so each check
    // can be traced to one of them.
    changed.CopyFrom(mine);
    changed.SetName(u"New");
    changed.SetShowTimeAs(showtimeas::kFree);
    SetTimed(changed, Date(2025, 3, 3, 11), Date(2025, 3, 3, 13), zone);
    changed.SetLoadFlags(itemload::kCarriesChange);

    // The record holds the folder, the mask of edited fields, the change flags and the changed
    // item. The name and times are in the mask; the show-as value differs too but is not, so it
    // must stay.
    CItemChangeRecord change{12, changemask::kFieldName | changemask::kFieldStart, 0, &changed};
    EXPECT_TRUE(mine.ApplyUpdate(change));
    EXPECT_EQ(mine.GetFolderUid(), 12);
    EXPECT_EQ(mine.GetStoredName(), CString(u"New"));
    EXPECT_EQ(mine.GetShowTimeAs(), showtimeas::kBusy); // not in the change
    // The start field brings the end along: the new end of 13:00 is taken although the mask has no
    // separate entry for it.
    EXPECT_EQ(Text(mine.GetEndTime()), "2025-03-03 13:00:00");

    // A move changes nothing but the folder.
    changed.SetName(u"Newer");
    // The name is in the mask as well, to show that the folder-only flag outranks the mask.
    CItemChangeRecord move{13, changemask::kFieldName, changemask::kChangeFolderOnly, &changed};
    mine.ApplyUpdate(move);
    EXPECT_EQ(mine.GetFolderUid(), 13);
    EXPECT_EQ(mine.GetStoredName(), CString(u"New"));

    CTaskObj task;
    CItemChangeRecord wrongKind{1, changemask::kFieldName, 0, &task};
    EXPECT_FALSE(mine.ApplyUpdate(wrongKind));
}

// Exceptions are taken by their own change flags and not by the field mask, which names only the
// event's name here. The three dates show the three cases: 4 March is changed, 6 March deleted,
// and 8 March edited but not marked, so it is ignored.
TEST(CEventObj, ApplyUpdateTakesTheChangedExceptionsOfTheCopy)
{
    const TIME_ZONE_INFORMATION zone = UtcZone();
    CEventObj mine;
    SetTimed(mine, Date(2025, 3, 3, 9), Date(2025, 3, 3, 10), zone);
    SetDaily(mine, Date(2025, 3, 3, 9));
    // The exception exists before the copy is made, so both events have one for 6 March and the
    // deletion has something to act on.
    mine.GetException(Date(2025, 3, 6, 9), TRUE);

    CEventObj changed;
    changed.CopyFrom(mine);
    CEventInstance* renamed = changed.GetException(Date(2025, 3, 4, 9), TRUE);
    renamed->SetName(TRUE, u"Renamed");
    renamed->SetChangeFlags(exceptionchange::kChanged);
    CEventInstance* gone = changed.GetException(Date(2025, 3, 6, 9), TRUE);
    gone->SetChangeFlags(exceptionchange::kChanged | exceptionchange::kDeletedInChange);
    changed.GetException(Date(2025, 3, 8, 9), TRUE)->SetName(TRUE, u"not marked as changed");

    CItemChangeRecord change{0, changemask::kFieldName, 0, &changed};
    EXPECT_TRUE(mine.ApplyUpdate(change));
    // The count is still 2, because the deleted exception is only marked and stays in the list
    // next to the new one for 4 March.
    ASSERT_EQ(mine.GetExceptionCount(), 2);
    const CEventInstance* taken = mine.FindException(Date(2025, 3, 4, 9));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->GetName(), CString(u"Renamed"));
    EXPECT_TRUE(taken->HasChangeFlags(exceptionchange::kChanged));
    EXPECT_TRUE(mine.FindException(Date(2025, 3, 6, 9))->HasChangeFlags(exceptionchange::kMarkedForRemoval));
    EXPECT_EQ(mine.FindException(Date(2025, 3, 8, 9)), nullptr);

    // Removal is a second step, so code that runs between the two still finds the marked exception
    // and can act on it.
    mine.DropMarkedExceptions();
    EXPECT_EQ(mine.GetExceptionCount(), 1);
}
